// Search and the lists that find entries: record search, the command palette's rows, the
// sidebar's lists, the empty tab's pick list, a page's Journal section, and the toast name cut.
#include "api/args.hpp"
#include "api/method_table.hpp"
#include "api/session.hpp"
#include "store/names.hpp"
#include "store/snapshot.hpp"
#include "views/entry_lists.hpp"
#include "views/palette.hpp"
#include "views/search_index.hpp"

#include <cmath>

namespace wenlo::api {
namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// An absent or null argument gives an empty list. A value that is not an array, or any item that
// is not a string, throws an error naming the field. This helper is used both on the call's
// arguments and on each command object.
std::vector<std::string> textList(const Args& args, std::string_view name) {
    std::vector<std::string> texts;
    const value* list = store::member(args, name);
    if (!list || list->is_null()) {
        return texts;
    }
    if (!list->is_array()) {
        throw engine::invalid(std::string(name) + " must be a list of texts", std::string(name));
    }
    for (const auto& item : list->get_array()) {
        if (!item.is_string()) {
            throw engine::invalid(std::string(name) + " must be a list of texts",
                                  std::string(name));
        }
        texts.emplace_back(item.get_string());
    }
    return texts;
}

// Unlike a plain presence check, this returns the fallback when the argument is missing or not a
// boolean, so "bodies" stays true unless false is sent explicitly.
bool flagArg(const Args& args, std::string_view name, bool fallback) {
    const value* flag = store::member(args, name);
    return flag && flag->is_bool() ? flag->get_bool() : fallback;
}

// A missing limit gives the fallback. Negative values, fractions and NaN are refused, and the
// negated comparison catches NaN. Large values are capped at 1e9, so 3 gives 3 while 2.5 and -1
// throw.
std::size_t limitArg(const Args& args, std::size_t fallback) {
    std::optional<double> number = optionalNumberArg(args, "limit");
    if (!number) {
        return fallback;
    }
    if (!(*number >= 0) || *number != std::floor(*number)) {
        throw engine::invalid("limit must be a whole number, 0 or more", "limit");
    }
    return std::size_t(std::min(*number, 1e9));
}

std::string text(const object& item, std::string_view key) {
    // A missing key, or one that is not a string, reads as an empty string.
    const auto* found = store::stringMember(item, key);
    return found ? std::string(*found) : std::string();
}

// The interface's commands: [{id, label, group?, keywords?, kbd?}].
std::vector<views::PaletteCommand> commandsArg(const Args& args) {
    std::vector<views::PaletteCommand> commands;
    const value* list = store::member(args, "commands");
    if (!list || list->is_null()) {
        return commands;
    }
    if (!list->is_array()) {
        throw engine::invalid("commands must be a list", "commands");
    }
    for (const auto& each : list->get_array()) {
        const object* item = each.if_object();
        // The id and label must be non-empty strings. A "keywords" member that is not a list fails
        // the whole call through textList.
        if (!item || text(*item, "id").empty() || text(*item, "label").empty()) {
            throw engine::invalid("Each command needs an id and a label", "commands");
        }
        views::PaletteCommand command{text(*item, "id"), text(*item, "label"),
                                      text(*item, "group"), false, textList(*item, "keywords"),
                                      text(*item, "kbd")};
        // A command with no group, or an empty one, is filed under "Commands".
        if (command.group.empty()) {
            command.group = "Commands";
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

// A missing "usage" object gives an empty map. Counts that are not numbers are skipped, and
// negative counts become 0, so {"a":3,"b":-2,"c":"x"} gives a=3 and b=0.
std::map<std::string, double> usageArg(const Args& args) {
    std::map<std::string, double> usage;
    if (const object* counts = store::objectMember(args, "usage")) {
        for (const auto& [id, count] : *counts) {
            if (count.is_number()) {
                usage[std::string(id)] = std::max(0.0, count.to_number<double>());
            }
        }
    }
    return usage;
}

value searchRecords(Session& session, const Args& args) {
    // "today" defaults to an empty text, "limit" to 200 and "bodies" to true. "types" stays unset
    // unless a non-null value is given.
    views::SearchQuery query{textArg(args, "query"), optionalTextArg(args, "today").value_or(""),
                             std::nullopt, limitArg(args, 200), flagArg(args, "bodies", true)};
    if (const value* types = store::member(args, "types"); types && !types->is_null()) {
        query.types = textList(args, "types");
    }
    const views::SearchIndex& index = views::searchIndex(session.state());
    array list;
    for (const auto& hit : views::searchRecords(session.state(), query)) {
        // hit.at indexes the records of the same search index that views::searchRecords ranked.
        const views::SearchTexts& texts = *index.records[hit.at];
        object row{{"id", texts.record->id()}, {"type", texts.type},   {"title", texts.title},
                   {"score", hit.score},       {"match", hit.match}};
        // A snippet is added only for body matches, and a date only when the record has one.
        if (hit.match == "body") {
            row["snippet"] = views::bodySnippet(texts, query.text);
        }
        if (!texts.date.empty()) {
            row["date"] = texts.date;
        }
        list.emplace_back(std::move(row));
    }
    return list;
}

value rowJson(const views::PaletteRow& row) {
    object out{{"key", row.key},     {"group", row.group}, {"score", row.score},
               {"kind", row.kind},   {"label", row.label}};
    // Optional texts are sent only when non-empty, so a missing key means empty rather than "".
    for (const auto& [name, field] : {std::pair{"meta", &row.meta}, {"snippet", &row.snippet},
                                      {"kbd", &row.kbd},   {"cmd", &row.cmd},
                                      {"id", &row.id},     {"type", &row.type}}) {
        if (!field->empty()) {
            out[name] = *field;
        }
    }
    // "arg" is set only when the row carries one.
    if (row.arg) {
        out["arg"] = *row.arg;
    }
    return out;
}

value paletteResults(Session& session, const Args& args) {
    views::PaletteRequest request;
    request.query = optionalTextArg(args, "query").value_or("");
    request.scope = optionalTextArg(args, "scope").value_or("all");
    // Any scope other than the three listed is refused before the commands are parsed.
    if (request.scope != "all" && request.scope != "commands" && request.scope != "create") {
        throw engine::invalid("scope must be all, commands or create", "scope");
    }
    request.commands = commandsArg(args);
    request.today = optionalTextArg(args, "today").value_or("");
    request.recent = textList(args, "recent");
    request.usage = usageArg(args);
    views::PaletteResults results =
        views::paletteResults(session.state(), session.snapshot().notebook, request);
    array rows;
    for (const auto& row : results.rows) {
        rows.emplace_back(rowJson(row));
    }
    return object{{"rows", std::move(rows)},
                  {"createTitle",
                   results.createTitle ? value(*results.createTitle) : value(nullptr)}};
}

value sidebar(Session& session, const Args& args) {
    views::SidebarRequest request;
    request.mode = optionalTextArg(args, "mode").value_or("files");
    // Only "files" (the default) and "recent" are accepted.
    if (request.mode != "files" && request.mode != "recent") {
        throw engine::invalid("mode must be files or recent", "mode");
    }
    request.query = optionalTextArg(args, "query").value_or("");
    request.sort = optionalTextArg(args, "sort").value_or("");
    request.recent = textList(args, "recent");
    request.today = optionalTextArg(args, "today").value_or("");
    array list;
    for (const auto& row : views::sidebarEntries(session.state(), request)) {
        // A row whose details have no string "mood" is shown as "Unspecified".
        const auto* mood = store::stringMember(row.entry->details, "mood");
        list.emplace_back(object{{"id", row.entry->record->id()},
                                 {"slug", store::noteSlug(*row.entry->record)},
                                 {"title", row.entry->title},
                                 {"dateText", row.dateText},
                                 {"mood", mood ? std::string(*mood) : "Unspecified"},
                                 {"daily", row.daily}});
    }
    return list;
}

value pick(Session& session, const Args& args) {
    array list;
    for (const auto& entry :
         views::pickEntries(session.state(), optionalTextArg(args, "query").value_or(""),
                            textList(args, "exclude"), limitArg(args, 8))) {
        list.emplace_back(object{{"id", entry->record->id()},
                                 {"slug", store::noteSlug(*entry->record)},
                                 {"title", entry->title},
                                 {"date", entry->date}});
    }
    return list;
}

value folderSection(Session& session, const Args& args) {
    const store::StatePtr& state = session.state();
    std::optional<views::FolderSection> section =
        views::folderSection(state, textArg(args, "id"), optionalTextArg(args, "today").value_or(""));
    // When views::folderSection finds no section, the answer is JSON null rather than an error.
    if (!section) {
        return nullptr;
    }
    const std::string& folderId = section->folder->id();
    array notes;
    for (const auto& note : section->notes) {
        notes.emplace_back(object{{"id", note.record->id()},
                                  {"title", note.title},
                                  {"updated", note.record->text("updated")},
                                  {"dateText", note.dateText},
                                  {"route", store::routeOf(*state, note.record->id())}});
    }
    return object{{"folder", object{{"id", folderId},
                                    {"title", section->folder->text("title")},
                                    {"path", section->path},
                                    {"route", store::routeOf(*state, folderId)}}},
                  {"count", section->notes.size()},
                  {"notes", std::move(notes)}};
}

} // namespace

void registerSearchMethods(MethodTable& table) {
    table.add("search.records", "{query, today, types?, limit? (200), bodies? (true)}",
              searchRecords);
    table.add("palette.results",
              "{query, scope (all|commands|create), commands [{id, label, group?, keywords?, "
              "kbd?}], today, recent, usage}",
              paletteResults);
    // Returns only the number that views::commandScore gives for one label against the query, and
    // needs no session.
    table.add("palette.commandScore", "{query, label, keywords?}",
              [](Session&, const Args& args) -> value {
                  return views::commandScore(textArg(args, "query"), textArg(args, "label"),
                                             textList(args, "keywords"));
              });
    table.add("journal.sidebar", "{mode (files|recent), query?, sort, recent?, today}", sidebar);
    table.add("journal.pick", "{query?, exclude?, limit? (8)}", pick);
    table.add("notes.folderSection", "{id, today}", folderSection);
    // Returns store::toastText of the given text as a string, without reading the session.
    table.add("toastText", "{text}", [](Session&, const Args& args) -> value {
        return value(store::toastText(textArg(args, "text")));
    });
}

} // namespace wenlo::api
