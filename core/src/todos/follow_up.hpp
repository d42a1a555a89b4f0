#pragma once
// What happens to a todo's reminder when its schedule changes: kept, moved, left where it is or
// removed.

#include <boost/json.hpp>

#include <optional>
#include <string>

namespace wenlo::todos {

struct ReminderFollowUp {
    std::string result;        // none, kept, moved, stays, removed
    boost::json::object patch; // view changes
    std::optional<std::string> at;
    std::string suffix;              // for toasts: " · reminder 16:00"
    std::optional<std::string> line; // for previews: "Reminder moves to tomorrow 16:00"
};

// The follow-up of moving the todo of `view` to a new day and time (both optional), at `now`
// (a local date-time) on `today`.
ReminderFollowUp reminderFollowUp(const boost::json::object& view,
                                  const std::optional<std::string>& day,
                                  const std::optional<std::string>& time, std::string_view now,
                                  std::string_view today);

boost::json::object followUpJson(const ReminderFollowUp& followUp);

} // namespace wenlo::todos
