#pragma once
// Reading method arguments; a missing or mistyped argument is an `invalid` refusal naming it.

#include "api/method_table.hpp"

#include <optional>
#include <string>

namespace wenlo::api {

std::string textArg(const Args& args, std::string_view name);
std::optional<std::string> optionalTextArg(const Args& args, std::string_view name);
double numberArg(const Args& args, std::string_view name);
std::optional<double> optionalNumberArg(const Args& args, std::string_view name);
const boost::json::object& objectArg(const Args& args, std::string_view name);
const boost::json::value& valueArg(const Args& args, std::string_view name);
// A position in `text` given in UTF-16 units, as the byte offset there; refused when it lies
// beyond the text or inside a character.
std::size_t offsetArg(const Args& args, std::string_view name, std::string_view text);

}  // namespace wenlo::api
