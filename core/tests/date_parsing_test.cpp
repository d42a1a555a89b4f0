/*
 * Checks the free-text date readers against one reference day, Wednesday 4 March 2026, so every
 * expected date can be counted by hand. parseDay and parseMonth take a phrase and the reference
 * day, and parseDay can take a third day that sets which year is chosen. parseTime and parseHours
 * take text alone, and parseAmountOfTime takes a word plus the word after it. quickAddDay works on
 * splitWords tokens and reports how many leading words it used.
 */
#include "text/date_parsing.hpp"

#include <gtest/gtest.h>

namespace wenlo::text {
namespace {

using Text = std::optional<std::string>;

// Wednesday 4 March 2026.
constexpr std::string_view wednesday = "2026-03-04";

// Relative words ignore case and padding and accept short forms such as tod and tmr. A weekday
// word lands after today, never on it, so fri on Friday the 6th gives the 13th. Offsets count from
// today, so +2 W is 4 + 14 = 18, but a space after the sign or an offset as large as +1000d yields
// nothing. A day and month without a year take the first such date not before today, so 1. 2.
// becomes 2027 while 4. 3. stays today.
TEST(ParseDay, ReadsEnglishAndSlovenianPhrases) {
    const struct {
        const char* phrase;
        std::string_view today;
        Text day;
    } cases[] = {
        {"today", wednesday, "2026-03-04"},
        {"  Danes ", wednesday, "2026-03-04"},
        {"tod", wednesday, "2026-03-04"},
        {"TOMORROW", wednesday, "2026-03-05"},
        {"jutri", wednesday, "2026-03-05"},
        {"tmr", wednesday, "2026-03-05"},
        {"yesterday", wednesday, "2026-03-03"},
        {"v\xC4\x8D"
         "eraj",
         wednesday, "2026-03-03"},
        {"next week", wednesday, "2026-03-09"},
        {"next   week", "2026-03-08", "2026-03-09"}, // Sunday: the week that starts tomorrow
        {"weekend", wednesday, "2026-03-07"},
        {"this weekend", "2026-03-08", "2026-03-08"}, // typed on a Sunday: that Sunday
        {"fri", wednesday, "2026-03-06"},
        {"fri", "2026-03-06", "2026-03-13"}, // on a Friday: a week later
        {"petek", wednesday, "2026-03-06"},
        {"\xC4\x8C"
         "ET",
         wednesday, "2026-03-05"}, // upper-case Č
        {"cetrtek", wednesday, "2026-03-05"},
        {"wed", wednesday, "2026-03-11"},
        {"+3d", wednesday, "2026-03-07"},
        {"+ 2 w", wednesday, std::nullopt},
        {"+2 W", wednesday, "2026-03-18"},
        {"+1000d", wednesday, std::nullopt},
        {"2026-11-01", wednesday, "2026-11-01"},
        {"2026-02-30", wednesday, std::nullopt},
        {"1. 11.", wednesday, "2026-11-01"},
        {"1.11", wednesday, "2026-11-01"},
        {"1. 2.", wednesday, "2027-02-01"}, // this year's lies before today
        {"4. 3.", wednesday, "2026-03-04"},
        {"1. 11. 2026", wednesday, "2026-11-01"},
        {"1.11.2030", wednesday, "2030-11-01"},
        {"31. 2.", wednesday, std::nullopt},
        {"29. 2.", wednesday, std::nullopt}, // 2026 is no leap year
        {"29. 2. 2028", wednesday, "2028-02-29"},
        {"1.112026", wednesday, std::nullopt},
        {"1. 13.", wednesday, std::nullopt},
        {"9.30", wednesday, std::nullopt}, // no thirtieth month
        {"", wednesday, std::nullopt},
        {"someday", wednesday, std::nullopt},
        {"fri fri", wednesday, std::nullopt},
        {"next", wednesday, std::nullopt},
        {"\xFF\xFE", wednesday, std::nullopt},
        {"fri", "not a day", std::nullopt},
    };
    // The phrase and reference day go into each failure message; an unreadable reference day such
    // as not a day is expected to give nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(parseDay(c.phrase, c.today), c.day) << c.phrase << " on " << c.today;
    }
}

// Each row lists every accepted spelling in both languages, including the byte-escaped words and
// their plain-ASCII twins, and all of them must reach the same day.
TEST(ParseDay, KnowsEveryWeekdayWord) {
    // Wednesday 4 March 2026: the next Sunday is the 8th, the next Wednesday the 11th.
    const struct {
        std::initializer_list<const char*> words;
        const char* day;
    } weekdays[] = {
        {{"sun", "sunday", "ned", "nedelja"}, "2026-03-08"},
        {{"mon", "monday", "pon", "ponedeljek"}, "2026-03-09"},
        {{"tue", "tues", "tuesday", "tor", "torek"}, "2026-03-10"},
        {{"wed", "wednesday", "sre", "sreda"}, "2026-03-11"},
        {{"thu", "thur", "thurs", "thursday",
          "\xC4\x8D"
          "et",
          "cet",
          "\xC4\x8D"
          "etrtek",
          "cetrtek"},
         "2026-03-05"},
        {{"fri", "friday", "pet", "petek"}, "2026-03-06"},
        {{"sat", "saturday", "sob", "sobota"}, "2026-03-07"},
    };
    for (const auto& weekday : weekdays) {
        for (const char* word : weekday.words) {
            EXPECT_EQ(parseDay(word, wednesday), Text(weekday.day)) << word;
        }
    }
}

// Months are numbered by their row, so the rows must stay in calendar order from January; the
// fixed year 2030 keeps the reference day from choosing the year.
TEST(ParseMonth, KnowsEveryMonthWord) {
    const std::initializer_list<const char*> months[] = {
        {"jan", "january", "januar"},
        {"feb", "february", "februar"},
        {"mar", "march", "marec"},
        {"apr", "april"},
        {"may", "maj"},
        {"jun", "june", "junij"},
        {"jul", "july", "julij"},
        {"aug", "august", "avg", "avgust"},
        {"sep", "sept", "september"},
        {"oct", "october", "okt", "oktober"},
        {"nov", "november"},
        {"dec", "december"},
    };
    int month = 0;
    for (const auto& words : months) {
        // Incremented before the words are checked, so the first row is month 1, not 0.
        ++month;
        for (const char* word : words) {
            // Pads months below ten: month 8 gives 2030-08, month 11 gives 2030-11.
            const std::string expected =
                "2030-" + std::string(month < 10 ? "0" : "") + std::to_string(month);
            EXPECT_EQ(parseMonth(std::string(word) + " 2030", wednesday), Text(expected)) << word;
        }
    }
}

// The third argument makes the year the one that puts the date nearest that day. Near 2026-12-20,
// 1 February 2027 is 43 days ahead while 1 February 2026 is over 300 days back, so 2027 wins; near
// 2027-01-10, 30 December 2026 is only 11 days back.
TEST(ParseDay, PicksTheYearClosestToNear) {
    EXPECT_EQ(parseDay("1. 2.", wednesday, "2026-12-20"), Text("2027-02-01"));
    EXPECT_EQ(parseDay("30. 12.", wednesday, "2027-01-10"), Text("2026-12-30"));
    // A near day with a time part is still read; 1 July 2026 is four months off, 2025's is eight.
    EXPECT_EQ(parseDay("1. 7.", wednesday, "2026-03-01T10:00"), Text("2026-07-01"));
    // 29 February: whichever of the three years is a leap year, or nothing.
    EXPECT_EQ(parseDay("29. 2.", wednesday, "2027-06-01"), Text("2028-02-29"));
    EXPECT_EQ(parseDay("29. 2.", wednesday, "2025-01-01"), Text("2024-02-29"));
    // 2021, 2022 and 2023 all lack 29 February.
    EXPECT_EQ(parseDay("29. 2.", wednesday, "2022-06-01"), std::nullopt);
}

// A month word without a year stays in the reference year when it is at most next month, and
// otherwise falls to last year: on 10 August, sept is 2026-09 and dec is 2025-12. Month 0 or 13, a
// trailing slash, a two-digit year and an unknown word such as augu give nothing.
TEST(ParseMonth, ReadsMonthPhrases) {
    const struct {
        const char* phrase;
        std::string_view today;
        Text month;
    } cases[] = {
        {"2026-8", "2026-08-10", "2026-08"},     {"2026-08", "2026-08-10", "2026-08"},
        {"8. 2026", "2026-08-10", "2026-08"},    {"8/2026", "2026-08-10", "2026-08"},
        {"8", "2026-08-10", "2026-08"},          {"8.", "2026-08-10", "2026-08"},
        {"aug", "2026-08-10", "2026-08"},        {"Avgust   2027", "2026-08-10", "2027-08"},
        {"sept.", "2026-08-10", "2026-09"}, // next month: this year
        {"dec", "2026-08-10", "2025-12"},   // later than next month: last year
        {"dec", "2026-03-04", "2025-12"},        {"apr", "2026-03-04", "2026-04"},
        {"13", "2026-03-04", std::nullopt},      {"0", "2026-03-04", std::nullopt},
        {"2026-13", "2026-03-04", std::nullopt}, {"8/", "2026-03-04", std::nullopt},
        {"aug 26", "2026-03-04", std::nullopt},  {"augu", "2026-03-04", std::nullopt},
        {"", "2026-03-04", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseMonth(c.phrase, c.today), c.month) << c.phrase << " on " << c.today;
    }
}

// A time needs one or two hour digits, a colon or dot and exactly two minute digits, or an hour
// followed by h; the result is zero-padded, so 0:05 gives 00:05. Hour 24, minute 60, 9:5, 930 and
// three-digit parts are refused.
TEST(ParseTime, ReadsClockTimes) {
    const struct {
        const char* text;
        Text time;
    } cases[] = {
        {"9:30", "09:30"},        {"9.30", "09:30"},     {"17:00", "17:00"},
        {"17h", "17:00"},         {"0:05", "00:05"},     {"24:00", std::nullopt},
        {"9:60", std::nullopt},   {"9:5", std::nullopt}, {"930", std::nullopt},
        {"123:00", std::nullopt}, {"h", std::nullopt},   {"9:300", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseTime(c.text), c.time) << c.text;
    }
}

// The unit may be glued to the number or be the next word, and words reports 1 or 2 to match. A
// comma is a decimal point: 1,5 h is 1.5 × 60 = 90 minutes, 2d is 2 × 1440 = 2880, and 17h is
// 1020. A bare number, an unknown unit, the glued 20mins, a zero amount and a clock time give
// nothing.
TEST(ParseAmountOfTime, ReadsNumbersWithUnits) {
    const struct {
        const char* word;
        const char* next;
        // Empty means no amount is expected, and words is then not checked.
        std::optional<long long> minutes;
        int words;
    } cases[] = {
        {"1h", "", 60, 1},
        {"1,5", "h", 90, 2},
        {"1.5h", "later", 90, 1},
        {"90min", "", 90, 1},
        {"90", "mins", 90, 2},
        {"2", "Hours", 120, 2},
        {"2", "ur", 120, 2},
        {"2d", "", 2880, 1},
        {"1", "day", 1440, 1 + 1},
        {"20m", "", 20, 1},
        {"20", "minutes", 20, 2},
        {"17h", "", 1020, 1},
        {"20", "", std::nullopt, 0},
        {"20", "apples", std::nullopt, 0},
        {"20mins", "", std::nullopt, 0},
        {"h", "", std::nullopt, 0},
        {"0h", "", std::nullopt, 0},
        {"9:30", "", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const auto amount = parseAmountOfTime(c.word, c.next);
        // ASSERT returns from the test on a mismatch, so the lines below never dereference an
        // empty optional.
        ASSERT_EQ(amount.has_value(), c.minutes.has_value()) << c.word << " " << c.next;
        if (amount) {
            EXPECT_EQ(amount->minutes, *c.minutes) << c.word << " " << c.next;
            EXPECT_EQ(amount->words, c.words) << c.word << " " << c.next;
        }
    }
}

// A bare number counts as hours, minutes are divided by 60 (90 min = 1.5), and any word after the
// amount makes the read fail.
TEST(ParseHours, TakesABareNumberAsHours) {
    EXPECT_EQ(parseHours("1,5"), 1.5);
    EXPECT_EQ(parseHours("90 min"), 1.5);
    EXPECT_EQ(parseHours("2h"), 2.0);
    EXPECT_EQ(parseHours("2 h later"), std::nullopt);
    EXPECT_EQ(parseHours("soon"), std::nullopt);
    EXPECT_EQ(parseHours(""), std::nullopt);
}

// quickAddDay reads a day only at the start and leaves the remaining words for the title. It takes
// fewer forms than parseDay: yesterday, weekend and tmr give nothing. A day and month followed by
// more words needs its closing dot, so 1.11. call works but 1.11 call does not, and in 1. 11 2027
// the year is not taken.
TEST(QuickAddDay, ReadsOneToThreeWords) {
    const struct {
        const char* text;
        Text day;
        int words;
    } cases[] = {
        {"jutri 9:00", "2026-03-05", 1},
        {"Fri call", "2026-03-06", 1},
        {"+2w", "2026-03-18", 1},
        {"next week", "2026-03-09", 2},
        {"1.11. call", "2026-11-01", 1},
        {"1.11.2027", "2027-11-01", 1},
        {"1. 11. call", "2026-11-01", 2},
        {"1. 11 2027", "2026-11-01", 2},
        {"1. 11. 2027 call", "2027-11-01", 3},
        {"2026-05-01", "2026-05-01", 1},
        {"9.30 standup", std::nullopt, 0},
        {"1.11 call", std::nullopt, 0},
        {"yesterday", std::nullopt, 0},
        {"weekend", std::nullopt, 0},
        {"tmr", std::nullopt, 0},
        {"31. 2.", std::nullopt, 0},
        {"next", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        // Tokens come from splitWords, as a caller would pass them.
        const std::vector<Word> words = splitWords(c.text);
        const auto day = quickAddDay(words, wednesday);
        ASSERT_EQ(day.has_value(), c.day.has_value()) << c.text;
        if (day) {
            EXPECT_EQ(day->day, *c.day) << c.text;
            EXPECT_EQ(day->words, c.words) << c.text;
        }
    }
}

} // namespace
} // namespace wenlo::text
