/*
 * Reads journal records into JournalEntry values and answers the journal's list, tag, calendar and
 * period questions from the state's journal entries. readEntry extracts the title, details, date,
 * archive flag and deduplicated tags once per record. listEntries filters those entries by archive
 * state, query terms against the shared search text, dates, mood, tag and on-this-day, keeping
 * journal order. The calendar and period views count entries per day, and periodSummary reuses
 * listEntries with a date range. Dates are compared as plain strings, so ranges and on-this-day
 * only work for ten-character year-month-day text.
 */
#include "views/journal_entries.hpp"

#include "engine/op_error.hpp"
#include "store/details.hpp"
#include "store/names.hpp"
#include "text/dates.hpp"
#include "text/text_services.hpp"
#include "text/utf8.hpp"
#include "text/words.hpp"
#include "views/journal_index.hpp"

#include <algorithm>
#include <set>

namespace wenlo::views {
namespace {

// The order moods are listed in before the count sort; "Unspecified" never appears, because
// periodSummary does not count it.
const std::vector<std::string> kMoods = {"Unspecified", "Bright", "Calm",
                                         "Mixed",       "Low",    "Difficult"};

std::string detail(const json::object& details, std::string_view key) {
    const auto* value = store::stringMember(details, key);
    return value ? std::string(*value) : std::string();
}

std::string lower(std::string_view text) {
    return text::lowerCase(text);
}

// Only ASCII blanks, tabs and line breaks are trimmed; an all-blank text gives an empty string.
std::string trim(std::string_view text) {
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) {
        return "";
    }
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(start, end - start + 1));
}

// Splits the normalised query at each space and skips empty pieces, so no term is ever empty.
std::vector<std::string> queryTerms(std::string_view query) {
    std::vector<std::string> terms;
    std::string normalized = store::normalizeName(query);
    std::size_t start = 0;
    while (start < normalized.size()) {
        std::size_t end = normalized.find(' ', start);
        if (end == std::string::npos) {
            end = normalized.size();
        }
        if (end > start) {
            terms.push_back(normalized.substr(start, end - start));
        }
        start = end + 1;
    }
    return terms;
}

// The length of the image starting at `at`, 0 when none does: "![alt](address)" when `pattern`
// is the inline form, "![[attachment]]" when it is the embed form.
enum class Image { Inline, Embed };
// Returns the length from `at` through the closing bracket or parenthesis. For "![x](y)", close is
// 2, the "](" check passes, end is 6, and the length is 7. For "![[a]]", close is 4 and "]]" gives
// 6. The first ']' ends the alt text, so alt text cannot hold ']'.
std::size_t imageAt(std::string_view text, std::size_t at, Image pattern) {
    std::string_view opening = pattern == Image::Inline ? "![" : "![[";
    if (text.substr(at, opening.size()) != opening) {
        return 0;
    }
    std::size_t close = text.find(']', at + opening.size());
    if (close == std::string_view::npos) {
        return 0;
    }
    if (pattern == Image::Embed) {
        return text.substr(close, 2) == "]]" ? close + 2 - at : 0;
    }
    if (text.substr(close, 2) != "](") {
        return 0;
    }
    std::size_t end = text.find(')', close + 2);
    return end == std::string_view::npos ? 0 : end + 1 - at;
}

// The text without the images of one form, each removed where it starts, left to right.
std::string withoutImages(std::string_view text, Image pattern) {
    std::string kept;
    std::size_t from = 0;
    // After a match the search resumes past the image; otherwise it moves one character on, so in
    // "!![x](y)" the second '!' is still tried.
    for (std::size_t at = text.find('!'); at != std::string_view::npos; at = text.find('!', at)) {
        if (std::size_t length = imageAt(text, at, pattern)) {
            kept.append(text.substr(from, at - from));
            at += length;
            from = at;
        } else {
            at += 1;
        }
    }
    kept.append(text.substr(from));
    return kept;
}

bool isReview(const JournalEntry& entry) {
    std::string mode = detail(entry.details, "checkInMode");
    return mode == "weekly" || mode == "monthly";
}

// The highest count comes first, and equal counts are ordered by their collated labels.
void sortCounts(std::vector<Count>& counts) {
    std::stable_sort(counts.begin(), counts.end(), [](const Count& a, const Count& b) {
        if (a.count != b.count) {
            return a.count > b.count;
        }
        return text::services().collate(a.label, b.label) < 0;
    });
}

} // namespace

JournalEntry readEntry(const store::RecordPtr& record) {
    JournalEntry entry;
    entry.record = record;
    entry.title = store::noteTitle(*record);
    entry.details = store::readDetails(*record, "journal");
    entry.date = detail(entry.details, "date");
    entry.created = std::string(record->text("created"));
    const auto* archived = record->get("archived");
    // Any archived value other than null counts as archived, including false or an empty string.
    entry.archived = archived && !archived->is_null();
    entry.tags = entryTags(detail(entry.details, "tags"));
    for (const auto& tag : entry.tags) {
        entry.tagKeys.push_back(lower(tag));
    }
    return entry;
}

// Tags are split at commas and trimmed. A repeated tag, case ignored, keeps the first one's
// position but takes the last spelling, so "work, Work" gives ["Work"]. The loop runs up to and
// including the end, so a trailing comma only adds an empty piece, which is skipped.
std::vector<std::string> entryTags(std::string_view tagsText) {
    std::vector<std::string> tags;
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start <= tagsText.size()) {
        std::size_t comma = tagsText.find(',', start);
        if (comma == std::string_view::npos) {
            comma = tagsText.size();
        }
        std::string tag = trim(tagsText.substr(start, comma - start));
        if (!tag.empty()) {
            std::string key = lower(tag);
            auto found = std::find(keys.begin(), keys.end(), key);
            if (found == keys.end()) {
                keys.push_back(key);
                tags.push_back(tag);
            } else {
                tags[std::size_t(found - keys.begin())] = tag;
            }
        }
        start = comma + 1;
    }
    return tags;
}

std::string entrySnippet(std::string_view text, std::string_view title) {
    std::string joined;
    std::size_t start = 0;
    bool first = true;
    std::string heading = "# " + std::string(title);
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Only a first line exactly equal to "# " plus the title is dropped. Every kept line, even
        // an empty one, is followed by a blank, so line breaks become blanks.
        if (!(first && line == heading)) {
            joined.append(line);
            joined += ' ';
        }
        first = false;
        start = end + 1;
    }
    // Images are removed before the markdown marks below are stripped, while their brackets still
    // match the patterns.
    joined = withoutImages(withoutImages(joined, Image::Inline), Image::Embed);
    std::string plain;
    for (char c : joined) {
        // Every #, *, >, backtick, _, [ and ] is dropped wherever it appears. Blanks are then
        // collapsed and the result cut to 180 code points, so a multibyte character is not split.
        if (std::string_view("#*>`_[]").find(c) == std::string_view::npos) {
            plain += c;
        }
    }
    return text::firstCodePoints(store::collapseSpace(plain), 180);
}

std::string entrySearchText(const JournalEntry& entry, std::string_view normalBody) {
    std::string head = entry.title + "\n";
    if (const auto* aliases = entry.record->get("aliases"); aliases && aliases->is_array()) {
        for (const auto& alias : aliases->get_array()) {
            if (alias.is_string()) {
                head += std::string(alias.get_string()) + "\n";
            }
        }
    }
    std::string tail;
    const auto* body = entry.record->object("body");
    const auto* properties = body ? store::arrayMember(*body, "properties") : nullptr;
    if (properties) {
        for (const auto& property : *properties) {
            const auto* object = property.if_object();
            if (!object) {
                continue;
            }
            const auto* name = store::stringMember(*object, "name");
            const auto* value = store::member(*object, "value");
            // A missing value gives empty text, a string is used as is, and any other value is
            // written as JSON, so the number 3 becomes "3".
            std::string valueText = !value               ? ""
                                    : value->is_string() ? std::string(value->get_string())
                                                         : store::toJson(*value);
            tail += (name ? std::string(*name) : "") + " " + valueText + "\n";
            const auto* type = store::stringMember(*object, "type");
            // A text property named tags, in any case, also adds each of its tags again prefixed
            // with '#'.
            if (name && lower(*name) == "tags" && type && *type == "text") {
                for (const auto& tag : entryTags(valueText)) {
                    tail += "#" + tag + "\n";
                }
            }
        }
    }
    // Normalising collapses the line breaks between the parts into blanks; the body comes
    // normalised already, so that its text is normalised once for every search.
    std::string text;
    for (const std::string& part :
         {store::normalizeName(head), std::string(normalBody), store::normalizeName(tail)}) {
        if (!part.empty()) {
            text += text.empty() ? "" : " ";
            text += part;
        }
    }
    return text;
}

std::vector<EntryPtr> listEntries(const store::StatePtr& state, const JournalFilter& filter) {
    std::vector<std::string> terms = queryTerms(filter.query);
    std::optional<std::string> onThisDayMonth;
    if (filter.onThisDay) {
        // onThisDay must be a full day; dropping its first four characters, the year, leaves
        // "-MM-DD" to match against other years.
        onThisDayMonth = filter.onThisDay->substr(4); // "-MM-DD"
    }
    std::optional<std::string> tagKey;
    if (filter.tag) {
        tagKey = lower(trim(*filter.tag));
    }
    std::vector<EntryPtr> found;
    for (const auto& each : journalEntries(state)) {
        const JournalEntry& entry = *each;
        // Archived entries appear only when the filter asks for archived ones, and then only
        // archived entries appear.
        if (entry.archived != filter.archived) {
            continue;
        }
        if (!terms.empty()) {
            // Each term must be a substring of the entry's normalised search text; no gram filter
            // is used here, unlike holdsTerms.
            std::shared_ptr<const std::string> haystack = searchTextOf(*state, entry);
            bool all = std::all_of(terms.begin(), terms.end(), [&](const std::string& term) {
                return haystack->find(term) != std::string::npos;
            });
            if (!all) {
                continue;
            }
        }
        if (filter.day && entry.date != *filter.day) {
            continue;
        }
        if (filter.from && entry.date < *filter.from) {
            continue;
        }
        if (filter.to && entry.date > *filter.to) {
            continue;
        }
        if (filter.mood && detail(entry.details, "mood") != *filter.mood) {
            continue;
        }
        if (tagKey && std::find(entry.tagKeys.begin(), entry.tagKeys.end(), *tagKey) ==
                          entry.tagKeys.end()) {
            continue;
        }
        // On this day keeps only strictly earlier ten-character dates whose "-MM-DD" part equals
        // the given day's.
        if (onThisDayMonth && !(entry.date < *filter.onThisDay && entry.date.size() == 10 &&
                                entry.date.substr(4) == *onThisDayMonth)) {
            continue;
        }
        found.push_back(each);
    }
    return found;
}

std::vector<std::string> journalTags(const store::StatePtr& state) {
    std::vector<std::string> tags;
    std::set<std::string> seen;
    for (const auto& entry : journalEntries(state)) {
        if (entry->archived) {
            continue;
        }
        for (std::size_t i = 0; i < entry->tags.size(); ++i) {
            // Walking entries in journal order, the first spelling met for each lower-case key is
            // the one kept.
            if (seen.insert(entry->tagKeys[i]).second) {
                tags.push_back(entry->tags[i]);
            }
        }
    }
    std::sort(tags.begin(), tags.end(), [](const std::string& a, const std::string& b) {
        return text::services().collate(a, b) < 0;
    });
    return tags;
}

std::map<std::string, int> entryDays(const store::StatePtr& state, std::string_view from,
                                     std::string_view to) {
    std::map<std::string, int> days;
    for (const auto& entry : journalEntries(state)) {
        // Both bounds are inclusive and compared as strings.
        if (!entry->archived && entry->date >= from && entry->date <= to) {
            ++days[entry->date];
        }
    }
    return days;
}

std::vector<CalendarDay> monthCalendar(const store::StatePtr& state, std::string_view month) {
    // Only the first seven characters are used, so any text that begins with a valid year and
    // month is accepted.
    std::string first = std::string(month.substr(0, 7)) + "-01";
    if (!text::isValidDay(first)) {
        throw engine::invalid("Choose a valid month", "month");
    }
    std::string start = *text::weekStart(first);
    // The grid always spans 42 days, six full weeks from the week start of the month's first day.
    // inMonth compares the year-month prefix.
    std::string last = *text::addDays(start, 41);
    std::map<std::string, int> days = entryDays(state, start, last);
    std::vector<CalendarDay> calendar;
    for (int offset = 0; offset < 42; ++offset) {
        std::string date = *text::addDays(start, offset);
        auto found = days.find(date);
        calendar.push_back({date, date.substr(0, 7) == first.substr(0, 7),
                            found == days.end() ? 0 : found->second});
    }
    return calendar;
}

std::pair<std::string, std::string> periodRange(std::string_view anchor, std::string_view period) {
    if (!text::isValidDay(anchor)) {
        throw engine::invalid("Choose a valid date", "anchor");
    }
    if (period == "week") {
        std::string start = *text::weekStart(anchor);
        return {start, *text::addDays(start, 6)};
    }
    if (period == "month") {
        std::string start = *text::monthStart(anchor);
        // The month's end is the day before the first day of the next month.
        return {start, *text::addDays(*text::addMonths(start, 1), -1)};
    }
    // Any period other than "week" or "month" is refused.
    throw engine::invalid("Choose a week or a month", "period");
}

PeriodSummary periodSummary(const store::StatePtr& state, std::string_view anchor,
                            std::string_view period) {
    PeriodSummary summary;
    std::tie(summary.start, summary.end) = periodRange(anchor, period);
    JournalFilter filter;
    filter.from = summary.start;
    filter.to = summary.end;
    std::set<std::string> days;
    std::map<std::string, int> moodCounts;
    std::vector<Count> tags;
    std::vector<std::string> tagKeys; // tags[i] in lower case
    for (const auto& entry : listEntries(state, filter)) {
        // Weekly and monthly check-ins are left out of the day count, the mood and tag counts, and
        // the entry list.
        if (isReview(*entry)) {
            continue;
        }
        days.insert(entry->date);
        std::string mood = detail(entry->details, "mood");
        // Empty and "Unspecified" moods are not counted.
        if (!mood.empty() && mood != "Unspecified") {
            ++moodCounts[mood];
        }
        for (std::size_t i = 0; i < entry->tags.size(); ++i) {
            // A linear search over the lower-case keys groups the spellings of one tag. The label
            // is the spelling of the first entry that used the key.
            auto found = std::find(tagKeys.begin(), tagKeys.end(), entry->tagKeys[i]);
            if (found == tagKeys.end()) {
                tags.push_back({entry->tags[i], 1});
                tagKeys.push_back(entry->tagKeys[i]);
            } else {
                ++tags[std::size_t(found - tagKeys.begin())].count;
            }
        }
        summary.entries.push_back(entry);
    }
    summary.days = int(days.size());
    // Moods are gathered in kMoods order and then stable-sorted by count, so ties keep that order.
    // A mood not in kMoods is counted but never shown.
    for (const auto& mood : kMoods) {
        if (auto found = moodCounts.find(mood); found != moodCounts.end()) {
            summary.moods.push_back({mood, found->second});
        }
    }
    std::stable_sort(summary.moods.begin(), summary.moods.end(),
                     [](const Count& a, const Count& b) { return a.count > b.count; });
    sortCounts(tags);
    summary.tags = std::move(tags);
    return summary;
}

// The titles of all entries, archived ones too, are taken. The answer is the first free one of
// title, "title · 2", "title · 3" and so on.
std::string freeEntryTitle(const store::StatePtr& state, const std::string& title) {
    std::set<std::string> taken;
    for (const auto& entry : journalEntries(state)) {
        taken.insert(entry->title);
    }
    std::string candidate = title;
    for (int number = 2; taken.count(candidate); ++number) {
        candidate = title + " · " + std::to_string(number);
    }
    return candidate;
}

} // namespace wenlo::views
