// Bulk execution: several bulk-capable steps as one transaction (one undo reverses them all).
#include "engine/exec_op.hpp"
#include "engine/registry.hpp"
#include "ops/op_helpers.hpp"
#include "text/utf8.hpp"

#include <algorithm>

namespace wenlo::ops {

using engine::Context;
using engine::Extras;
using engine::OpError;

namespace {

// Whether role appears in the definition's roles list.
bool allows(const engine::OpDef& def, const char* role) {
    return std::find(def.roles.begin(), def.roles.end(), role) != def.roles.end();
}

// Only ops flagged bulk and undoable, not protected, and open to both web and cli may run in a
// batch. The listed names are refused whatever their flags, so a batch can't nest another batch or
// contain undo or redo.
bool bulkCapable(const engine::OpDef& def) {
    static const char* never[] = {"view.bulk", "view.bulkOnline", "agent.apply", "proposal.approve",
                                  "body.set",  "undo",            "redo"};
    for (const char* name : never) {
        if (def.name == name) {
            return false;
        }
    }
    return def.bulk && def.undoable && !def.isProtected && allows(def, "web") && allows(def, "cli");
}

// Control characters removed, cut to 39 code points and "…" when longer than 40.
std::string bulkToast(const std::string& label) {
    std::string clean;
    for (std::size_t pos = 0; pos < label.size();) {
        std::size_t start = pos;
        char32_t c = text::nextCodePoint(label, pos);
        // C0 and C1 control code points and DEL are dropped. pos has already moved past them, so
        // only the kept code points are copied.
        if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) {
            continue;
        }
        clean.append(label, start, pos - start);
    }
    // For example, a 45-code-point label becomes its first 39 code points plus …, which is 40 in
    // all. A label of exactly 40 stays whole.
    if (text::codePointCount(clean) > 40) {
        return text::firstCodePoints(clean, 39) + "…";
    }
    return clean;
}

// Every step is validated before any runs. Then each call is routed and the routed ops run in
// order against the same context, so all their changes land in one transaction.
std::optional<Extras> runBulk(Context& context, const json::object& args, bool online) {
    const json::array* steps = store::arrayMember(args, "steps");
    if (!steps || steps->empty()) {
        throw engine::invalid("Nothing selected");
    }
    if (steps->size() > 1000) {
        throw engine::invalid("Select at most 1.000");
    }
    std::vector<engine::Step> calls;
    for (const auto& raw : *steps) {
        const auto* step = raw.if_object();
        std::string op = step ? textArg(*step, "op").value_or("") : "";
        const engine::OpDef* def = engine::opDef(op);
        if (!def) {
            throw engine::invalid("Unknown op " + op);
        }
        const auto* stepArgs = store::objectMember(*step, "args");
        json::object callArgs = stepArgs ? *stepArgs : json::object{};
        // Each id argument the step's op declares must already be present in the step's args.
        for (const auto& idArg : def->ids) {
            if (!callArgs.contains(idArg)) {
                throw engine::invalid(op + " needs " + idArg);
            }
        }
        calls.push_back({op, std::move(callArgs)});
    }
    bool anyOnline = false;
    for (const auto& call : calls) {
        // One call may route to several ops. Each routed op is looked up and checked again,
        // because it may differ from the step's own op.
        for (const auto& routed : engine::routeCall(context.state(), call.op, call.args)) {
            const engine::OpDef* def = engine::opDef(routed.op);
            if (!def) {
                throw engine::invalid("Unknown op " + routed.op);
            }
            if (!bulkCapable(*def)) {
                throw OpError("forbidden", def->label + " can't run on several at once");
            }
            // Online ops need view.bulkOnline. In turn, view.bulkOnline needs at least one online
            // op, which is checked only after every step has run.
            if (def->mode == "online") {
                if (!online) {
                    throw engine::invalid("Use view.bulkOnline");
                }
                anyOnline = true;
            }
            def->exec(context, routed.args);
        }
    }
    if (online && !anyOnline) {
        throw engine::invalid("Use view.bulk");
    }
    // The toast offers undo and shows the caller's label, cleaned and cut.
    return Extras{engine::Toast{bulkToast(textArg(args, "label").value_or("")), true, std::nullopt},
                  std::nullopt,
                  {}};
}

// Both bulk variants share one body and differ only in mode and in which online checks runBulk
// enforces.
engine::OpDef bulkOp(std::string name, bool online) {
    engine::OpDef def;
    def.name = std::move(name);
    def.label = "Change several";
    def.mode = online ? "online" : "offline";
    def.roles = {"web", "cli"};
    def.arguments = "{steps: [{op, args}], label}";
    def.exec = [online](Context& context, const json::object& args) {
        return runBulk(context, args, online);
    };
    return def;
}

}  // namespace

void registerBulkOps(engine::Registry& registry) {
    registry.registerOp(bulkOp("view.bulk", false));
    registry.registerOp(bulkOp("view.bulkOnline", true));
}

}  // namespace wenlo::ops
