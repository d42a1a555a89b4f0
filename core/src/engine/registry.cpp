/*
 * Keeps operation definitions by name and refuses duplicate names, and builds one process-wide
 * registry the first time it is asked for by letting registerAllOps fill it; opDef looks names up
 * there.
 */
#include "engine/registry.hpp"

#include <stdexcept>

namespace wenlo::engine {

void Registry::registerOp(OpDef def) {
    std::string name = def.name;
    if (!ops_.emplace(name, std::move(def)).second) {
        throw std::logic_error("op " + name + " defined twice");
    }
}

const OpDef* Registry::find(std::string_view name) const {
    auto found = ops_.find(name);
    return found == ops_.end() ? nullptr : &found->second;
}

void registerAllOps(Registry& registry);  // core/src/ops/op_areas.cpp

const Registry& registry() {
    // A function-local static, so the registry is built once, on the first call.
    static const Registry built = [] {
        Registry fresh;
        registerAllOps(fresh);
        return fresh;
    }();
    return built;
}

const OpDef* opDef(std::string_view name) { return registry().find(name); }

}  // namespace wenlo::engine
