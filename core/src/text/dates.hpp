#pragma once
// Calendar days ("YYYY-MM-DD"), local date-times ("YYYY-MM-DDTHH:MM:SS") and times of day
// ("HH:MM"). They carry no zone: arithmetic treats them as UTC so no daylight-saving shift occurs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wenlo::text {

struct CivilDay {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
};

// Zero-padded "YYYY-MM-DD" (the fields as given, not checked).
std::string makeDay(int year, int month, int day);
std::string makeDay(const CivilDay& day);

// A day or a date-time ("YYYY-MM-DD", optionally "T" or a space and "HH:MM" with optional ":SS")
// as milliseconds since 1970-01-01T00:00:00; nothing when it does not match or is no real date.
std::optional<std::int64_t> toMillis(std::string_view value);
// Milliseconds as "YYYY-MM-DDTHH:MM:SS"; nothing outside the years 0000 to 9999.
std::optional<std::string> fromMillis(std::int64_t millis);

// "YYYY-MM-DD" naming a real calendar date.
bool isValidDay(std::string_view value);
std::optional<CivilDay> readDay(std::string_view value);

// Every helper below reads the date part of a day or date-time and gives nothing for an invalid
// one.
std::optional<std::string> addDays(std::string_view value, std::int64_t days);
std::optional<std::string> addMinutes(std::string_view value, std::int64_t minutes);
std::optional<std::int64_t> daysBetween(std::string_view from, std::string_view to);
std::optional<int> weekday(std::string_view day);           // 0 Sunday .. 6 Saturday
std::optional<std::string> weekStart(std::string_view day); // the Monday on or before
std::optional<std::string> monthStart(std::string_view day);
// The same day of the month n months later, clamped to that month's last day.
std::optional<std::string> addMonths(std::string_view day, std::int64_t months);

// "HH:MM" as minutes since midnight; nothing when it is no time of day.
std::optional<int> minutesOf(std::string_view time);
// Minutes since midnight, rounded and clamped to 0..1439, as "HH:MM".
std::string timeOf(double minutes);

int daysInMonth(int year, int month);
// Days since 1970-01-01 of a civil date, and back.
std::int64_t daysFromCivil(const CivilDay& day);
CivilDay civilFromDays(std::int64_t days);

} // namespace wenlo::text
