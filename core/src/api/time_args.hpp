#pragma once
// Reading the application clock's values from method arguments: `now` and `today` are always
// given by the caller, never read from the device.

#include "api/method_table.hpp"

#include <string>

namespace wenlo::api {

// A local date-time "YYYY-MM-DDTHH:MM" with optional ":SS", returned with seconds.
std::string momentArg(const Args& args, std::string_view name);
// A day "YYYY-MM-DD".
std::string dayArg(const Args& args, std::string_view name);

} // namespace wenlo::api
