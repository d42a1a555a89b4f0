#pragma once
// The stored value of a record field from what a page or property edit gave.

#include "store/json.hpp"
#include "store/store_state.hpp"

#include <optional>
#include <string>

namespace wenlo::store {

// The value to store, or nullopt when the field is to be removed (null, empty text, empty
// tags). Throws an `invalid` OpError with the kind's message, the key as field.
std::optional<json::value> coerceFieldValue(const StoreState& state, const std::string& type,
                                            const std::string& key, const json::value& value,
                                            const std::string& today);

}  // namespace wenlo::store
