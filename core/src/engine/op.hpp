#pragma once
// The operation model: calls, actors, definitions, results.

#include "store/json.hpp"
#include "store/store_state.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wenlo::engine {

namespace json = boost::json;

struct Actor {
    std::string who;  // ravik, agent/claude, agent/wiki, rule, import, manual
    std::optional<std::string> device;
};

// The label written into records and activity: ravik/cli, ravik@<device> (mac by default), or
// `who` itself for everyone else.
std::string actorLabel(const Actor& actor);
bool isOwner(const Actor& actor);

struct OpCall {
    std::string opId;
    std::string op;
    json::object args;
    std::string at;
    Actor actor;
};

struct Toast {
    std::string text;
    bool undo = false;
    std::optional<std::string> name;
};

// What an operation's body may return besides its changes.
struct Extras {
    std::optional<Toast> toast;
    std::optional<std::string> nav;
    std::vector<std::string> regenerate;
};

struct OpResult {
    std::string txId;
    std::string op;
    Actor actor;
    std::string at;
    std::vector<store::Change> changes;
    bool undoable = false;
    std::vector<json::object> activity;  // {verb, subject, text, tx, at, actor}
    std::optional<Toast> toast;
    std::optional<std::string> nav;
    std::vector<std::string> regenerate;
};

class Context;

struct OpDef {
    std::string name;
    std::string label;
    std::string mode = "offline";  // offline or online
    bool undoable = true;
    std::vector<std::string> roles;  // web, cli, agent-intake, wiki-intake, import, rule
    std::vector<std::string> ids;    // arguments the write path fills with fresh ids
    bool bulk = false;
    bool isProtected = false;
    std::function<std::optional<Extras>(Context&, const json::object&)> exec;
    std::string arguments;  // one-line summary of the arguments, for help texts
};

using OpExec = std::function<std::optional<Extras>(Context&, const json::object&)>;

// The definition of an undoable operation from what every registration names; callers set the
// rarer fields (ids, bulk, undoable) on the result.
OpDef defineOp(std::string name, std::string label, std::string mode,
               std::vector<std::string> roles, std::string arguments, OpExec exec);

// What the engine needs besides the state and the call.
struct Environment {
    std::string now;
    Actor actor;
    // The result of an earlier undoable transaction of this session, or nullptr.
    std::function<const OpResult*(const std::string&)> journal;
    // The product kind whose entry details the operations check.
    std::string productKind = "journal";
};

struct Execution {
    store::StatePtr state;
    OpResult result;
};

}  // namespace wenlo::engine
