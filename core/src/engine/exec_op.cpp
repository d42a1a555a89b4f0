#include "engine/exec_op.hpp"

#include "engine/context.hpp"
#include "engine/guards.hpp"
#include "engine/registry.hpp"
#include "store/names.hpp"

namespace wenlo::engine {

using store::RecordPtr;

namespace {

// A reference argument that is not a record id but resolves through some record's `ids` is
// replaced by that record's id.
void resolveReferences(const store::StoreState& state, json::object& args) {
    auto resolveOne = [&](json::value& value) {
        if (!value.is_string()) {
            return;
        }
        std::string id(value.get_string());
        if (state.record(id)) {
            return;
        }
        if (RecordPtr found = state.resolve(id)) {
            value = found->id();
        }
    };
    for (const char* key : {"id", "from", "to", "todo", "eventId"}) {
        if (json::value* value = args.if_contains(key)) {
            resolveOne(*value);
        }
    }
    if (json::value* ids = args.if_contains("ids"); ids && ids->is_array()) {
        for (auto& entry : ids->get_array()) {
            resolveOne(entry);
        }
    }
}

std::vector<Step> routeReminderFire(const store::StoreState& state, json::object args) {
    const auto* todo = store::stringMember(args, "todo");
    if (!todo) {
        return {{"reminder.fire", std::move(args)}};
    }
    RecordPtr item = state.record(std::string(*todo));
    const json::array* reminders = item ? item->get("reminders") ? item->get("reminders")->if_array()
                                                                 : nullptr
                                        : nullptr;
    if (item && (!reminders || reminders->empty())) {
        return {};
    }
    std::string key = "r1";
    if (reminders) {
        const json::object* chosen = nullptr;
        for (const auto& entry : *reminders) {
            const auto* reminder = entry.if_object();
            if (!reminder) {
                continue;
            }
            const json::value* handled = store::member(*reminder, "handled");
            if (!handled || handled->is_null() || (handled->is_bool() && !handled->get_bool())) {
                chosen = reminder;
                break;
            }
        }
        if (!chosen && !reminders->empty()) {
            chosen = (*reminders)[0].if_object();
        }
        if (chosen && store::stringMember(*chosen, "key")) {
            key = std::string(*store::stringMember(*chosen, "key"));
        }
    }
    json::object routed = args;
    routed.erase("todo");
    routed["id"] = *todo;
    routed["key"] = key;
    return {{"reminder.fire", std::move(routed)}};
}

// prop.set of email, phone or address on a person or org edits the primary entry of the list.
std::optional<Step> routeContactField(const store::StoreState& state, const json::object& args) {
    const auto* id = store::stringMember(args, "id");
    const auto* key = store::stringMember(args, "key");
    if (!id || !key) {
        return std::nullopt;
    }
    RecordPtr record = state.record(std::string(*id));
    if (!record || (record->type() != "person" && record->type() != "org")) {
        return std::nullopt;
    }
    std::string list = *key == "email" ? "emails" : *key == "phone" ? "phones"
                                                  : *key == "address" ? "addresses"
                                                                      : "";
    if (list.empty()) {
        return std::nullopt;
    }
    const json::value* raw = store::member(args, "value");
    std::string value = raw && raw->is_string() ? store::collapseSpace(raw->get_string()) : "";
    json::array entries;
    if (const auto* current = record->get(list); current && current->is_array()) {
        entries = current->get_array();
    }
    std::size_t primary = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto* entry = entries[i].if_object();
        const json::value* pref = entry ? store::member(*entry, "pref") : nullptr;
        if (pref && pref->is_bool() && pref->get_bool()) {
            primary = i;
            break;
        }
    }
    if (primary == entries.size() && !entries.empty()) {
        primary = 0;
    }
    if (store::isBlank(value)) {
        if (primary < entries.size()) {
            entries.erase(entries.begin() + std::ptrdiff_t(primary));
        }
    } else if (primary < entries.size() && entries[primary].is_object()) {
        entries[primary].get_object()["value"] = value;
    } else {
        entries.push_back(json::object{{"value", value}, {"pref", true}});
    }
    return Step{"people.field.set",
                json::object{{"id", record->id()}, {"key", list}, {"value", std::move(entries)}}};
}

// Items with a body facet that this call wrote while the actor is not the owner, or that were
// marked before, keep or get the `outside` mark (without stamping).
void markOutside(Context& context, const OpCall& call) {
    auto changes = context.changes();
    for (const auto& change : changes) {
        if (change.kind != store::Change::Kind::Rec || !change.recAfter) {
            continue;
        }
        const auto* body = change.recAfter->object("body");
        if (!body) {
            continue;
        }
        const json::value* outside = store::member(*body, "outside");
        if (outside && outside->is_bool() && outside->get_bool()) {
            continue;
        }
        bool wasOutside = false;
        bool gainedBody = true;
        if (change.recBefore) {
            if (const auto* before = change.recBefore->object("body")) {
                gainedBody = false;
                const json::value* mark = store::member(*before, "outside");
                wasOutside = mark && mark->is_bool() && mark->get_bool();
            }
        }
        bool wroteText = false;
        for (const auto& other : changes) {
            wroteText |= other.kind == store::Change::Kind::Body && other.id == change.id;
        }
        if (wasOutside || (!isOwner(call.actor) && (wroteText || gainedBody))) {
            json::object marked = *body;
            marked["outside"] = true;
            context.patch(change.id, json::object{{"body", std::move(marked)}}, {}, false);
        }
    }
}

bool isAgentApplyReversal(const OpCall& call, const Environment& env) {
    if ((call.op != "undo" && call.op != "redo") || !env.journal) {
        return false;
    }
    const auto* tx = store::stringMember(call.args, "txId");
    const OpResult* earlier = tx ? env.journal(std::string(*tx)) : nullptr;
    return earlier && earlier->op == "agent.apply";
}

}  // namespace

std::vector<Step> routeCall(const store::StoreState& state, const std::string& op,
                            const json::object& args) {
    json::object resolved = args;
    resolveReferences(state, resolved);
    if (op == "reminder.fire") {
        return routeReminderFire(state, std::move(resolved));
    }
    if (op == "prop.set") {
        if (auto contact = routeContactField(state, resolved)) {
            return {*contact};
        }
    }
    return {{op, std::move(resolved)}};
}

Execution execOp(const store::StatePtr& state, const OpCall& call, const Environment& env) {
    const OpDef* def = opDef(call.op);
    if (!def) {
        throw invalid("Unknown op " + call.op);
    }
    Context context(*state, call, env);
    std::optional<Extras> extras;
    for (const auto& step : routeCall(*state, call.op, call.args)) {
        const OpDef* stepDef = opDef(step.op);
        if (!stepDef) {
            throw invalid("Unknown op " + step.op);
        }
        if (auto returned = stepDef->exec(context, step.args)) {
            extras = std::move(returned);
        }
    }
    markOutside(context, call);

    std::vector<store::Change> changes = context.changes();
    for (const auto& change : changes) {
        if (change.kind != store::Change::Kind::Rec || !change.recAfter) {
            continue;
        }
        if (change.recAfter->type() == "item") {
            checkItemRules(*change.recAfter);
        }
        if (change.recAfter->type() == "person" || change.recAfter->type() == "org") {
            checkIdNumbers(*change.recAfter);
        }
    }
    if (!isAgentApplyReversal(call, env)) {
        checkWikiGuard(call, changes);
    }

    OpResult result;
    result.txId = call.opId;
    result.op = call.op;
    result.actor = call.actor;
    result.at = env.now;
    result.undoable = def->undoable && !changes.empty();
    std::string label = actorLabel(env.actor);
    for (auto entry : context.activity()) {
        entry["tx"] = call.opId;
        entry["at"] = env.now;
        entry["actor"] = label;
        result.activity.push_back(std::move(entry));
    }
    if (extras) {
        if (extras->toast) {
            result.toast = extras->toast;
            result.toast->undo = extras->toast->undo && result.undoable;
        }
        result.nav = extras->nav;
        result.regenerate = extras->regenerate;
    }
    Execution execution;
    if (changes.empty()) {
        execution.state = state;
    } else {
        auto next = context.takeState();
        next->rev = state->rev + 1;
        for (const auto& change : changes) {
            if (change.kind == store::Change::Kind::Rec) {
                const RecordPtr& touched = change.recAfter ? change.recAfter : change.recBefore;
                ++next->typeChanges[touched->type()];
            }
        }
        next->dropIndexes();
        execution.state = std::move(next);
    }
    result.changes = std::move(changes);
    execution.result = std::move(result);
    return execution;
}

}  // namespace wenlo::engine
