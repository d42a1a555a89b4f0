#pragma once
// The record rules: each record type's schema.

#include "store/json.hpp"

#include <optional>
#include <string>

namespace wenlo::store {

// nullopt when the record passes; else "unknown type <type>" or the first three failures, each
// "<dotted path>: <message>", joined by "; ".
std::optional<std::string> validateRecord(const json::object& record);

}  // namespace wenlo::store
