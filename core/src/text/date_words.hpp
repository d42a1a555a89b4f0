#pragma once
// Names of weekdays and months, and the English and Slovenian words read as them.

#include <optional>
#include <string_view>

namespace wenlo::text {

// weekday 0 (Sunday) .. 6 (Saturday)
std::string_view shortWeekdayName(int weekday);
std::string_view fullWeekdayName(int weekday);
// month 1 .. 12
std::string_view shortMonthName(int month);
std::string_view fullMonthName(int month);

// A lower-case word ("fri", "petek", "čet") as a weekday number.
std::optional<int> weekdayOfWord(std::string_view word);
// A lower-case word ("aug", "avgust") as a month number.
std::optional<int> monthOfWord(std::string_view word);

} // namespace wenlo::text
