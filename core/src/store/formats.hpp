#pragma once
// The scalar formats of records: dates, times, partial dates, decimals, currencies.

#include <string_view>

namespace wenlo::store {

// YYYY-MM-DD by shape (digits and dashes).
bool isDateShape(std::string_view text);
// A date that exists in the calendar.
bool isRealDate(std::string_view text);
// A date, or a local date and time without zone: YYYY-MM-DD(THH:MM(:SS)?)?
bool isDatetime(std::string_view text);
// HH:MM by shape.
bool isTimeShape(std::string_view text);
// YYYY-MM-DD or --MM-DD, a real day (a missing year counts as the leap year 2000).
bool isPartialDate(std::string_view text);
// ^-?\d{1,15}(\.\d{1,6})?$
bool isDecimal(std::string_view text);
// ^[A-Z]{3}$
bool isCurrency(std::string_view text);

inline constexpr std::string_view kPartialDateMessage =
    "isn't a date (write 2026-03-14, or --03-14 without the year)";

}  // namespace wenlo::store
