#pragma once
// The rules of a note's property list (`body.properties`): at most 100 entries, each with a unique
// id and name of up to 80 characters and a value of its type (text, number, checkbox, date).

#include "store/json.hpp"

#include <optional>
#include <string>

namespace wenlo::store {

// What is wrong with the list, in the words the note editor shows, or nothing.
std::optional<std::string> notePropertiesProblem(const json::value& properties);

}  // namespace wenlo::store
