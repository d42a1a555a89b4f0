/*
 * Reads the clock values that callers pass as method arguments and checks their form. A missing or
 * ill-formed value throws an `invalid` OpError that names the argument.
 */
#include "api/time_args.hpp"

#include "api/args.hpp"
#include "engine/op_error.hpp"
#include "text/dates.hpp"
#include "todos/todo_values.hpp"

namespace wenlo::api {

std::string momentArg(const Args& args, std::string_view name) {
    // dateTimeValue gives nothing for a value that is not a local date-time, so a missing argument
    // and a wrong one end in the same error.
    auto moment = todos::dateTimeValue(&valueArg(args, name));
    if (!moment) {
        throw engine::invalid(std::string(name) + " must be a local date and time",
                              std::string(name));
    }
    return *moment;
}

std::string dayArg(const Args& args, std::string_view name) {
    std::string day = textArg(args, name);
    if (!text::isValidDay(day)) {
        throw engine::invalid(std::string(name) + " must be a day", std::string(name));
    }
    return day;
}

} // namespace wenlo::api
