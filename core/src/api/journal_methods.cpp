// The journal's queries and rules, read against the session's live store.
#include "api/args.hpp"
#include "api/method_table.hpp"
#include "api/session.hpp"
#include "store/details.hpp"
#include "store/ids.hpp"
#include "store/names.hpp"
#include "store/store_state.hpp"
#include "views/journal_entries.hpp"
#include "views/journal_export.hpp"
#include "views/journal_index.hpp"
#include "views/journal_reflection.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace wenlo::api {
namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// Gives an empty string when stringMember finds no text under the key, so a missing mood shows as
// "".
std::string detail(const object& details, std::string_view key) {
    const auto* text = store::stringMember(details, key);
    return text ? std::string(*text) : std::string();
}

array textList(const std::vector<std::string>& texts) {
    array list;
    for (const auto& text : texts) {
        list.emplace_back(text);
    }
    return list;
}

// valueArg refuses a missing argument. A present one must be an array whose items are all strings;
// any other item refuses the whole list with the field named. An empty array gives an empty
// vector.
std::vector<std::string> textsArg(const Args& args, std::string_view name) {
    const value& list = valueArg(args, name);
    if (!list.is_array()) {
        throw engine::invalid(std::string(name) + " must be a list of texts", std::string(name));
    }
    std::vector<std::string> texts;
    for (const auto& item : list.get_array()) {
        if (!item.is_string()) {
            throw engine::invalid(std::string(name) + " must be a list of texts",
                                  std::string(name));
        }
        texts.emplace_back(item.get_string());
    }
    return texts;
}

// Only a JSON true counts. A missing member, false, or a non-bool such as 1 or "yes" all read as
// false, with no refusal.
bool flagArg(const Args& args, std::string_view name) {
    const auto* flag = store::member(args, name);
    return flag && flag->is_bool() && flag->get_bool();
}

array questionsJson(const object& details) {
    array list;
    // Each question carries its text, hint, answer key and current answer, in the order
    // views::entryQuestions returns them.
    for (const auto& question : views::entryQuestions(details)) {
        list.emplace_back(object{{"question", question.text},
                                 {"hint", question.hint},
                                 {"answerKey", question.answerKey},
                                 {"answer", question.answer}});
    }
    return list;
}

// One entry as lists show it.
object entryJson(const store::StoreState& state, const views::JournalEntry& entry) {
    // The list form of an entry. openEntry starts from this object and adds the full text, details
    // and questions.
    return object{{"id", entry.record->id()},
                  {"slug", store::noteSlug(*entry.record)},
                  {"title", entry.title},
                  {"date", entry.date},
                  {"created", entry.created},
                  {"archived", entry.archived},
                  {"mood", detail(entry.details, "mood")},
                  {"tags", textList(entry.tags)},
                  {"mode", views::modeOf(entry.details)},
                  {"snippet", views::snippetOf(state, entry)}};
}

array entriesJson(const store::StoreState& state, std::span<const views::EntryPtr> entries) {
    array list;
    list.reserve(entries.size());
    for (const auto& entry : entries) {
        list.emplace_back(entryJson(state, *entry));
    }
    return list;
}

array countsJson(const std::vector<views::Count>& counts) {
    array list;
    for (const auto& count : counts) {
        list.emplace_back(object{{"label", count.label}, {"count", count.count}});
    }
    return list;
}

// query defaults to an empty text, the other text filters stay unset when absent, and archived
// follows flagArg's rule.
views::JournalFilter filterArg(const Args& args) {
    views::JournalFilter filter;
    filter.query = optionalTextArg(args, "query").value_or("");
    filter.day = optionalTextArg(args, "day");
    filter.from = optionalTextArg(args, "from");
    filter.to = optionalTextArg(args, "to");
    filter.mood = optionalTextArg(args, "mood");
    filter.tag = optionalTextArg(args, "tag");
    filter.archived = flagArg(args, "archived");
    filter.onThisDay = optionalTextArg(args, "onThisDay");
    return filter;
}

std::optional<std::size_t> countArg(const Args& args, std::string_view name) {
    std::optional<double> number = optionalNumberArg(args, name);
    if (!number) {
        return std::nullopt;
    }
    // The !(x >= 0) form also refuses NaN, which every comparison reports as false. Example: 2.5
    // or -1 are refused; 1e20 passes and is clamped to 1e15 before the conversion, keeping it
    // within the size_t range.
    if (!(*number >= 0) || *number != std::floor(*number)) {
        throw engine::invalid(std::string(name) + " must be a whole number, 0 or more",
                              std::string(name));
    }
    return std::size_t(std::min(*number, 1e15));
}

// The matching entries from the `offset`-th (0 when not given), at most `limit` of them (all
// when not given): a list shows its first rows and asks for more as it grows.
value listEntries(Session& session, const Args& args) {
    std::optional<std::size_t> offset = countArg(args, "offset");
    std::optional<std::size_t> limit = countArg(args, "limit");
    std::vector<views::EntryPtr> entries = views::listEntries(session.state(), filterArg(args));
    // Both bounds are clamped so subspan stays in range. Example with 10 matches: offset 8 and
    // limit 5 give from 8 and count min(5, 2) = 2; offset 20 gives from 10 and count 0, an empty
    // list.
    std::size_t from = std::min(offset.value_or(0), entries.size());
    std::size_t count = std::min(limit.value_or(entries.size()), entries.size() - from);
    return entriesJson(*session.state(), std::span(entries).subspan(from, count));
}

// The ids of every matching entry, in list order.
value entryIds(Session& session, const Args& args) {
    array ids;
    // Uses the same filter as journal.list but skips offset and limit and writes only ids, so
    // every match is covered.
    for (const auto& entry : views::listEntries(session.state(), filterArg(args))) {
        ids.emplace_back(entry->record->id());
    }
    return ids;
}

value entryDays(Session& session, const Args& args) {
    object days;
    // Both from and to are required. The answer is an object keyed by day with that day's count as
    // the value.
    for (const auto& [day, count] :
         views::entryDays(session.state(), textArg(args, "from"), textArg(args, "to"))) {
        days[day] = count;
    }
    return days;
}

// The period's figures, its entry count, and its first `limit` entries (all when not given).
value periodSummary(Session& session, const Args& args) {
    // count is the full number of entries in the period even when limit trims the list. For
    // example, limit 0 gives an empty entries array with count unchanged.
    std::optional<std::size_t> limit = countArg(args, "limit");
    views::PeriodSummary summary =
        views::periodSummary(session.state(), textArg(args, "anchor"), textArg(args, "period"));
    std::span<const views::EntryPtr> entries(summary.entries);
    return object{
        {"start", summary.start},
        {"end", summary.end},
        {"days", summary.days},
        {"moods", countsJson(summary.moods)},
        {"tags", countsJson(summary.tags)},
        {"count", entries.size()},
        {"entries",
         entriesJson(*session.state(), entries.first(std::min(limit.value_or(entries.size()),
                                                               entries.size())))}};
}

value openEntry(Session& session, const Args& args) {
    const store::StoreState& state = *session.state();
    std::string id = textArg(args, "id");
    // An id, or the note slug of the entry's location.
    store::RecordPtr record = state.resolve(id);
    if (!record) {
        record = state.itemByNoteSlug(id);
    }
    if (!record || !store::hasFacet(*record, "body")) {
        throw engine::OpError("not-found", "Record not found");
    }
    views::JournalEntry entry = views::readEntry(record);
    // A missing body becomes empty text, and the etag is computed from that same text, so the
    // returned tag matches the returned text.
    std::string text = state.bodyText(record->id()).value_or("");
    std::optional<std::string> detailsText = store::detailsText(*record);
    object result = entryJson(state, entry);
    result["text"] = text;
    result["etag"] = store::bodyTag(text);
    result["details"] = entry.details;
    result["detailsText"] = detailsText ? value(*detailsText) : value(nullptr);
    result["questions"] = questionsJson(entry.details);
    // daily is true when the record's body object has a date member, whatever that member's value
    // is.
    result["daily"] = store::member(*record->object("body"), "date") != nullptr;
    return result;
}

value newEntry(Session& session, const Args& args) {
    // Nothing is written to the store here; the answer is only the title and details a new entry
    // would start with. mode defaults to "daily". The title has its whitespace collapsed, and when
    // it ends up empty the date is the base that freeEntryTitle is given.
    std::string date = textArg(args, "date");
    object details = views::newEntryDetails(date, optionalTextArg(args, "mode").value_or("daily"),
                                            optionalTextArg(args, "reviewStart"),
                                            optionalTextArg(args, "reviewEnd"));
    std::string title = store::collapseSpace(optionalTextArg(args, "title").value_or(""));
    return object{{"title", views::freeEntryTitle(session.state(), title.empty() ? date : title)},
                  {"details", std::move(details)}};
}

value reviewPlan(Session& session, const Args& args) {
    views::ReviewPlan plan = views::reviewPlan(session.state(), textArg(args, "anchor"),
                                               textArg(args, "period"), textArg(args, "today"));
    // With an id in the plan, only the id is added. Otherwise the title and date are sent instead,
    // and there is no id.
    object result{{"start", plan.start}, {"end", plan.end}, {"mode", plan.mode}};
    if (plan.id) {
        result["id"] = *plan.id;
    } else {
        result["title"] = plan.title;
        result["date"] = plan.date;
    }
    return result;
}

// Gives the details back together with the questions read from them. The journal methods that edit
// details answer with this shape.
object detailsWithQuestions(object details) {
    return object{{"details", details}, {"questions", questionsJson(details)}};
}

value promptSets(Session& session, const Args&) {
    const auto& notebook = session.snapshot().notebook;
    array list;
    // With no notebook in the snapshot, views::promptSets is given a JSON null.
    for (const auto& set : views::promptSets(notebook ? notebook->value() : value(nullptr))) {
        list.emplace_back(
            object{{"id", set.id}, {"name", set.name}, {"questions", textList(set.questions)}});
    }
    return list;
}

// A notebook template's name and text (what "New entry from <name>" starts with), or null.
value templateOf(Session& session, const Args& args) {
    std::string id = textArg(args, "id");
    const auto& notebook = session.snapshot().notebook;
    const auto* resources = notebook ? notebook->value().if_object() : nullptr;
    const auto* templates = resources ? store::arrayMember(*resources, "templates") : nullptr;
    // A template counts only when it is an object with id, name and body all present as texts. The
    // first one whose id matches wins, and the answer is null when there is no notebook, no
    // templates array or no match.
    for (const auto& each : templates ? *templates : array()) {
        const auto* item = each.if_object();
        const auto* itemId = item ? store::stringMember(*item, "id") : nullptr;
        const auto* name = item ? store::stringMember(*item, "name") : nullptr;
        const auto* body = item ? store::stringMember(*item, "body") : nullptr;
        if (itemId && name && body && *itemId == id) {
            return object{{"id", id}, {"name", *name}, {"body", *body}};
        }
    }
    return nullptr;
}

} // namespace

void registerJournalMethods(MethodTable& table) {
    // Each table.add registers one name with its argument summary. A name already registered makes
    // add throw, and methodTable builds this table only once.
    table.add("journal.list",
              "{query?, day?, from?, to?, mood?, tag?, archived?, onThisDay?, offset?, limit?}",
              listEntries);
    table.add("journal.ids", "{query?, day?, from?, to?, mood?, tag?, archived?, onThisDay?}",
              entryIds);
    table.add("journal.tags", "{}", [](Session& session, const Args&) -> value {
        return textList(views::journalTags(session.state()));
    });
    table.add("journal.days", "{from, to}", entryDays);
    table.add("journal.calendar", "{month}", [](Session& session, const Args& args) -> value {
        array days;
        for (const auto& day : views::monthCalendar(session.state(), textArg(args, "month"))) {
            days.emplace_back(
                object{{"date", day.date}, {"inMonth", day.inMonth}, {"entries", day.entries}});
        }
        return days;
    });
    table.add("journal.summary", "{anchor, period, limit?}", periodSummary);
    table.add("journal.entry", "{id (or note slug)}", openEntry);
    table.add("journal.newEntry", "{date, mode?, title?, reviewStart?, reviewEnd?}", newEntry);
    table.add("journal.review", "{anchor, period, today}", reviewPlan);
    table.add("journal.modes", "{}", [](Session&, const Args&) -> value {
        array list;
        for (const auto& mode : views::reflectionModes()) {
            list.emplace_back(object{
                {"id", mode.id}, {"label", mode.label}, {"questions", textList(mode.questions)}});
        }
        return list;
    });
    table.add("journal.questions", "{details}", [](Session&, const Args& args) -> value {
        return questionsJson(objectArg(args, "details"));
    });
    table.add("journal.withPrompts", "{details}", [](Session&, const Args& args) -> value {
        return detailsWithQuestions(views::withPrompts(objectArg(args, "details")));
    });
    table.add("journal.switchMode", "{details, mode}", [](Session&, const Args& args) -> value {
        return detailsWithQuestions(
            views::switchMode(objectArg(args, "details"), textArg(args, "mode")));
    });
    table.add("journal.replaceQuestion", "{details, slot}",
              [](Session&, const Args& args) -> value {
                  return detailsWithQuestions(views::replaceQuestion(objectArg(args, "details"),
                                                                     int(numberArg(args, "slot"))));
              });
    table.add("journal.applyQuestions", "{details, questions}",
              [](Session&, const Args& args) -> value {
                  return detailsWithQuestions(views::applyQuestions(objectArg(args, "details"),
                                                                    textsArg(args, "questions")));
              });
    table.add("journal.promptSets", "{}", promptSets);
    table.add("journal.template", "{id}", templateOf);
    table.add(
        "journal.promptSetBody", "{name, questions}", [](Session&, const Args& args) -> value {
            // promptSetBody turns the name and question list into a text, which is answered as a
            // JSON string.
            return value(views::promptSetBody(textArg(args, "name"), textsArg(args, "questions")));
        });
    table.add("journal.exportText", "{ids}", [](Session& session, const Args& args) -> value {
        // Both exports take a list of ids (textsArg refuses anything else) and answer with a
        // single JSON string.
        return value(views::readableExport(*session.state(), textsArg(args, "ids")));
    });
    table.add("journal.exportCsv", "{ids}", [](Session& session, const Args& args) -> value {
        return value(views::csvExport(*session.state(), textsArg(args, "ids")));
    });
}

} // namespace wenlo::api
