#pragma once
// Small helpers shared by the operations: reading arguments and the link rules.

#include "engine/context.hpp"

#include <optional>
#include <string>

namespace wenlo::ops {

namespace json = boost::json;

// A text argument (nullopt when absent or null); a value of another kind is refused.
std::optional<std::string> textArg(const json::object& args, std::string_view name);
// A required text argument ("<name> is required").
std::string requireText(const json::object& args, std::string_view name);
// The `at` argument as a stored date and time, or the call's time when absent ("Bad time").
std::string momentArg(const engine::Context& context, const json::object& args);
// The item of an id: `not-found` "Record not found", or "<title> isn't a todo, event or note".
store::RecordPtr mustItem(const engine::Context& context, const std::string& id);

// The link rules: the current links with the updates laid over; an empty result is nullopt.
std::optional<json::object> applyLinks(const engine::Context& context,
                                       const json::object& current, const json::object& updates);

}  // namespace wenlo::ops
