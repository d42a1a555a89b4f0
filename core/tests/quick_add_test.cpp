/*
 * Tests parseQuick, which reads one line of quick-add text into a QuickParse: a kind, a title with
 * the recognised phrases taken out, a day, time and duration, a reminder, deadline and repeat, a
 * context from a tag, people from mentions, one chip per recognised span, and sometimes an offer
 * to link a known person's bare name. FakeDirectory answers the tag, handle and person lookups
 * from fixed maps, and parse() pins today to a Wednesday so that relative days resolve the same
 * way on every run. acceptSuggestion and unparse are tested as the next steps: they rewrite the
 * text from a suggestion or a chip.
 */
#include "text/quick_add.hpp"

#include <gtest/gtest.h>

#include <map>

namespace wenlo::text {
namespace {

// Wednesday 4 March 2026.
constexpr std::string_view wednesday = "2026-03-04";

// A small store: two projects, one place, two people and an organisation.
class FakeDirectory : public QuickAddDirectory {
public:
    // Exact-key lookup. The parser lowercases tags itself: "#Roses" yields a chip value of
    // "roses".
    std::optional<std::string> tagOwner(std::string_view tag) const override {
        return find(tags_, tag);
    }
    std::optional<std::string> handleOwner(std::string_view handle) const override {
        return find(handles_, handle);
    }
    // Matches plain-name spellings and the handle itself. The handle in the result is what a
    // suggestion inserts after "@", as "@alexm" in ReadsAFullPhrase shows.
    std::optional<Person> personNamed(std::string_view word) const override {
        if (word == "Alex" || word == "alex" || word == "alexm") {
            return Person{"person:alex", "Alex", "alexm"};
        }
        if (word == "Zala" || word == "Žala") {
            return Person{"person:zala", "Zala", "zala"};
        }
        return std::nullopt;
    }

private:
    // std::less<> makes the maps transparent, so a string_view key is looked up without building a
    // std::string.
    static std::optional<std::string>
    find(const std::map<std::string, std::string, std::less<>>& map, std::string_view key) {
        const auto found = map.find(key);
        return found == map.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    std::map<std::string, std::string, std::less<>> tags_ = {
        {"home", "place:home"}, {"work", "project:work"}, {"garden", "project:garden"}};
    std::map<std::string, std::string, std::less<>> handles_ = {
        {"alexm", "person:alex"}, {"zala", "person:zala"}, {"acme", "org:acme"}};
};

// One const instance; parse passes its address to every call.
const FakeDirectory directory;

// Defaults today to the fixed Wednesday, so "fri" means 2026-03-06 unless a case passes another
// date.
QuickParse parse(std::string_view text, std::string_view today = wednesday) {
    return parseQuick(text, today, &directory);
}

// Kinds come out in chip order, and the tests expect that order to follow the text.
std::vector<std::string> chipKinds(const QuickParse& result) {
    std::vector<std::string> kinds;
    for (const QuickChip& chip : result.chips) {
        kinds.push_back(chip.kind);
    }
    return kinds;
}

// Trace: "fri" from Wednesday 2026-03-04 gives 2026-03-06. A time with no duration gives 30.
// "remind 1h" becomes an offset of -60 minutes with no absolute time. "Alex" at bytes 5 to 9 is an
// unlinked known person, so a suggestion offers to replace those bytes with "@alexm".
TEST(ParseQuick, ReadsAFullPhrase) {
    const std::string text = "Call Alex #home fri 17:00 remind 1h";
    const QuickParse result = parse(text);
    EXPECT_EQ(result.kind, "todo");
    EXPECT_EQ(result.title, "Call Alex");
    EXPECT_EQ(result.context, "place:home");
    EXPECT_EQ(result.day, "2026-03-06");
    EXPECT_EQ(result.time, "17:00");
    EXPECT_EQ(result.duration, 30);
    ASSERT_TRUE(result.reminder);
    EXPECT_EQ(result.reminder->offset, -60);
    EXPECT_EQ(result.reminder->at, std::nullopt);
    EXPECT_EQ(chipKinds(result), (std::vector<std::string>{"context", "day", "time", "reminder"}));
    // Each chip's [start, end) byte range must cut its raw text out of the input.
    for (const QuickChip& chip : result.chips) {
        EXPECT_EQ(text.substr(chip.start, chip.end - chip.start), chip.raw);
    }
    EXPECT_EQ(result.chips.back().raw, "remind 1h");
    // A reminder chip holds the offset as a long long in its variant value.
    EXPECT_EQ(std::get<long long>(result.chips.back().value), -60);
    // Alex is a known person: linking is offered for the word.
    ASSERT_TRUE(result.suggestion);
    EXPECT_EQ(result.suggestion->id, "person:alex");
    EXPECT_EQ(result.suggestion->label, "Link @Alex?");
    EXPECT_EQ(result.suggestion->insert, "@alexm");
    EXPECT_EQ(result.suggestion->start, 5u);
    EXPECT_EQ(result.suggestion->end, 9u);
    EXPECT_EQ(acceptSuggestion(text, *result.suggestion), "Call @alexm #home fri 17:00 remind 1h");
}

// Notable cases. "fri" read on a Friday gives the next week's Friday. "1. 11." is day then month
// in the current year, but "1. 2." has already passed, so it moves to 2027. "next week" is the
// Monday, 2026-03-09. "za 2 ur" sets 120 minutes while "za 2 uri" stays in the title. "1,5 h"
// reads the decimal comma as 90 minutes. "9.30" is not read as a time here. Only the first time
// and the first day are read. "yesterday" and "31. 2." stay text. Removing "tomorrow" also removes
// the space before the final dot.
TEST(ParseQuick, ReadsDaysTimesAndAmounts) {
    const struct {
        const char* text;
        std::string_view today;
        const char* title;
        std::optional<std::string> day;
        std::optional<std::string> time;
        std::optional<long long> duration;
    } cases[] = {
        {"tomorrow 9:00 dentist", wednesday, "dentist", "2026-03-05", "09:00", 30},
        {"fri", wednesday, "", "2026-03-06", std::nullopt, std::nullopt},
        {"fri", "2026-03-06", "", "2026-03-13", std::nullopt, std::nullopt},
        {"pay rent 1. 11.", wednesday, "pay rent", "2026-11-01", std::nullopt, std::nullopt},
        {"pay rent 1. 2.", wednesday, "pay rent", "2027-02-01", std::nullopt, std::nullopt},
        {"trip 1. 11. 2027 packing", wednesday, "trip packing", "2027-11-01", std::nullopt,
         std::nullopt},
        {"review next week", wednesday, "review", "2026-03-09", std::nullopt, std::nullopt},
        {"Sestanek jutri ob 10:00 za 2 uri", wednesday, "Sestanek ob za 2 uri", "2026-03-05",
         "10:00", 30},
        {"Sestanek jutri 10:00 za 2 ur", wednesday, "Sestanek", "2026-03-05", "10:00", 120},
        {"run for 1,5 h", wednesday, "run", std::nullopt, std::nullopt, 90},
        {"9.30 standup", wednesday, "9.30 standup", std::nullopt, std::nullopt, std::nullopt},
        {"9:30 standup", wednesday, "standup", "2026-03-04", "09:30", 30},
        {"9:30 standup 10:00", wednesday, "standup 10:00", "2026-03-04", "09:30", 30},
        {"yesterday call", wednesday, "yesterday call", std::nullopt, std::nullopt, std::nullopt},
        {"call mum fri sat", wednesday, "call mum sat", "2026-03-06", std::nullopt, std::nullopt},
        {"31. 2. party", wednesday, "31. 2. party", std::nullopt, std::nullopt, std::nullopt},
        {"buy milk tomorrow .", wednesday, "buy milk.", "2026-03-05", std::nullopt, std::nullopt},
        {"", wednesday, "", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const QuickParse result = parse(c.text, c.today);
        EXPECT_EQ(result.title, c.title) << c.text;
        EXPECT_EQ(result.day, c.day) << c.text;
        EXPECT_EQ(result.time, c.time) << c.text;
        EXPECT_EQ(result.duration, c.duration) << c.text;
    }
}

// Reminders either set an absolute time or an offset in minutes. "at 8.30" accepts the dot form
// and lands on today, or on Friday when "fri" follows. "17h" gives -1020 (17 × 60), "2 hours
// before" gives -120 and "1 d prej" gives -1440. Incomplete phrases stay in the title and set
// nothing.
TEST(ParseQuick, ReadsReminders) {
    const struct {
        const char* text;
        std::optional<std::string> at;
        std::optional<long long> offset;
        const char* title;
    } cases[] = {
        {"water plants remind at 8.30", "2026-03-04T08:30:00", std::nullopt, "water plants"},
        {"opomni ob 8:30 fri zalij", "2026-03-06T08:30:00", std::nullopt, "zalij"},
        {"\xE2\x8F\xB0 20m tea", std::nullopt, -20, "tea"},
        {"call remind 17h", std::nullopt, -1020, "call"},
        {"call remind 2 hours before", std::nullopt, -120, "call"},
        {"klic opomni 1 d prej", std::nullopt, -1440, "klic"},
        {"remind me later", std::nullopt, std::nullopt, "remind me later"},
        {"remind at", std::nullopt, std::nullopt, "remind at"},
        {"remind", std::nullopt, std::nullopt, "remind"},
    };
    for (const auto& c : cases) {
        const QuickParse result = parse(c.text);
        EXPECT_EQ(result.title, c.title) << c.text;
        // A reminder is expected exactly when the case gives either an absolute time or an offset.
        EXPECT_EQ(result.reminder.has_value(), c.at || c.offset) << c.text;
        if (result.reminder) {
            EXPECT_EQ(result.reminder->at, c.at) << c.text;
            EXPECT_EQ(result.reminder->offset, c.offset) << c.text;
        }
    }
}

// "due fri" sets the deadline, not the day, and "every week" sets weekly; each makes its own chip.
// The repeat table shows other spellings that are accepted, while "every now" sets nothing. "due
// someday" has no date, so the whole phrase stays in the title.
TEST(ParseQuick, ReadsDeadlinesAndRepeats) {
    const QuickParse report = parse("report due fri every week");
    EXPECT_EQ(report.title, "report");
    EXPECT_EQ(report.deadline, "2026-03-06");
    EXPECT_EQ(report.day, std::nullopt);
    EXPECT_EQ(report.repeat, "weekly");
    EXPECT_EQ(chipKinds(report), (std::vector<std::string>{"deadline", "repeat"}));

    const struct {
        const char* text;
        std::optional<std::string> repeat;
    } repeats[] = {
        {"vsak dan", "daily"},      {"every daily", "daily"},  {"vsako leto", "yearly"},
        {"every month", "monthly"}, {"vsaki teden", "weekly"}, {"every now", std::nullopt},
    };
    for (const auto& c : repeats) {
        EXPECT_EQ(parse(c.text).repeat, c.repeat) << c.text;
    }
    EXPECT_EQ(parse("rok 1. 11. oddaja").deadline, "2026-11-01");
    EXPECT_EQ(parse("due someday").title, "due someday");
}

// Only the first known tag becomes the context; a second known tag stays in the title. An unknown
// tag stays in the title and gets an "unknown-tag" chip, and the known "#garden!" is removed with
// its trailing "!". Mentions stay in the title. People are listed once each, unknown handles are
// dropped, and "#1" makes no chip. There are two person chips for the three mentions that match.
TEST(ParseQuick, ReadsTagsAndMentions) {
    const QuickParse two = parse("Call #home #work");
    EXPECT_EQ(two.context, "place:home");
    EXPECT_EQ(two.title, "Call #work");

    const QuickParse unknown = parse("Plant #Roses, then #garden!");
    EXPECT_EQ(unknown.context, "project:garden");
    EXPECT_EQ(unknown.title, "Plant #Roses, then");
    ASSERT_EQ(unknown.chips.size(), 2u);
    EXPECT_EQ(unknown.chips[0].kind, "unknown-tag");
    EXPECT_EQ(std::get<std::string>(unknown.chips[0].value), "roses");

    const QuickParse people = parse("Lunch with @Zala and @acme, @zala @nobody #1");
    EXPECT_EQ(people.people, (std::vector<std::string>{"person:zala", "org:acme"}));
    EXPECT_EQ(people.title, "Lunch with @Zala and @acme, @zala @nobody #1");
    EXPECT_EQ(chipKinds(people), (std::vector<std::string>{"person", "person"}));
    // Zala is already linked: no suggestion for her; none for the others either.
    EXPECT_EQ(parse("Zala @zala").suggestion.has_value(), false);
}

// A leading "NOTE:", after spaces, makes the kind note. Everything after it stays in the title,
// and only mentions are read, so no context or day is set and no link is suggested.
TEST(ParseQuick, NotesKeepEverythingButMentions) {
    const std::string text = "  NOTE:  Met @alexm #home tomorrow 9:00";
    const QuickParse note = parse(text);
    EXPECT_EQ(note.kind, "note");
    EXPECT_EQ(note.title, "Met @alexm #home tomorrow 9:00");
    EXPECT_EQ(note.people, (std::vector<std::string>{"person:alex"}));
    EXPECT_EQ(note.context, std::nullopt);
    EXPECT_EQ(note.day, std::nullopt);
    ASSERT_EQ(note.chips.size(), 1u);
    EXPECT_EQ(text.substr(note.chips[0].start, note.chips[0].end - note.chips[0].start), "@alexm");
    EXPECT_EQ(note.suggestion.has_value(), false);
}

TEST(ParseQuick, SuggestsOnlyWithAStore) {
    // With no directory, the tag cannot be resolved and no name can be matched: the text is
    // unchanged, one unknown-tag chip remains, and there is no suggestion.
    const QuickParse result = parseQuick("Call Alex #home", wednesday, nullptr);
    EXPECT_EQ(result.title, "Call Alex #home");
    EXPECT_EQ(chipKinds(result), (std::vector<std::string>{"unknown-tag"}));
    EXPECT_EQ(result.suggestion.has_value(), false);
    // The word loses its trailing punctuation before it is matched.
    const QuickParse punctuated = parse("ask Žala, please");
    ASSERT_TRUE(punctuated.suggestion);
    EXPECT_EQ(punctuated.suggestion->word, "Žala");
    EXPECT_EQ(acceptSuggestion("ask Žala, please", *punctuated.suggestion), "ask @zala, please");
}

// unparse wraps a chip's raw text in double quotes. Parsing that text again keeps the quoted words
// in the title, while the remaining time still sets a day. A chip whose end lies past the text
// gives nullopt.
TEST(ParseQuick, UnparsedChipsStayInTheTitle) {
    const std::string text = "buy milk next week 17:00";
    const QuickParse first = parse(text);
    ASSERT_EQ(chipKinds(first), (std::vector<std::string>{"day", "time"}));
    const std::optional<std::string> unparsed = unparse(text, first.chips[0]);
    EXPECT_EQ(unparsed, "buy milk \"next week\" 17:00");
    const QuickParse second = parse(*unparsed);
    EXPECT_EQ(second.title, "buy milk \"next week\"");
    EXPECT_EQ(second.day, "2026-03-04"); // the time alone puts it on today
    QuickChip outside = first.chips[0];
    outside.end = text.size() + 1;
    EXPECT_EQ(unparse(text, outside), std::nullopt);
}

} // namespace
} // namespace wenlo::text
