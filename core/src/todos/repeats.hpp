#pragma once
// What comes after a day for a repeating todo.

#include <optional>
#include <string>
#include <string_view>

namespace wenlo::todos {

bool isRepeat(std::string_view repeat);
// The day after `day` by the repeat: +1 day, +7 days, +1 month or +12 months (months clamped to
// the target month's last day); any other value acts as daily.
std::optional<std::string> nextRepeatDay(std::string_view day, std::string_view repeat);

// The id of the todo that completing this one creates when no id is given: always the same for
// one todo, so completing it again finds the successor already there.
std::string successorId(std::string_view id);

} // namespace wenlo::todos
