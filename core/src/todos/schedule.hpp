#pragma once
// A todo's schedule as the sheet and the pickers edit it (day, time, duration, reminder, repeat),
// their choices, and the calls that apply a new schedule.

#include <boost/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace wenlo::todos {

namespace json = boost::json;

// {reminders: [{key, label}], whenReminders: [{key, label, relative}], repeats: [{key, label}],
//  statuses: [{key, label}]}
json::object scheduleChoices();
// The sheet's key of a reminder: "" without one, `custom` for an `at` or another offset.
std::string reminderKey(const json::value& reminder);
// The reminder a choice of the sheet or the when picker gives on `day` (optional), or null.
json::value reminderOfChoice(std::string_view key, const std::optional<std::string>& day,
                             std::string_view today);
// The schedule of a view: day, time, duration (only with a time), reminder, repeat.
json::object scheduleOf(const json::object& view);
// Both absent, both `at` agreeing in their first 16 characters, or equal offsets.
bool sameReminder(const json::value* a, const json::value* b);
// The calls that give the todo of `view` the new schedule: [{op, args, quiet}].
json::array scheduleCalls(const json::object& view, const json::object& schedule);

} // namespace wenlo::todos
