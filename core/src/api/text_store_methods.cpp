// The text helpers that read the live store: quick add, reference keys and backlinks.
#include "api/args.hpp"
#include "api/method_table.hpp"
#include "api/session.hpp"
#include "engine/op_error.hpp"
#include "store/json.hpp"
#include "text/dates.hpp"
#include "text/quick_add.hpp"
#include "text/utf16_offsets.hpp"
#include "views/backlinks.hpp"
#include "views/link_index.hpp"
#include "views/lookup_tables.hpp"
#include "views/quick_add_directory.hpp"

namespace wenlo::api {
namespace {

namespace json = boost::json;

// Copies the strings into a JSON array in the same order. An empty vector gives [].
json::array textList(const std::vector<std::string>& items) {
    json::array out;
    for (const std::string& item : items) {
        out.emplace_back(item);
    }
    return out;
}

// A quick-add answer as JSON text, written directly: the interface asks on every key press, and
// building JSON values first cost as much as reading the phrase.
RawJson quickParseJson(std::string_view source, const text::QuickParse& result) {
    // Chip and suggestion positions are positions in source, and here they are turned into UTF-16
    // offsets for the interface.
    text::Utf16Offsets offsets(source);
    std::string out = "{";
    // Writes a member name and colon, with a comma before it unless the last written character is
    // '{'. Because each nested chip, reminder and suggestion object also opens with '{', the first
    // member of any object gets no comma. After a closing ']' or '}', the next member does.
    const auto key = [&out](std::string_view name) {
        if (out.back() != '{') {
            out += ',';
        }
        out += '"';
        out += name;
        out += "\":";
    };
    const auto textMember = [&](std::string_view name, std::string_view value) {
        key(name);
        store::appendJsonString(out, value);
    };
    const auto numberMember = [&](std::string_view name, long long value) {
        key(name);
        out += std::to_string(value);
    };
    const auto optionalText = [&](std::string_view name, const std::optional<std::string>& value) {
        if (value) {
            textMember(name, *value);
        }
    };
    textMember("kind", result.kind);
    textMember("title", result.title);
    key("people");
    out += '[';
    for (std::size_t i = 0; i < result.people.size(); ++i) {
        // Separates people with commas. The first entry, at i = 0, gets none.
        out += i ? "," : "";
        store::appendJsonString(out, result.people[i]);
    }
    out += ']';
    key("chips");
    out += '[';
    for (std::size_t i = 0; i < result.chips.size(); ++i) {
        const text::QuickChip& chip = result.chips[i];
        // Each chip opens its own object, so the first key() call inside it adds no comma.
        out += i ? ",{" : "{";
        textMember("kind", chip.kind);
        numberMember("start", static_cast<long long>(offsets.of(chip.start)));
        numberMember("end", static_cast<long long>(offsets.of(chip.end)));
        textMember("raw", chip.raw);
        // Only a text or a long long value is written. Any other kind of chip value gives the chip
        // no value member.
        if (const auto* text = std::get_if<std::string>(&chip.value)) {
            textMember("value", *text);
        } else if (const auto* number = std::get_if<long long>(&chip.value)) {
            numberMember("value", *number);
        }
        optionalText("id", chip.id);
        out += '}';
    }
    out += ']';
    optionalText("context", result.context);
    optionalText("day", result.day);
    optionalText("time", result.time);
    // Optional parts of the result that are absent are left out entirely rather than written as
    // null.
    if (result.duration) {
        numberMember("duration", *result.duration);
    }
    if (result.reminder) {
        key("reminder");
        out += '{';
        // A reminder is written either as an at text or as an offset number. When at is absent,
        // the code dereferences offset, so that branch relies on offset being set.
        if (result.reminder->at) {
            textMember("at", *result.reminder->at);
        } else {
            numberMember("offset", *result.reminder->offset);
        }
        out += '}';
    }
    optionalText("deadline", result.deadline);
    optionalText("repeat", result.repeat);
    if (const auto& suggestion = result.suggestion) {
        key("suggestion");
        out += '{';
        textMember("id", suggestion->id);
        textMember("label", suggestion->label);
        textMember("word", suggestion->word);
        numberMember("start", static_cast<long long>(offsets.of(suggestion->start)));
        numberMember("end", static_cast<long long>(offsets.of(suggestion->end)));
        textMember("insert", suggestion->insert);
        out += '}';
    }
    // Closes the top-level object. The members appear in the fixed order of the calls above.
    out += '}';
    return RawJson{std::move(out)};
}

// Shapes backlinks as groups of mentions, each with a type and items carrying a before, match and
// after snippet, followed by the plain linkedFrom list and the total count.
json::object backlinksJson(const views::Backlinks& backlinks) {
    json::array groups;
    for (const views::BacklinkGroup& group : backlinks.mentionedIn) {
        json::array items;
        for (const views::BacklinkItem& item : group.items) {
            items.push_back(json::object{{"from", item.from},
                                         {"date", item.date},
                                         {"snippet", json::object{{"before", item.snippet.before},
                                                                  {"match", item.snippet.match},
                                                                  {"after", item.snippet.after},
                                                                  {"more", item.snippet.more}}}});
        }
        groups.push_back(json::object{{"type", group.type}, {"items", std::move(items)}});
    }
    json::array linked;
    for (const views::LinkedFrom& link : backlinks.linkedFrom) {
        linked.push_back(json::object{{"from", link.from}, {"rel", link.rel}});
    }
    return json::object{{"mentionedIn", std::move(groups)},
                        {"linkedFrom", std::move(linked)},
                        {"total", backlinks.total}};
}

// Looks up the id argument in the session's current state and throws a not-found OpError, naming
// id, when no record has it.
const store::Record& recordArg(Session& session, const Args& args) {
    const std::string id = textArg(args, "id");
    const store::RecordPtr record = session.state()->record(id);
    if (!record) {
        throw engine::OpError("not-found", "Record not found", "id");
    }
    return *record;
}

} // namespace

// Registers the text methods that read the session's store.
void registerTextStoreMethods(MethodTable& table) {
    table.add("parseQuick", "{text, today} -> QuickParse (against the live store when one is open)",
              [](Session& session, const Args& args) -> Answer {
                  const std::string source = textArg(args, "text");
                  const std::string today = textArg(args, "today");
                  // today is checked before any parsing and throws when it is not a valid day. The
                  // text itself may be anything.
                  if (!text::isValidDay(today)) {
                      throw engine::invalid("today must be a date like 2026-03-04", "today");
                  }
                  // Without an open store nothing is known of tags and people.
                  std::optional<views::StoreDirectory> directory;
                  // The directory is only built from the state when a store is open. Otherwise
                  // parseQuick receives a null pointer and works without known tags and people.
                  if (session.isOpen()) {
                      directory.emplace(session.state());
                  }
                  // The answer is the raw JSON text from quickParseJson, with offsets counted
                  // against the same source that was parsed.
                  return quickParseJson(
                      source, text::parseQuick(source, today, directory ? &*directory : nullptr));
              });
    table.add("resolveKey", "{key} (page:…, person:…, tag:…, invoice:…) -> record id or null",
              [](Session& session, const Args& args) -> json::value {
                  // A key that resolves to no record gives null, not an error.
                  const auto id =
                      views::resolveKey(views::lookupTables(session.state()), textArg(args, "key"));
                  return id ? json::value(*id) : json::value(nullptr);
              });
    table.add("referencesOf", "{id} -> the keys the record's text mentions",
              [](Session& session, const Args& args) -> json::value {
                  // recordArg throws not-found for an unknown id before any references are
                  // gathered.
                  return textList(
                      views::referencesOfRecord(*session.state(), recordArg(session, args)));
              });
    table.add("keysOf", "{id} -> the keys that point at the record",
              [](Session& session, const Args& args) -> json::value {
                  return textList(views::keysOfRecord(views::lookupTables(session.state()),
                                                      recordArg(session, args)));
              });
    table.add("backlinks", "{id} -> {mentionedIn, linkedFrom, total}",
              [](Session& session, const Args& args) -> json::value {
                  // The record's id is copied into its own string before the backlinks are
                  // computed from the state.
                  const std::string id = recordArg(session, args).id();
                  return backlinksJson(views::backlinks(session.state(), id));
              });
}

} // namespace wenlo::api
