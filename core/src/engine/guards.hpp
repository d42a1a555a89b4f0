#pragma once
// Store-wide rules checked on every call's changes: item rules, the ID-number guard, the wiki
// guard. Each throws an OpError.

#include "engine/op.hpp"

namespace wenlo::engine {

void checkItemRules(const store::Record& item);
// Person and org records hold no personal identification numbers.
void checkIdNumbers(const store::Record& record);
// Whether a string looks like a personal identification number.
bool isIdNumberText(std::string_view text);
// A valid 13-digit personal master number (digits only).
bool isMasterNumber(std::string_view digits);
// `state` is the store with the call's changes applied (it tells which records have a body).
void checkWikiGuard(const OpCall& call, const std::vector<store::Change>& changes,
                    const store::StoreState& state);

}  // namespace wenlo::engine
