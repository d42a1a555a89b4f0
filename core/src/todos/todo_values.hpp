#pragma once
// Checks of the values that todo and reminder operations take.

#include <boost/json.hpp>

#include <optional>
#include <string>

namespace wenlo::todos {

// "YYYY-MM-DD" naming a real day.
bool isDayValue(const boost::json::value& value);
// "HH:MM": two digits, a colon and two digits, a real time of day.
bool isTimeValue(const boost::json::value& value);
// A positive whole number of minutes.
bool isDurationValue(const boost::json::value& value);
// A local date-time "YYYY-MM-DDTHH:MM" with optional ":SS" naming a real moment, with seconds.
std::optional<std::string> dateTimeValue(const boost::json::value* value);
// A value that starts with a date and a time of day, as a local date-time with seconds.
std::optional<std::string> untilValue(const boost::json::value* value);
// A finite number of minutes small enough to move a time within the calendar.
std::optional<long long> offsetValue(const boost::json::value* value);
// A todo reminder: {at} (stored with seconds) or {offset}; nothing for anything else.
std::optional<boost::json::object> reminderValue(const boost::json::object& reminder);
// The schedule values of a new todo's view: time ("Bad time"), duration ("Bad duration"),
// reminder ("Bad reminder"), repeat ("Bad repeat").
void checkScheduleValues(const boost::json::object& view);

} // namespace wenlo::todos
