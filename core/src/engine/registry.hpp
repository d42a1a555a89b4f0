#pragma once
// The registry of operations. Each area registers its operations in one file
// (core/src/ops/<area>_ops.cpp), listed in core/src/ops/op_areas.cpp.

#include "engine/op.hpp"

#include <map>
#include <string>

namespace wenlo::engine {

class Registry {
public:
    // A second definition of a name fails at start-up: "op <name> defined twice".
    void registerOp(OpDef def);
    const OpDef* find(std::string_view name) const;
    const std::map<std::string, OpDef, std::less<>>& all() const { return ops_; }

private:
    std::map<std::string, OpDef, std::less<>> ops_;
};

// Every operation, registered once on first use.
const Registry& registry();
const OpDef* opDef(std::string_view name);

}  // namespace wenlo::engine
