// The notebook's methods: attachment lines in a note's text, and the queries of the note tools
// (attachments, uploads, version history, templates, saved views, bookmarks, drawing room).
// Offsets count UTF-16 code units.
#include "api/args.hpp"
#include "api/method_table.hpp"
#include "api/session.hpp"
#include "engine/op_error.hpp"
#include "store/notebook.hpp"
#include "store/notebook_bookmarks.hpp"
#include "store/store_state.hpp"
#include "text/attachment_lines.hpp"
#include "text/money.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <cmath>

namespace wenlo::api {
namespace {

namespace json = boost::json;

const char* const kAttachmentMessage = "Invalid attachment (maximum 8 MiB per file)";
const char* const kUploadSizeMessage = "Choose a non-empty file up to 8 MiB";
constexpr double kMaxFileSize = 8388608;
constexpr double kMaxTotalSize = 33554432;
constexpr std::size_t kMaxAttachments = 1000;

// Returns the id as a string only after store::isResourceId accepts it. Any other value throws the
// invalid-attachment message, tied to the "id" field, so insert, move and remove all refuse bad
// ids with the same text.
std::string attachmentIdArg(const Args& args) {
    const json::value& id = valueArg(args, "id");
    if (!store::isResourceId(&id)) {
        throw engine::invalid(kAttachmentMessage, "id");
    }
    return std::string(id.get_string());
}

// A list of the live store's notebook; empty when the notebook or the list is absent.
const json::array& notebookList(const Session& session, std::string_view key) {
    // A function-local static gives the function something to return by reference when nothing is
    // found, so callers can loop over the result without a null check. The static lives for the
    // whole program, so the reference never dangles.
    static const json::array empty;
    // When the notebook is present, the returned reference points into this piece's value.
    const store::PiecePtr& notebook = session.snapshot().notebook;
    const json::object* object = notebook ? notebook->value().if_object() : nullptr;
    const json::array* list = object ? store::arrayMember(*object, key) : nullptr;
    return list ? *list : empty;
}

// Linear scan that returns the first object whose "id" string equals the given id. Entries that
// are not objects, or have no string id, are skipped. With duplicate ids the earliest entry wins,
// and nullptr means there was no match.
const json::object* entryWithId(const json::array& list, std::string_view id) {
    for (const auto& value : list) {
        const json::object* entry = value.if_object();
        const json::string* entryId = entry ? store::stringMember(*entry, "id") : nullptr;
        if (entryId && *entryId == id) {
            return entry;
        }
    }
    return nullptr;
}

// The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative values.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The file card's kind label: IMAGE, PDF, AUDIO, VIDEO, else the name's extension in capitals
// (up to 8 characters), else FILE.
std::string kindLabel(std::string_view name, std::string_view mime) {
    // The MIME type is compared in lower case, so "Image/PNG" still gives IMAGE.
    std::string type = lowerAscii(mime);
    if (type.starts_with("image/")) {
        return "IMAGE";
    }
    if (type == "application/pdf") {
        return "PDF";
    }
    if (type.starts_with("audio/")) {
        return "AUDIO";
    }
    if (type.starts_with("video/")) {
        return "VIDEO";
    }
    // The extension is whatever follows the last dot, so "report.tar.gz" gives "gz". A name with
    // no dot, or one ending in a dot, gives an empty extension and therefore FILE.
    std::size_t dot = name.rfind('.');
    std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    // The length is counted in UTF-16 code units, so "document" (8) is kept but a 9-unit extension
    // falls back to FILE.
    if (extension.empty() || text::utf16Length(extension) > 8) {
        return "FILE";
    }
    // Uppercasing works byte by byte, in the same way as lowerAscii.
    std::string upper(extension);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return upper;
}

// Only these five raster types get a preview. The check ignores case, so "IMAGE/JPEG" qualifies,
// but any other image type does not.
bool hasPreview(std::string_view mime) {
    std::string type = lowerAscii(mime);
    return type == "image/png" || type == "image/jpeg" || type == "image/webp" ||
           type == "image/gif" || type == "image/bmp";
}

// Builds the list row for one attachment and leaves out its data. object::at throws
// std::out_of_range if id, name, mime, size or added is missing, and get_string throws if name or
// mime is not a string.
json::object attachmentSummary(const json::object& attachment) {
    std::string name(attachment.at("name").get_string());
    std::string mime(attachment.at("mime").get_string());
    // A size that store::numberOf cannot read counts as 0 in the derived texts. The original
    // "size" value is still returned unchanged.
    double size = store::numberOf(attachment.at("size")).value_or(0);
    // An attachment counts as a drawing when it has an "ink" member, whatever that member holds.
    bool drawing = attachment.contains("ink");
    // Whole kilobytes, rounded up with a floor of 1. For example, 1500 bytes gives ceil(1.46) = 2,
    // 2048 gives 2, and 0 gives 1.
    double kilobytes = std::max(1.0, std::ceil(size / 1024));
    // sizeText formats size/1024 with one decimal through numberText, while listText uses the
    // rounded whole number. preview stays false for drawings even when the MIME type is image/png.
    return json::object{{"id", attachment.at("id")},
                        {"name", name},
                        {"mime", mime},
                        {"size", attachment.at("size")},
                        {"added", attachment.at("added")},
                        {"drawing", drawing},
                        {"kind", kindLabel(name, mime)},
                        {"sizeText", text::numberText(size / 1024, 1) + " KiB"},
                        {"listText", text::numberText(kilobytes) + " KB \u00b7 " + mime},
                        {"preview", !drawing && hasPreview(mime)}};
}

// These methods only rewrite the text passed in and return the new string. The session is never
// read, so the store is left unchanged.
void registerAttachmentLines(MethodTable& table) {
    table.add("note.insertAttachment",
              "{text, at, id} -> the text with the attachment's line at `at`",
              [](Session&, const Args& args) -> json::value {
                  const std::string source = textArg(args, "text");
                  // offsetArg is given the source so that the offset is read against this exact
                  // text.
                  const std::size_t at = offsetArg(args, "at", source);
                  return json::value(text::insertAttachmentLine(source, at, attachmentIdArg(args)));
              });
    table.add("note.moveAttachment",
              "{text, id, by: -1|1} -> the text with the attachment's line one line up or down",
              [](Session&, const Args& args) -> json::value {
                  // Only exactly -1 or 1 passes. A missing value, 0, 2, 0.5 or NaN is refused
                  // before the text is read.
                  const std::optional<double> by = optionalNumberArg(args, "by");
                  if (!by || (*by != -1 && *by != 1)) {
                      throw engine::invalid("by must be -1 or 1", "by");
                  }
                  // The int conversion is exact, because only -1 and 1 get this far.
                  return json::value(text::moveAttachmentLine(textArg(args, "text"),
                                                              attachmentIdArg(args), int(*by)));
              });
    table.add("note.removeAttachment", "{text, id} -> the text without the attachment's lines",
              [](Session&, const Args& args) -> json::value {
                  return json::value(
                      text::removeAttachmentLines(textArg(args, "text"), attachmentIdArg(args)));
              });
}

void registerAttachments(MethodTable& table) {
    // Keeps the stored order and includes only entries whose "note" equals the argument in an
    // exact, case-sensitive comparison. get_object and at throw on an entry that is not an object
    // or has no "note".
    table.add("notebook.attachments",
              "{note} -> [{id, name, mime, size, added, drawing, kind, sizeText, listText, "
              "preview}] (no data)",
              [](Session& session, const Args& args) -> json::value {
                  const std::string note = textArg(args, "note");
                  json::array out;
                  for (const auto& value : notebookList(session, "attachments")) {
                      const json::object& attachment = value.get_object();
                      if (attachment.at("note").get_string() == note) {
                          out.push_back(attachmentSummary(attachment));
                      }
                  }
                  return out;
              });
    // Returns the stored object as it is, with data and any ink included. The lookup goes through
    // entryWithId, so the first entry with a matching id is the one returned.
    table.add("notebook.attachment", "{id} -> the attachment with its data (and ink)",
              [](Session& session, const Args& args) -> json::value {
                  const json::object* attachment =
                      entryWithId(notebookList(session, "attachments"), textArg(args, "id"));
                  if (!attachment) {
                      // Uses the "not-found" code rather than the invalid error, so callers can
                      // tell a missing attachment from a bad argument.
                      throw engine::OpError("not-found", "Attachment not found", "id");
                  }
                  return *attachment;
              });
    // Only checks the upload and returns the name and MIME type to use; nothing is written to the
    // notebook here.
    table.add("notebook.prepareUpload",
              "{note, name, type, size} -> {name, mime} to store the file under, or the refusal",
              [](Session& session, const Args& args) -> json::value {
                  // The note must resolve to a record that store::isPage accepts; otherwise the
                  // call fails on the "note" field.
                  const store::RecordPtr note = session.state()->record(textArg(args, "note"));
                  if (!note || !store::isPage(*note)) {
                      throw engine::invalid("Note not found", "note");
                  }
                  const json::value* sizeValue = store::member(args, "size");
                  // A missing or unreadable size counts as 0 and is refused. The negated range
                  // test also rejects NaN, and the floor test rejects fractions. For example,
                  // 8388608 passes, while 8388609, 1.5 and 0 are refused.
                  const double size = sizeValue ? store::numberOf(*sizeValue).value_or(0) : 0;
                  if (!(size >= 1 && size <= kMaxFileSize) || std::floor(size) != size) {
                      throw engine::invalid(kUploadSizeMessage, "size");
                  }
                  const json::array& attachments = notebookList(session, "attachments");
                  // The total starts with the new file's size and adds every stored size. With 30
                  // MiB stored, a 3 MiB upload reaches 33 MiB and is refused. A total of exactly
                  // 32 MiB passes, because the comparison is strict.
                  double total = size;
                  for (const auto& attachment : attachments) {
                      total += store::numberOf(attachment.at("size")).value_or(0);
                  }
                  if (total > kMaxTotalSize) {
                      throw engine::invalid("Attachments exceed the 32 MiB vault allowance. "
                                            "Remove an attachment first.");
                  }
                  // This check comes after the size check, so when both limits are hit the size
                  // message is the one reported. With 1000 entries already stored, another upload
                  // is refused.
                  if (attachments.size() >= kMaxAttachments) {
                      throw engine::invalid("Invalid notebook resources");
                  }
                  // A type that store::isMime rejects is replaced with application/octet-stream.
                  // The file name always passes through store::uploadName.
                  const std::string type = optionalTextArg(args, "type").value_or("");
                  return json::object{
                      {"name", store::uploadName(textArg(args, "name"))},
                      {"mime", store::isMime(type) ? type : "application/octet-stream"}};
              });
    table.add("notebook.drawingRoom",
              "{strokes, points} -> {full, message?, points: the next stroke's most points}",
              [](Session&, const Args& args) -> json::value {
                  // Each count must be finite and at least 0. The cast truncates fractions (2.7
                  // becomes 2), and std::min caps the value at 1e9 first so the conversion stays
                  // in range.
                  auto count = [&](std::string_view name) {
                      const double value = numberArg(args, name);
                      if (!std::isfinite(value) || value < 0) {
                          throw engine::invalid(std::string(name) + " must be a count",
                                                std::string(name));
                      }
                      return static_cast<std::size_t>(std::min(value, 1e9));
                  };
                  // store::strokeRoom decides the room left. No value means the drawing is full,
                  // and the answer then carries points 0 plus a message; otherwise no message is
                  // sent.
                  const std::optional<std::size_t> room =
                      store::strokeRoom(count("strokes"), count("points"));
                  if (!room) {
                      return json::object{
                          {"full", true},
                          {"message", "This drawing is full. Start a new drawing below."},
                          {"points", 0}};
                  }
                  return json::object{{"full", false}, {"points", *room}};
              });
}

void registerResources(MethodTable& table) {
    table.add("notebook.history", "{note} -> the note's revisions [{id, at, label}], newest first",
              [](Session& session, const Args& args) -> json::value {
                  const std::string note = textArg(args, "note");
                  const json::array& history = notebookList(session, "history");
                  json::array out;
                  // Walking from the end returns entries in the reverse of their stored order. The
                  // result is newest first only if the list is stored oldest first.
                  for (auto it = history.rbegin(); it != history.rend(); ++it) {
                      const json::object& revision = it->get_object();
                      if (revision.at("note").get_string() != note) {
                          continue;
                      }
                      std::string at(revision.at("at").get_string());
                      // Every 'T' in the stamp becomes a space, not only the date-time separator.
                      // This applies to the label alone; "at" is returned unchanged.
                      std::replace(at.begin(), at.end(), 'T', ' ');
                      // The length is measured in UTF-16 code units, matching the offsets used
                      // elsewhere in this file, and becomes the "N characters" part of the label.
                      const double length =
                          double(text::utf16Length(revision.at("body").get_string()));
                      out.push_back(json::object{
                          {"id", revision.at("id")},
                          {"at", revision.at("at")},
                          {"label", at + " \u00b7 " + text::numberText(length) + " characters"}});
                  }
                  return out;
              });
    table.add("notebook.revision", "{id} -> {id, note, title, body, at}",
              [](Session& session, const Args& args) -> json::value {
                  // Returns the whole stored revision, body included, taking the first entry with
                  // a matching id.
                  const json::object* revision =
                      entryWithId(notebookList(session, "history"), textArg(args, "id"));
                  if (!revision) {
                      throw engine::OpError("not-found", "Revision not found", "id");
                  }
                  return *revision;
              });
    table.add("notebook.templates", "{} -> [{id, name, body}] (prompt sets left out)",
              [](Session& session, const Args&) -> json::value {
                  json::array out;
                  for (const auto& value : notebookList(session, "templates")) {
                      // Templates whose id starts with "prompts:" are dropped. value::at requires
                      // each entry to be an object with a string "id", and throws otherwise.
                      if (!value.at("id").get_string().starts_with("prompts:")) {
                          out.push_back(value);
                      }
                  }
                  return out;
              });
    table.add("notebook.views", "{} -> the saved note searches",
              [](Session& session, const Args&) -> json::value {
                  // The stored array is copied into the result exactly as it is, with no
                  // filtering.
                  return notebookList(session, "views");
              });
    table.add("notebook.bookmarks",
              "{} -> the bookmarks in order, each with shown, hint and available",
              [](Session& session, const Args&) -> json::value {
                  json::array out;
                  // One headings object is made before the loop and passed to every viewBookmark
                  // call, so anything it gathers carries over from one bookmark to the next.
                  store::NoteHeadings headings;
                  for (const auto& value : notebookList(session, "bookmarks")) {
                      // The entry is copied, so the three added fields never change the snapshot.
                      // get_object throws on a bookmark that is not an object.
                      json::object entry = value.get_object();
                      const store::BookmarkView view =
                          store::viewBookmark(*session.state(), entry, headings);
                      // These assignments overwrite any stored members with the same names.
                      entry["shown"] = view.shown;
                      entry["hint"] = view.hint;
                      entry["available"] = view.available;
                      out.push_back(std::move(entry));
                  }
                  return out;
              });
}

} // namespace

void registerNotebookMethods(MethodTable& table) {
    // Each group adds its methods to the same table; the order only sets the order in which they
    // are added.
    registerAttachmentLines(table);
    registerAttachments(table);
    registerResources(table);
}

} // namespace wenlo::api
