// The note editor's text methods: the blocks of the reader, previews, outlines and counts, task
// boxes, highlighting, formatting commands, the link form, typing suggestions and inline text with
// its links resolved. Offsets in arguments and results count UTF-16 code units.
#include "api/args.hpp"
#include "api/inline_json.hpp"
#include "api/method_table.hpp"
#include "api/session.hpp"
#include "engine/op_error.hpp"
#include "store/json.hpp"
#include "text/note_blocks.hpp"
#include "text/note_format.hpp"
#include "text/note_reading.hpp"
#include "text/utf16_offsets.hpp"
#include "views/inline_links.hpp"
#include "views/note_suggest.hpp"
#include "views/note_titles.hpp"

#include <cmath>

namespace wenlo::api {
namespace {

namespace json = boost::json;

// Blocks are written as JSON text directly, like inline nodes: a long note has many of them.
class BlockWriter {
public:
    BlockWriter(std::string& out, const views::InlineLinks* links) : out_(out), links_(links) {}

    // A comma goes before every block but the first. Quotes and callouts come back here for their
    // nested blocks.
    void blocks(const std::vector<text::Block>& blocks) {
        out_ += '[';
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            out_ += i > 0 ? "," : "";
            block(blocks[i]);
        }
        out_ += ']';
    }

private:
    // Always leads with a comma, so it may only follow the {"t":"..." opening that block() writes.
    void key(std::string_view name) {
        out_ += ",\"";
        out_ += name;
        out_ += "\":";
    }

    void textMember(std::string_view name, std::string_view value) {
        key(name);
        store::appendJsonString(out_, value);
    }

    void inlineContent(std::string_view source) {
        writeInlineNodes(out_, text::parseInline(source), links_);
    }

    void block(const text::Block& block) {
        using text::BlockKind;
        // The integer value of block.kind picks the entry, so this list is read in the enum's
        // order: 0 is heading, 1 is p, and so on.
        static constexpr std::string_view names[] = {
            "heading", "p", "hr", "code", "quote", "callout", "list", "table", "attachment"};
        out_ += "{\"t\":\"";
        out_ += names[static_cast<int>(block.kind)];
        out_ += '"';
        switch (block.kind) {
        case BlockKind::Heading:
            key("level");
            out_ += std::to_string(block.level);
            textMember("id", block.id);
            key("c");
            inlineContent(block.text);
            break;
        case BlockKind::Paragraph:
            key("c");
            inlineContent(block.text);
            break;
        case BlockKind::Divider:
            break;
        case BlockKind::Code:
            textMember("lang", block.lang);
            textMember("v", block.text);
            break;
        case BlockKind::Quote:
            key("blocks");
            blocks(block.children);
            break;
        // A callout keeps its kind in lang and its title in text. The title is written as inline
        // nodes, followed by the nested blocks.
        case BlockKind::Callout:
            textMember("kind", block.lang);
            key("title");
            inlineContent(block.text);
            key("blocks");
            blocks(block.children);
            break;
        case BlockKind::List:
            list(block);
            break;
        case BlockKind::Table:
            table(block);
            break;
        case BlockKind::Attachment:
            textMember("id", block.id);
            break;
        }
        out_ += '}';
    }

    // Each item has its box state, its inline content, its nested blocks and its line number.
    // start is written whether or not the list is ordered.
    void list(const text::Block& block) {
        key("ordered");
        out_ += block.ordered ? "true" : "false";
        key("start");
        out_ += std::to_string(block.start);
        key("items");
        out_ += '[';
        for (std::size_t i = 0; i < block.items.size(); ++i) {
            const text::ListItem& item = block.items[i];
            out_ += i > 0 ? ",{\"checked\":" : "{\"checked\":";
            // An item without a box writes null; a box writes true or false depending on whether
            // it is checked.
            out_ += !item.checked ? "null" : *item.checked ? "true" : "false";
            key("c");
            inlineContent(item.text);
            key("children");
            blocks(item.children);
            key("line");
            out_ += std::to_string(item.line);
            out_ += '}';
        }
        out_ += ']';
    }

    void cells(const std::vector<std::string>& cells) {
        out_ += '[';
        for (std::size_t i = 0; i < cells.size(); ++i) {
            out_ += i > 0 ? "," : "";
            inlineContent(cells[i]);
        }
        out_ += ']';
    }

    // align has one entry per column, null where a column has none. head is one array of cells,
    // and rows is an array of such arrays, with each cell written as inline nodes.
    void table(const text::Block& block) {
        key("align");
        out_ += '[';
        for (std::size_t i = 0; i < block.align.size(); ++i) {
            out_ += i > 0 ? "," : "";
            if (block.align[i]) {
                store::appendJsonString(out_, *block.align[i]);
            } else {
                out_ += "null";
            }
        }
        out_ += ']';
        key("head");
        cells(block.head);
        key("rows");
        out_ += '[';
        for (std::size_t i = 0; i < block.rows.size(); ++i) {
            out_ += i > 0 ? "," : "";
            cells(block.rows[i]);
        }
        out_ += ']';
    }

    std::string& out_;
    const views::InlineLinks* links_;
};

// Same rule as elsewhere: only a JSON true counts, and anything else reads as false.
bool flagArg(const Args& args, std::string_view name) {
    const json::value* value = store::member(args, name);
    return value && value->is_bool() && value->get_bool();
}

json::value headingJson(const text::HeadingEntry& heading) {
    return json::object{{"id", heading.id}, {"level", heading.level}, {"title", heading.title}};
}

json::value sectionsJson(const std::vector<text::Section>& sections) {
    json::array out;
    for (const text::Section& section : sections) {
        // Each section is its heading's id, level and title, with the preview added to the same
        // object.
        json::object item = headingJson(section.heading).as_object();
        item["preview"] = section.preview;
        out.push_back(std::move(item));
    }
    return out;
}

std::size_t lineArg(const Args& args) {
    const double line = numberArg(args, "line");
    if (!std::isfinite(line) || line < 0 || std::floor(line) != line || line > 1e15) {
        throw engine::invalid("line must be a line index", "line");
    }
    return static_cast<std::size_t>(line);
}

void registerReading(MethodTable& table) {
    table.add(
        "note.blocks",
        "{text, resolve?} -> blocks [{t: heading|p|hr|code|quote|callout|list|table|"
        "attachment, …}]; with resolve, links carry ref or broken",
        [](Session& session, const Args& args) -> Answer {
            const std::string source = textArg(args, "text");
            // Links are built from the session state only when resolve is true. The optional lives
            // until the end of this lambda, which covers the writer's use of the pointer.
            std::optional<views::InlineLinks> links;
            if (flagArg(args, "resolve")) {
                links.emplace(session.state());
            }
            RawJson json;
            BlockWriter(json.text, links ? &*links : nullptr).blocks(text::readBlocks(source));
            return json;
        });
    table.add("note.preview", "{text, limit?} -> plain text of at most limit (400) characters",
              [](Session&, const Args& args) -> json::value {
                  // A missing or non-finite limit gives 400. Otherwise it is clamped to 0..1e7 and
                  // truncated, so 12.9 gives 12 and -5 gives 0.
                  const std::optional<double> limit = optionalNumberArg(args, "limit");
                  const std::size_t units = limit && std::isfinite(*limit)
                                                ? std::size_t(std::clamp(*limit, 0.0, 1e7))
                                                : 400;
                  return json::value(text::plainPreview(textArg(args, "text"), units));
              });
    table.add("note.headings", "{text} -> [{id, level, title}]",
              [](Session&, const Args& args) -> json::value {
                  json::array out;
                  for (const text::HeadingEntry& heading :
                       text::noteHeadings(textArg(args, "text"))) {
                      out.push_back(headingJson(heading));
                  }
                  return out;
              });
    table.add("note.sections", "{text} -> [{id, level, title, preview}]",
              [](Session&, const Args& args) -> json::value {
                  return sectionsJson(text::noteSections(textArg(args, "text")));
              });
    table.add("note.chapters",
              "{text} -> the sections, or [] below 2 headings, 1200 characters and 4 headings",
              [](Session&, const Args& args) -> json::value {
                  return sectionsJson(text::noteChapters(textArg(args, "text")));
              });
    table.add("note.toggleTask", "{text, line} -> the text with that line's task box flipped",
              [](Session&, const Args& args) -> json::value {
                  return json::value(text::toggleTask(textArg(args, "text"), lineArg(args)));
              });
    table.add("note.counts", "{text} -> {words, characters}",
              [](Session&, const Args& args) -> json::value {
                  const text::NoteCounts counts = text::noteCounts(textArg(args, "text"));
                  return json::object{{"words", counts.words}, {"characters", counts.characters}};
              });
    table.add("note.highlight", "{text, query} -> [{text, match}]",
              [](Session&, const Args& args) -> json::value {
                  json::array out;
                  for (const text::HighlightRun& run :
                       text::highlight(textArg(args, "text"), textArg(args, "query"))) {
                      out.push_back(json::object{{"text", run.text}, {"match", run.match}});
                  }
                  return out;
              });
    table.add("note.titled", "{id, text} -> {titled, empty}",
              [](Session& session, const Args& args) -> json::value {
                  // The id is looked up with record(), not resolve(), so no note slug fallback is
                  // tried. A missing record is refused as not-found on the field id.
                  const store::RecordPtr record = session.state()->record(textArg(args, "id"));
                  if (!record) {
                      throw engine::OpError("not-found", "Record not found", "id");
                  }
                  const views::TitledText titled =
                      views::titledText(*record, textArg(args, "text"));
                  return json::object{{"titled", titled.titled}, {"empty", titled.empty}};
              });
}

void registerEditing(MethodTable& table) {
    table.add("note.format",
              "{text, from, to, command (bold|italic|text|h1…h6|bullet|numbered|checklist|quote|"
              "strike|inline-code|code-block|link|divider|table|clear)} -> {text, from, to}",
              [](Session&, const Args& args) -> json::value {
                  const std::string source = textArg(args, "text");
                  const std::string command = textArg(args, "command");
                  // The command is checked before the offsets, so an unknown command is refused
                  // even when from or to would also be refused.
                  if (!text::isFormatCommand(command)) {
                      throw engine::invalid("Unknown formatting command", "command");
                  }
                  // from and to arrive as UTF-16 positions and become byte offsets into the
                  // source. For example, in "éa" the position 1 is byte 2, since é takes two
                  // bytes.
                  const std::size_t from = offsetArg(args, "from", source);
                  const std::size_t to = offsetArg(args, "to", source);
                  const text::FormatResult result = text::formatText(source, from, to, command);
                  // The result's byte offsets are turned back into UTF-16 positions against the
                  // new text, not the source, because formatting changes the text they point into.
                  text::Utf16Offsets offsets(result.text);
                  const std::size_t start = offsets.of(result.from);
                  return json::object{
                      {"text", result.text}, {"from", start}, {"to", offsets.of(result.to)}};
              });
    table.add("note.link", "{text, address} -> \"[text](address)\"",
              [](Session&, const Args& args) -> json::value {
                  const std::optional<std::string> markdown =
                      text::linkMarkdown(textArg(args, "text"), textArg(args, "address"));
                  // linkMarkdown gives nothing for an address it does not accept, and that case is
                  // refused on the field address.
                  if (!markdown) {
                      throw engine::invalid(
                          "Use an https://, http://, mailto: or local #/ address.", "address");
                  }
                  return json::value(*markdown);
              });
    table.add("note.suggest",
              "{text, caret} -> null or {kind, query, from, to, items: [{label, meta, insert?, "
              "create?: {type, title}}]}",
              [](Session& session, const Args& args) -> json::value {
                  const std::string source = textArg(args, "text");
                  // The caret becomes a byte offset for noteSuggestions. When nothing is
                  // suggested, the answer is JSON null.
                  const std::size_t caret = offsetArg(args, "caret", source);
                  const std::optional<views::NoteSuggestions> suggestions =
                      views::noteSuggestions(session.state(), source, caret);
                  if (!suggestions) {
                      return nullptr;
                  }
                  json::array items;
                  for (const views::SuggestItem& item : suggestions->items) {
                      json::object entry{{"label", item.label}, {"meta", item.meta}};
                      // insert and create are added only when the item has them, so clients must
                      // treat both as optional.
                      if (item.insert) {
                          entry["insert"] = *item.insert;
                      }
                      if (item.create) {
                          entry["create"] = json::object{{"type", item.create->type},
                                                         {"title", item.create->title}};
                      }
                      items.push_back(std::move(entry));
                  }
                  // The trigger's byte range is turned back into UTF-16 positions against the same
                  // source the caret was read from.
                  text::Utf16Offsets offsets(source);
                  const std::size_t from = offsets.of(suggestions->trigger.from);
                  return json::object{{"kind", suggestions->trigger.kind},
                                      {"query", suggestions->trigger.query},
                                      {"from", from},
                                      {"to", offsets.of(suggestions->trigger.to)},
                                      {"items", std::move(items)}};
              });
    table.add("inlineView",
              "{text} -> inline nodes whose links carry ref {id, href, text} or broken {href, "
              "text, create: [{label, type, title}]}",
              [](Session& session, const Args& args) -> Answer {
                  // Unlike note.blocks, this method always resolves links against the session
                  // state; there is no flag to turn it off.
                  const views::InlineLinks links(session.state());
                  return inlineNodesJson(text::parseInline(textArg(args, "text")), &links);
              });
}

} // namespace

void registerNoteMethods(MethodTable& table) {
    // Reading methods are registered before editing ones, which sets their order in the table's
    // list of methods.
    registerReading(table);
    registerEditing(table);
}

} // namespace wenlo::api
