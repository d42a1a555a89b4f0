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

}  // namespace wenlo::api
