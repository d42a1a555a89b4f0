// Undo and redo: reversing a transaction of the journal against the current store.
#include "engine/registry.hpp"
#include "engine/reversal.hpp"
#include "ops/op_helpers.hpp"

namespace wenlo::ops {

using engine::Context;
using engine::Direction;
using engine::Extras;
using engine::OpError;

namespace {

// Looks up the earlier transaction by txId, asks reverseChanges for the inverse of its changes
// against the current state, applies them, and builds the toast and navigation result.
std::optional<Extras> reverse(Context& context, const json::object& args, Direction direction) {
    std::string txId = textArg(args, "txId").value_or("");
    const engine::OpResult* earlier =
        context.env().journal && !txId.empty() ? context.env().journal(txId) : nullptr;
    // An empty txId, an absent journal and an unknown id all end in the same not-found error.
    if (!earlier) {
        throw OpError("not-found", "Undo is no longer available");
    }
    engine::Reversal reversal = engine::reverseChanges(earlier->changes, context.state(),
                                                       context.now(), context.who(), direction);
    // Body changes set or clear the body text; any other change restores its after-record, or
    // drops the id when none remains.
    for (const auto& change : reversal.changes) {
        if (change.kind == store::Change::Kind::Body) {
            context.setBody(change.id, change.bodyAfter
                                           ? std::optional<std::string>(change.bodyAfter->text())
                                           : std::nullopt);
        } else if (change.recAfter) {
            context.restore(change.recAfter);
        } else {
            context.drop(change.id);
        }
    }
    std::string toastText = earlier->toast ? earlier->toast->text : "";
    bool undo = direction == Direction::Undo;
    if (undo) {
        // A transaction with no changes is logged against "settings:main".
        std::string subject = earlier->changes.empty() ? "settings:main" : earlier->changes[0].id;
        context.log("undid", subject, "Undid " + (toastText.empty() ? earlier->op : toastText));
    }
    std::string text = undo ? "Undone" : "Redone";
    if (!toastText.empty()) {
        text += ": " + toastText;
    }
    // Only undo reports fields that reverseChanges skipped; skipped = 2 appends " · 2 fields
    // changed since; kept".
    if (undo && reversal.skipped > 0) {
        text += " · " + std::to_string(reversal.skipped) +
                (reversal.skipped > 1 ? " fields" : " field") + " changed since; kept";
    }
    // The result reuses the earlier transaction's nav.
    return Extras{engine::Toast{text, false, std::nullopt}, earlier->nav, {}};
}

engine::OpDef reverseOp(std::string name, std::string label, Direction direction) {
    engine::OpDef def;
    def.name = std::move(name);
    def.label = std::move(label);
    def.undoable = false;
    def.roles = {"web", "cli"};
    def.arguments = "{txId}";
    // The lambda captures direction by value, so undo and redo share one body.
    def.exec = [direction](Context& context, const json::object& args) {
        return reverse(context, args, direction);
    };
    return def;
}

}  // namespace

void registerUndoOps(engine::Registry& registry) {
    registry.registerOp(reverseOp("undo", "Undo", Direction::Undo));
    registry.registerOp(reverseOp("redo", "Redo", Direction::Redo));
}

}  // namespace wenlo::ops
