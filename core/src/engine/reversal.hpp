#pragma once
// Reversing a transaction against the store as it is now, field by field: what undo and redo do.

#include "store/store_state.hpp"

#include <string>
#include <vector>

namespace wenlo::engine {

struct Reversal {
    // For records, recAfter is the value to store (null: delete); for bodies, bodyAfter.
    std::vector<store::Change> changes;
    int skipped = 0;
};

enum class Direction { Undo, Redo };

Reversal reverseChanges(const std::vector<store::Change>& recorded, const store::StoreState& now,
                        const std::string& at, const std::string& who, Direction direction);

}  // namespace wenlo::engine
