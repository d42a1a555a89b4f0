#pragma once
// How days, months and ranges are written on screen. `reference` is usually today; every
// function gives nothing when a day it is given is not a valid "YYYY-MM-DD" (or date-time).

#include <optional>
#include <string>
#include <string_view>

namespace wenlo::text {

// "3. 2.", or "3. 2. 2027" when the reference is missing or in another year.
std::optional<std::string> shortDate(std::string_view day,
                                     std::optional<std::string_view> reference);
// "Tue 3. 2."
std::optional<std::string> weekdayDate(std::string_view day,
                                       std::optional<std::string_view> reference);
// For past moments: "today", the short weekday for 1 to 6 days before, else the short date.
std::optional<std::string> relativeShort(std::string_view day, std::string_view reference);
// "Today", "Tomorrow", the short weekday 2 to 6 days ahead, else the weekday date; then
// " 17:00" when a time is given. Without a day, the time alone.
std::optional<std::string> dayLabel(std::optional<std::string_view> day,
                                    std::optional<std::string_view> time,
                                    std::string_view reference);
// "Feb", or "Feb 2027" in another year than the reference; `month` is "YYYY-MM" or a day.
std::optional<std::string> monthLabel(std::string_view month, std::string_view reference);
// "Tue 3 Feb"
std::optional<std::string> dayAndMonth(std::string_view day);
// "Tuesday, 3 February 2027"
std::optional<std::string> longDate(std::string_view day);
// "3.–5. 2.", "3. 1.–5. 2.", with " 2027" in another year; across years "3. 12. 2026–5. 1. 2027".
std::optional<std::string> dayRange(std::string_view from, std::string_view to,
                                    std::optional<std::string_view> reference);

} // namespace wenlo::text
