#pragma once
// execOp: a pure function from (state, call, environment) to (new state, result).

#include "engine/op.hpp"

namespace wenlo::engine {

struct Step {
    std::string op;
    json::object args;
};

// Rewrites a call into the steps that reach the operation owning the data.
std::vector<Step> routeCall(const store::StoreState& state, const std::string& op,
                            const json::object& args);

// Runs the call; throws OpError (nothing of a refused call survives).
Execution execOp(const store::StatePtr& state, const OpCall& call, const Environment& env);

}  // namespace wenlo::engine
