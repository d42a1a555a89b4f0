#include "engine/op.hpp"

namespace wenlo::engine {

std::string actorLabel(const Actor& actor) {
    if (actor.who != "ravik") {
        return actor.who;
    }
    std::string device = actor.device && !actor.device->empty() ? *actor.device : "mac";
    return device == "cli" ? "ravik/cli" : "ravik@" + device;
}

bool isOwner(const Actor& actor) { return actor.who == "ravik" || actor.who == "manual"; }

}  // namespace wenlo::engine
