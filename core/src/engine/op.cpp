/*
 * Works out the label written for an actor, decides who counts as the owner (ravik or manual), and
 * builds an OpDef from the fields every registration names; all other OpDef fields keep their
 * defaults.
 */
#include "engine/op.hpp"

namespace wenlo::engine {

std::string actorLabel(const Actor& actor) {
    if (actor.who != "ravik") {
        return actor.who;
    }
    // An absent or empty device falls back to mac, so ravik with no device is labelled ravik@mac,
    // while device cli gives ravik/cli.
    std::string device = actor.device && !actor.device->empty() ? *actor.device : "mac";
    return device == "cli" ? "ravik/cli" : "ravik@" + device;
}

bool isOwner(const Actor& actor) { return actor.who == "ravik" || actor.who == "manual"; }

OpDef defineOp(std::string name, std::string label, std::string mode,
               std::vector<std::string> roles, std::string arguments, OpExec exec) {
    OpDef def;
    def.name = std::move(name);
    def.label = std::move(label);
    def.mode = std::move(mode);
    def.roles = std::move(roles);
    def.arguments = std::move(arguments);
    def.exec = std::move(exec);
    return def;
}

}  // namespace wenlo::engine
