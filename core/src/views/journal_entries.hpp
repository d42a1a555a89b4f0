#pragma once
// The journal's reading of the store: which notes are entries, their date, tags and snippet, the
// filtered timeline, the calendar's days, the period summary of the review, and entry titles.

#include "store/json.hpp"
#include "store/store_state.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wenlo::views {

namespace json = boost::json;

// One journal entry as the journal reads it.
struct JournalEntry {
    store::RecordPtr record;
    std::string title;    // the note title
    json::object details; // the stored details, or the defaults dated the creation day
    std::string date;     // the details' `date`
    std::string created;
    bool archived = false;
    std::vector<std::string> tags;    // `entryTags` of the details' `tags`
    std::vector<std::string> tagKeys; // the same tags in lower case
};
using EntryPtr = std::shared_ptr<const JournalEntry>;

// A note of the store (an item with a body) read as a journal entry. Every entry of a state, read
// once per record version, is `journalEntries` (journal_index.hpp).
JournalEntry readEntry(const store::RecordPtr& record);

// The tags text split at commas, trimmed, empties dropped, duplicates merged ignoring case: the
// first occurrence keeps its place, the last spelling is kept.
std::vector<std::string> entryTags(std::string_view tagsText);

// The first 180 characters of the text as plain words, without its leading "# <title>" line.
std::string entrySnippet(std::string_view text, std::string_view title);

// What a journal search looks in, normalised: title, aliases, the entry's text (given normalised),
// and one line per note property ("<name> <value>"); a text property named "tags" also adds each
// part as "#part".
std::string entrySearchText(const JournalEntry& entry, std::string_view normalBody);

struct JournalFilter {
    std::string query;
    std::optional<std::string> day;
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::optional<std::string> mood;
    std::optional<std::string> tag;
    bool archived = false;
    std::optional<std::string> onThisDay; // entries of earlier years on this month and day
};

// The entries matching the filter, newest entry date first, then newest creation, then id.
std::vector<EntryPtr> listEntries(const store::StatePtr& state, const JournalFilter& filter);

// Every tag of the non-archived entries, once each ignoring case, sorted.
std::vector<std::string> journalTags(const store::StatePtr& state);

// The number of non-archived entries per entry date within [from, to].
std::map<std::string, int> entryDays(const store::StatePtr& state, std::string_view from,
                                     std::string_view to);

// The month calendar: six weeks from the Monday on or before the first of the month.
struct CalendarDay {
    std::string date;
    bool inMonth = false;
    int entries = 0; // non-archived entries of that date
};
// `month` is "YYYY-MM" or a day of the month; `invalid` otherwise.
std::vector<CalendarDay> monthCalendar(const store::StatePtr& state, std::string_view month);

struct Count {
    std::string label;
    int count = 0;
};

struct PeriodSummary {
    std::string start;
    std::string end;
    std::vector<EntryPtr> entries; // non-archived, reviews left out, newest first
    int days = 0;
    std::vector<Count> moods;
    std::vector<Count> tags;
};

// The week (Monday to Sunday) or month around an anchor day; `invalid` for another period or a
// bad day.
std::pair<std::string, std::string> periodRange(std::string_view anchor, std::string_view period);
PeriodSummary periodSummary(const store::StatePtr& state, std::string_view anchor,
                            std::string_view period);

// The title itself when no entry has it yet, else the first free of "<title> · 2", " · 3", ….
std::string freeEntryTitle(const store::StatePtr& state, const std::string& title);

} // namespace wenlo::views
