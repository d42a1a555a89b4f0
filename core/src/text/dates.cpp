/*
 * Converts between zone-less calendar text and day or millisecond counts, then does calendar
 * arithmetic on those counts. Input is validated by readDay and toMillis, turned into days since
 * 1970-01-01 with daysFromCivil, shifted, and turned back into text through civilFromDays and
 * makeDay. dayText and fromMillis reject any result outside the years 0000 to 9999, so every
 * string produced has four-digit years. Helpers that take "a day" accept a date-time as well and
 * keep only its date through datePart, except addMinutes, which keeps the time.
 */
#include "text/dates.hpp"

#include "text/ascii.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace wenlo::text {
namespace {

constexpr std::int64_t millisPerMinute = 60'000;
constexpr std::int64_t millisPerDay = 86'400'000;
// 0000-01-01 and 10000-01-01 as days since 1970-01-01: the range of four-digit years.
constexpr std::int64_t firstDay = -719'528;
// endDay is exclusive, so the last accepted day is 9999-12-31; endDay - firstDay is also the
// widest shift that can still land in range.
constexpr std::int64_t endDay = 2'932'897;

// Reads exactly `count` ASCII digits at `at`, failing if the text is too short or any character is
// not a digit; four digits at most here, so the int cannot overflow.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i])) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Rejects month 0 or 13 and days such as February 30, using daysInMonth for the month's length in
// that year.
bool isRealDate(const CivilDay& d) {
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= daysInMonth(d.year, d.month);
}

// The date part of a day or date-time.
std::optional<CivilDay> datePart(std::string_view value) {
    const std::optional<std::int64_t> millis = toMillis(value);
    if (!millis) {
        return std::nullopt;
    }
    // Floors the division, because integer division truncates toward zero: "1969-12-31T12:00" is
    // -43,200,000 ms, which gives quotient 0 and remainder -43,200,000, so 1 is subtracted and day
    // -1 (1969-12-31) results.
    return civilFromDays(*millis / millisPerDay - (*millis % millisPerDay < 0 ? 1 : 0));
}

// Keeps every formatted day within four-digit years, so the "%04d" in makeDay never prints a fifth
// digit or a minus sign.
std::optional<std::string> dayText(std::int64_t days) {
    if (days < firstDay || days >= endDay) {
        return std::nullopt;
    }
    return makeDay(civilFromDays(days));
}

} // namespace

std::string makeDay(int year, int month, int day) {
    char out[32];
    // The 32-byte buffer holds any three ints with their padding, so out-of-range fields are
    // printed as given and never cut short.
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, month, day);
    return out;
}

std::string makeDay(const CivilDay& day) {
    return makeDay(day.year, day.month, day.day);
}

int daysInMonth(int year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

// Howard Hinnant's days_from_civil and civil_from_days.
std::int64_t daysFromCivil(const CivilDay& d) {
    // The year is counted from March so that a leap day falls at the end of it; `era` is a floored
    // 400-year cycle of 146097 days. Example 1970-01-01: y=1969, era=4, yearOfEra=369,
    // dayOfYear=306, dayOfEra=135080, and 4*146097+135080-719468 = 0.
    const std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDay civilFromDays(std::int64_t days) {
    // Inverse of daysFromCivil: shifts to days since 0000-03-01, floors into 400-year eras (the
    // -146096 makes negative counts round down), then finds the year of the era and a March-based
    // month index `mp`, where 10 and 11 are January and February of the next year.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

std::optional<CivilDay> readDay(std::string_view value) {
    // Only the exact shape "DDDD-DD-DD" is read, with no signs, blanks or short fields;
    // "2024-02-30" fails in isRealDate.
    if (value.size() != 10 || value[4] != '-' || value[7] != '-') {
        return std::nullopt;
    }
    const auto year = digitsAt(value, 0, 4);
    const auto month = digitsAt(value, 5, 2);
    const auto day = digitsAt(value, 8, 2);
    if (!year || !month || !day) {
        return std::nullopt;
    }
    const CivilDay civil{*year, *month, *day};
    if (!isRealDate(civil)) {
        return std::nullopt;
    }
    return civil;
}

bool isValidDay(std::string_view value) {
    return readDay(value).has_value();
}

std::optional<std::int64_t> toMillis(std::string_view value) {
    const std::optional<CivilDay> day =
        readDay(value.substr(0, std::min<std::size_t>(value.size(), 10)));
    if (!day) {
        return std::nullopt;
    }
    std::int64_t millis = daysFromCivil(*day) * millisPerDay;
    if (value.size() == 10) {
        return millis;
    }
    // A time is 16 characters ("T" or a blank, then "HH:MM") or 19 with ":SS"; any other length,
    // such as "HH:MM:S", fails.
    if ((value.size() != 16 && value.size() != 19) || (value[10] != 'T' && value[10] != ' ') ||
        value[13] != ':') {
        return std::nullopt;
    }
    const auto hours = digitsAt(value, 11, 2);
    const auto minutes = digitsAt(value, 14, 2);
    std::optional<int> seconds = 0;
    if (value.size() == 19) {
        // Seconds default to 0 for the 16-character form; at 19 characters a missing ":" makes the
        // whole value fail.
        seconds = value[16] == ':' ? digitsAt(value, 17, 2) : std::nullopt;
    }
    if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 59) {
        return std::nullopt;
    }
    // For "2024-03-01 07:30" this adds (7*60+30)*60*1000 = 27,000,000 ms to that day's midnight.
    return millis + ((*hours * 60 + *minutes) * 60 + *seconds) * 1000;
}

std::optional<std::string> fromMillis(std::int64_t millis) {
    // Floored division again, so times before 1970 keep a remainder in 0..86,399,999 and the time
    // of day is never negative.
    std::int64_t days = millis / millisPerDay;
    std::int64_t rest = millis % millisPerDay;
    if (rest < 0) {
        rest += millisPerDay;
        days -= 1;
    }
    const std::optional<std::string> day = dayText(days);
    if (!day) {
        return std::nullopt;
    }
    // Milliseconds below a whole second are dropped rather than rounded.
    const std::int64_t seconds = rest / 1000;
    char time[16];
    std::snprintf(time, sizeof time, "T%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return *day + time;
}

std::optional<std::string> addDays(std::string_view value, std::int64_t days) {
    const std::optional<CivilDay> day = datePart(value);
    // Bounding the shift by the span of the whole range keeps the sum from overflowing; dayText
    // then rejects any day still outside it. The result is always a bare day, even for a date-time
    // input.
    if (!day || days > endDay - firstDay || days < firstDay - endDay) {
        return std::nullopt;
    }
    return dayText(daysFromCivil(*day) + days);
}

std::optional<std::string> addMinutes(std::string_view value, std::int64_t minutes) {
    const std::optional<std::int64_t> millis = toMillis(value);
    // The limit is the range in minutes, so minutes * 60,000 stays far within int64; the result is
    // always a full date-time with seconds, even for a bare day.
    const std::int64_t limit = (endDay - firstDay) * 1440;
    if (!millis || minutes > limit || minutes < -limit) {
        return std::nullopt;
    }
    return fromMillis(*millis + minutes * millisPerMinute);
}

std::optional<std::int64_t> daysBetween(std::string_view from, std::string_view to) {
    const std::optional<CivilDay> a = datePart(from);
    const std::optional<CivilDay> b = datePart(to);
    if (!a || !b) {
        return std::nullopt;
    }
    // Compares dates only, so "2024-03-01T23:59" to "2024-03-02T00:00" is 1 day.
    return daysFromCivil(*b) - daysFromCivil(*a);
}

std::optional<int> weekday(std::string_view day) {
    const std::optional<CivilDay> civil = datePart(day);
    if (!civil) {
        return std::nullopt;
    }
    // In C++ `%` keeps the sign, so +7 makes it non-negative, and +4 maps day 0 to Thursday: day
    // -1 gives (-1+7+4)%7 = 3, Wednesday.
    const std::int64_t days = daysFromCivil(*civil);
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

std::optional<std::string> weekStart(std::string_view day) {
    const std::optional<int> dayOfWeek = weekday(day);
    if (!dayOfWeek) {
        return std::nullopt;
    }
    // (weekday+6)%7 is the number of days since Monday: Sunday (0) steps back 6 and Monday (1)
    // steps back 0.
    return addDays(day, -((*dayOfWeek + 6) % 7));
}

std::optional<std::string> monthStart(std::string_view day) {
    const std::optional<CivilDay> civil = datePart(day);
    if (!civil) {
        return std::nullopt;
    }
    return makeDay(civil->year, civil->month, 1);
}

std::optional<std::string> addMonths(std::string_view day, std::int64_t months) {
    const std::optional<CivilDay> civil = datePart(day);
    // 120,000 months is the whole range of 10,000 years, so the index below stays small; the index
    // check then rejects any year outside 0000..9999.
    if (!civil || months > 120'000 || months < -120'000) {
        return std::nullopt;
    }
    const std::int64_t index = civil->year * 12LL + (civil->month - 1) + months;
    if (index < 0 || index >= 10000 * 12) {
        return std::nullopt;
    }
    const int year = static_cast<int>(index / 12);
    const int month = static_cast<int>(index % 12) + 1;
    // Clamping keeps the day real: 2024-01-31 plus one month gives index 2024*12+1, so February
    // 2024, and min(31, 29) makes it 2024-02-29.
    return makeDay(year, month, std::min(civil->day, daysInMonth(year, month)));
}

std::optional<int> minutesOf(std::string_view time) {
    if (time.size() != 5 || time[2] != ':') {
        return std::nullopt;
    }
    const auto hours = digitsAt(time, 0, 2);
    const auto minutes = digitsAt(time, 3, 2);
    if (!hours || !minutes || *hours > 23 || *minutes > 59) {
        return std::nullopt;
    }
    // "07:05" gives 7*60+5 = 425.
    return *hours * 60 + *minutes;
}

std::string timeOf(double minutes) {
    // NaN becomes 0; rounding happens before the clamp, so 1439.6 rounds to 1440 and prints as
    // "23:59".
    const double rounded = std::isnan(minutes) ? 0 : std::clamp(std::round(minutes), 0.0, 1439.0);
    const int value = static_cast<int>(rounded);
    char out[16];
    std::snprintf(out, sizeof out, "%02d:%02d", value / 60, value % 60);
    return out;
}

} // namespace wenlo::text
