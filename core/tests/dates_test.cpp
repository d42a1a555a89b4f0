/*
 * Checks day arithmetic and date formatting on plain date strings such as 2026-03-04 or
 * 2026-03-04T09:30. The arithmetic works in calendar days and minutes with no time zone, and it
 * returns nothing for malformed or out-of-range input rather than a wrong date. The formatters
 * label a day relative to a reference day and leave out the year when it matches.
 */
#include "text/date_formats.hpp"
#include "text/dates.hpp"

#include <gtest/gtest.h>

namespace wenlo::text {
namespace {

using Text = std::optional<std::string>;

// Only YYYY-MM-DD naming a real day passes. toMillis counts from the 1970 epoch: one day is 24 ×
// 3600 × 1000 = 86,400,000, and 01:02 is 62 × 60,000 = 3,720,000.
TEST(DayArithmetic, ReadsOnlyRealDatesAndTimes) {
    EXPECT_TRUE(isValidDay("2026-02-28"));
    EXPECT_TRUE(isValidDay("2028-02-29"));
    for (const char* bad : {"2026-02-29", "2026-02-30", "2026-13-01", "2026-00-10", "2026-1-01",
                            "26-01-01", "2026-01-01T10:00", "",
                            "2026\xFF"
                            "01-01"}) {
        EXPECT_FALSE(isValidDay(bad)) << bad;
    }
    EXPECT_EQ(toMillis("1970-01-02"), 86'400'000);
    EXPECT_EQ(toMillis("1970-01-01T01:02"), 3'720'000);
    EXPECT_EQ(toMillis("1970-01-01 00:00:03"), 3000);
    // Hour 24, minute 60, a one-digit hour, another separator, a trailing colon or a zone suffix
    // give nothing.
    for (const char* bad : {"1970-01-01T24:00", "1970-01-01T10:60", "1970-01-01T1:00",
                            "1970-01-01X10:00", "1970-01-01T10:00:", "1970-01-01T10:00:00Z"}) {
        EXPECT_EQ(toMillis(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(fromMillis(-1000), Text("1969-12-31T23:59:59"));
}

TEST(DayArithmetic, MovesDaysMonthsAndMinutesWithoutZoneShifts) {
    // 29 March 2026 is the night the clocks change in Ljubljana: no shift here.
    EXPECT_EQ(addDays("2026-03-28", 2), Text("2026-03-30"));
    EXPECT_EQ(addDays("2026-03-28T23:30:00", 1), Text("2026-03-29"));
    // A plain day counts as midnight, so 150 minutes gives 02:30:00.
    EXPECT_EQ(addMinutes("2026-03-29", 150), Text("2026-03-29T02:30:00"));
    EXPECT_EQ(addMinutes("2026-12-31T23:50", 20), Text("2027-01-01T00:10:00"));
    // These are calendar days, not 24-hour spans: the 26 hours from the 4th at 23:00 to the 6th at
    // 01:00 still count as 2.
    EXPECT_EQ(daysBetween("2026-03-04T23:00", "2026-03-06T01:00"), 2);
    EXPECT_EQ(daysBetween("2026-03-06", "2026-03-04"), -2);
    // A day past the end of the target month is clamped: 31 January plus one month is 28 February,
    // and in leap 2024, 31 March minus one month is 29 February.
    EXPECT_EQ(addMonths("2026-01-31", 1), Text("2026-02-28"));
    EXPECT_EQ(addMonths("2024-03-31", -1), Text("2024-02-29"));
    // November plus 14 months is month 25, which is January two years on.
    EXPECT_EQ(addMonths("2026-11-15", 14), Text("2028-01-15"));
    EXPECT_EQ(weekday("2026-03-04"), 3);
    EXPECT_EQ(weekStart("2026-03-08"), Text("2026-03-02")); // a Sunday belongs to Monday's week
    EXPECT_EQ(weekStart("2026-03-02"), Text("2026-03-02"));
    EXPECT_EQ(monthStart("2026-03-31"), Text("2026-03-01"));
    // Out of the four-digit years and bad input give nothing rather than a wrong date.
    EXPECT_EQ(addDays("9999-12-31", 1), std::nullopt);
    EXPECT_EQ(addDays("2026-01-01", 9'000'000'000'000LL), std::nullopt);
    EXPECT_EQ(addMonths("0000-01-15", -1), std::nullopt);
    EXPECT_EQ(addDays("tomorrow", 1), std::nullopt);
}

TEST(DayArithmetic, ConvertsTimesOfDay) {
    // Needs a two-digit hour: 9 × 60 + 30 = 570. timeOf turns 570.4 into 09:30 and clamps to the
    // day, so −20 gives 00:00 and 5000, past 1439, gives 23:59.
    EXPECT_EQ(minutesOf("09:30"), 570);
    EXPECT_EQ(minutesOf("24:00"), std::nullopt);
    EXPECT_EQ(minutesOf("9:30"), std::nullopt);
    EXPECT_EQ(timeOf(570.4), "09:30");
    EXPECT_EQ(timeOf(-20), "00:00");
    EXPECT_EQ(timeOf(5000), "23:59");
}

TEST(DateFormats, WritesDaysRelativeToTheReferenceDay) {
    const std::string_view today = "2026-03-04"; // a Wednesday
    // The year appears only when it differs from the reference year, and always when there is no
    // reference day.
    EXPECT_EQ(shortDate("2026-02-03", today), Text("3. 2."));
    EXPECT_EQ(shortDate("2027-02-03", today), Text("3. 2. 2027"));
    EXPECT_EQ(shortDate("2026-02-03", std::nullopt), Text("3. 2. 2026"));
    EXPECT_EQ(weekdayDate("2026-02-03", today), Text("Tue 3. 2."));
    EXPECT_EQ(relativeShort("2026-03-04", today), Text("today"));
    // relativeShort gives today, then a weekday name for the six days before (26 February is six
    // back), then a plain date for 25 February and for any future day.
    EXPECT_EQ(relativeShort("2026-02-26", today), Text("Thu"));
    EXPECT_EQ(relativeShort("2026-02-25", today), Text("25. 2."));
    EXPECT_EQ(relativeShort("2026-03-05", today), Text("5. 3."));
    EXPECT_EQ(monthLabel("2026-02", today), Text("Feb"));
    EXPECT_EQ(monthLabel("2027-02", today), Text("Feb 2027"));
    EXPECT_EQ(dayAndMonth("2027-02-02"), Text("Tue 2 Feb"));
    EXPECT_EQ(longDate("2027-02-02"), Text("Tuesday, 2 February 2027"));
    // Trailing junk, an impossible day or hour 25 make every formatter return nothing.
    for (const char* bad : {"soon", "2026-03-04junk", "2026-02-30", "2026-03-04T25:00"}) {
        EXPECT_EQ(shortDate(bad, today), std::nullopt) << bad;
        EXPECT_EQ(weekdayDate(bad, today), std::nullopt) << bad;
        EXPECT_EQ(longDate(bad), std::nullopt) << bad;
        EXPECT_EQ(dayLabel(bad, std::nullopt, today), std::nullopt) << bad;
    }
    EXPECT_EQ(longDate("2027-02-02T10:00"), Text("Tuesday, 2 February 2027"));
}

// Tomorrow, then weekday names up to six days ahead (the 10th); from seven ahead and for past days
// the weekday gets the date, with the year only outside 2026. A time follows after a space, and a
// time alone comes back as it is.
TEST(DateFormats, LabelsDaysAhead) {
    const std::string_view today = "2026-03-04";
    const struct {
        std::optional<std::string_view> day;
        std::optional<std::string_view> time;
        const char* label;
    } cases[] = {
        {"2026-03-04", std::nullopt, "Today"},
        {"2026-03-05", "09:00", "Tomorrow 09:00"},
        {"2026-03-06", std::nullopt, "Fri"},
        {"2026-03-10", std::nullopt, "Tue"},
        {"2026-03-11", std::nullopt, "Wed 11. 3."},
        {"2026-03-03", std::nullopt, "Tue 3. 3."},
        {"2027-01-05", "17:00", "Tue 5. 1. 2027 17:00"},
        {std::nullopt, "17:00", "17:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dayLabel(c.day, c.time, today), Text(c.label)) << c.label;
    }
    EXPECT_EQ(dayLabel(std::nullopt, std::nullopt, today), std::nullopt);
}

// A shared month or year is written once: the same month gives only the first day number before
// the escaped separator, different months keep both, and a year outside 2026 ends the range unless
// the range crosses years.
TEST(DateFormats, WritesRanges) {
    const std::string_view today = "2026-03-04";
    EXPECT_EQ(dayRange("2026-02-03", "2026-02-05", today), Text("3.\xE2\x80\x93"
                                                                "5. 2."));
    EXPECT_EQ(dayRange("2026-01-03", "2026-02-05", today), Text("3. 1.\xE2\x80\x93"
                                                                "5. 2."));
    EXPECT_EQ(dayRange("2027-01-03", "2027-02-05", today), Text("3. 1.\xE2\x80\x93"
                                                                "5. 2. 2027"));
    EXPECT_EQ(dayRange("2026-12-30", "2027-01-02", today), Text("30. 12. 2026\xE2\x80\x93"
                                                                "2. 1. 2027"));
}

} // namespace
} // namespace wenlo::text
