/*
 * Turns one operation call into a new store state and a result. routeCall first resolves reference
 * arguments, then may rewrite a generic prop.set, link, unlink or reminder.fire into the steps of
 * the operations that own the data. execOp runs every step's handler on one shared Context, so
 * later steps see earlier writes. Afterwards it marks body items written from outside and checks
 * item rules, the ID-number guard and the wiki guard on the net changes. A thrown OpError leaves
 * execOp before any new state is built; otherwise activity entries are stamped and, when something
 * changed, the revision and per-type change counts are raised.
 */
#include "engine/exec_op.hpp"

#include "engine/context.hpp"
#include "engine/guards.hpp"
#include "engine/registry.hpp"
#include "store/clock.hpp"
#include "store/names.hpp"

#include <algorithm>
#include <cmath>

namespace wenlo::engine {

using store::RecordPtr;

namespace {

// A reference argument that is not a record id but resolves through some record's `ids` is
// replaced by that record's id.
void resolveReferences(const store::StoreState& state, json::object& args) {
    // Non-strings are skipped. A string that is already a record id stays as it is, even if it
    // would also resolve through another record's `ids`. Only a string that misses as an id but is
    // found by state.resolve is replaced.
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
    // Only these single-valued keys and the entries of an `ids` array are resolved. Other string
    // arguments, such as `value`, reach the operation as written.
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
            // `handled` counts as unset when it is absent, null or false. Any other value, such as
            // true or a string, skips the entry, and the first unset reminder is chosen.
            if (!handled || handled->is_null() || (handled->is_bool() && !handled->get_bool())) {
                chosen = reminder;
                break;
            }
        }
        // When every reminder is handled, the first entry is fired again. If that entry is not an
        // object or has no string `key`, the default r1 stays.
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
    // Returns nullopt so that the item route can still try. This happens when id or key is
    // missing, the record is not a person or org, or the key is none of email, phone or address.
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
    // A missing or non-string value becomes empty text, which takes the blank branch below and
    // deletes the primary entry.
    std::string value = raw && raw->is_string() ? store::collapseSpace(raw->get_string()) : "";
    json::array entries;
    if (const auto* current = record->get(list); current && current->is_array()) {
        entries = current->get_array();
    }
    // `primary` starts at entries.size() to mean none. The first entry with `pref` true wins, else
    // index 0 when the list is not empty. For example, [{value:a},{value:b,pref:true}] gives 1,
    // and [{value:a},{value:b}] gives 0.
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
    // A blank value erases the primary entry. Otherwise only the primary's `value` is replaced,
    // and its `pref` and other fields are kept. An empty list, or a primary that is not an object,
    // gets a new entry appended with pref true.
    if (store::isBlank(value)) {
        if (primary < entries.size()) {
            entries.erase(entries.begin() + std::ptrdiff_t(primary));
        }
    } else if (primary < entries.size() && entries[primary].is_object()) {
        entries[primary].get_object()["value"] = value;
    } else {
        entries.push_back(json::object{{"value", value}, {"pref", true}});
    }
    // The whole rewritten list is sent, under the list name rather than the single-field key, so
    // people.field.set receives every entry, not a delta.
    return Step{"people.field.set",
                json::object{{"id", record->id()}, {"key", list}, {"value", std::move(entries)}}};
}

// Only items that carry at least one of these facets are rerouted. Other items, and other record
// types, keep the generic prop.set or link call.
bool isItemWithFacets(const store::Record& record) {
    if (record.type() != "item") {
        return false;
    }
    for (const char* facet : {"task", "time", "body", "reminders"}) {
        if (store::hasFacet(record, facet)) {
            return true;
        }
    }
    return false;
}

// A blank text counts as no value.
json::value valueOrNull(const json::value* value) {
    // Absent values and blank text both become JSON null, so the routes below treat clearing and
    // blanking alike. Other values, including false, 0 and empty arrays, are copied as they are.
    if (!value || (value->is_string() && store::isBlank(value->get_string()))) {
        return nullptr;
    }
    return *value;
}

// The item's day (the task's, else its time's start date), time of day and duration.
struct ItemSchedule {
    std::optional<std::string> day;
    std::optional<std::string> timeOfDay;
    std::optional<double> duration;
};

// task.day takes precedence over the first ten characters of time.start, and task.duration over
// the span of the time. A start of the form YYYY-MM-DDThh:mm gives the day YYYY-MM-DD and the time
// of day hh:mm. The time of day is set only when start has at least 16 characters and allDay is
// not true.
ItemSchedule scheduleOf(const store::Record& item) {
    ItemSchedule schedule;
    const auto* task = item.object("task");
    const auto* time = item.object("time");
    if (const auto* day = task ? store::stringMember(*task, "day") : nullptr) {
        schedule.day = std::string(*day);
    }
    if (const json::value* duration = task ? store::member(*task, "duration") : nullptr) {
        schedule.duration = store::numberOf(*duration);
    }
    if (time) {
        const auto* start = store::stringMember(*time, "start");
        const auto* end = store::stringMember(*time, "end");
        const json::value* allDay = store::member(*time, "allDay");
        bool wholeDay = allDay && allDay->is_bool() && allDay->get_bool();
        if (start && !schedule.day) {
            schedule.day = std::string(start->subview(0, 10));
        }
        if (start && start->size() >= 16 && !wholeDay) {
            schedule.timeOfDay = std::string(start->subview(11, 5));
        }
        auto from = start ? store::localMillis(*start) : std::nullopt;
        auto to = end ? store::localMillis(*end) : std::nullopt;
        // The span is converted to whole minutes, rounded down. For example, 5,400,000 ms becomes
        // 90, and 119,999 ms becomes 1.
        if (!schedule.duration && from && to) {
            schedule.duration = std::floor((*to - *from) / 60000);
        }
    }
    return schedule;
}

json::value optionalText(const std::optional<std::string>& text) {
    return text ? json::value(*text) : json::value(nullptr);
}

// prop.set on an item with a task, time, body or reminders becomes the operation owning the key.
std::optional<std::vector<Step>> routeItemProp(const store::StoreState& state, const json::object& args) {
    // Returns nullopt, keeping the plain prop.set, for a missing key, an unknown id, an item
    // without facets, or any key not handled below.
    const auto* id = store::stringMember(args, "id");
    const auto* key = store::stringMember(args, "key");
    RecordPtr item = id ? state.record(std::string(*id)) : nullptr;
    if (!key || !item || !isItemWithFacets(*item)) {
        return std::nullopt;
    }
    std::string field(*key);
    std::string target = item->id();
    json::value value = valueOrNull(store::member(args, "value"));
    // These four keys are refused on outside events before any routing. Other keys on such an item
    // still route normally.
    if (store::isOutsideEvent(*item) &&
        (field == "title" || field == "location" || field == "start" || field == "end")) {
        throw OpError("forbidden", "Events are read-only. Edit them in Google Calendar.");
    }
    ItemSchedule schedule = scheduleOf(*item);
    auto plan = [&](json::value day, json::value time, std::optional<double> duration) {
        json::object planArgs{{"id", target}, {"day", std::move(day)}, {"time", std::move(time)}};
        if (duration) {
            planArgs["duration"] = store::numberValue(*duration);
        }
        return std::vector<Step>{{"todo.plan", std::move(planArgs)}};
    };
    if (field == "text") {
        return std::vector<Step>{{"todo.edit", json::object{{"id", target}, {"text", value}}}};
    }
    if (field == "day") {
        if (value.is_null()) {
            return std::vector<Step>{{"todo.unplan", json::object{{"id", target}}}};
        }
        return plan(value, optionalText(schedule.timeOfDay), schedule.duration);
    }
    // A time needs a day, from the task or from the time's start. The day is re-sent with the new
    // time, which may be null.
    if (field == "time") {
        if (!schedule.day) {
            throw OpError("invalid", "Set a day first", "time");
        }
        return plan(json::value(*schedule.day), value, schedule.duration);
    }
    if (field == "duration") {
        if (schedule.timeOfDay && !value.is_null()) {
            return plan(optionalText(schedule.day), json::value(*schedule.timeOfDay), store::numberOf(value));
        }
        return std::vector<Step>{{"task.set", json::object{{"id", target}, {"duration", value}}}};
    }
    if (field == "deadline" || field == "repeat") {
        return std::vector<Step>{{"task.set", json::object{{"id", target}, {field, value}}}};
    }
    if (field == "context") {
        return std::vector<Step>{{"link.set", json::object{{"id", target}, {"context", value}}}};
    }
    // `event` is stored under the `about` link. `people` given here replaces the link value as a
    // whole.
    if (field == "people" || field == "about" || field == "event") {
        std::string link = field == "event" ? "about" : field;
        return std::vector<Step>{
            {"link.set", json::object{{"id", target}, {"links", json::object{{link, value}}}}}};
    }
    // null without a body is an empty step list, so nothing changes. null with a body removes the
    // facet. Text with a body replaces the body. Text without a body adds the facet in the inbox
    // folder, or with an empty folder id when no folder has the inbox role.
    if (field == "notes") {
        if (value.is_null()) {
            if (!store::hasFacet(*item, "body")) {
                return std::vector<Step>{};
            }
            return std::vector<Step>{{"item.removeFacet", json::object{{"id", target}, {"facet", "body"}}}};
        }
        if (store::hasFacet(*item, "body")) {
            return std::vector<Step>{{"body.set", json::object{{"id", target}, {"body", value}}}};
        }
        RecordPtr inbox = state.folderOfRole("inbox");
        return std::vector<Step>{{"item.addFacet",
                                  json::object{{"id", target},
                                               {"facet", "body"},
                                               {"value", json::object{{"folder", inbox ? inbox->id() : ""}}},
                                               {"body", value}}}};
    }
    return std::nullopt;
}

// link and unlink on such an item become link.set.
std::optional<std::vector<Step>> routeItemLink(const store::StoreState& state, const std::string& op,
                                               const json::object& args) {
    // Returns nullopt, keeping the generic link or unlink, when `rel` is missing, `from` names no
    // record, or the item has no facets. A missing or blank `to` becomes null.
    const auto* from = store::stringMember(args, "from");
    const auto* rel = store::stringMember(args, "rel");
    RecordPtr item = from ? state.record(std::string(*from)) : nullptr;
    if (!rel || !item || !isItemWithFacets(*item)) {
        return std::nullopt;
    }
    bool linking = op == "link";
    json::value to = valueOrNull(store::member(args, "to"));
    std::string target = item->id();
    const auto* links = item->object("links");
    auto linkSet = [&](const std::string& key, json::value value) {
        if (key == "context") {
            return std::vector<Step>{{"link.set", json::object{{"id", target}, {"context", std::move(value)}}}};
        }
        return std::vector<Step>{
            {"link.set", json::object{{"id", target}, {"links", json::object{{key, std::move(value)}}}}}};
    };
    // Context holds one value: link sets it to `to`, and unlink clears it, whichever `to` was
    // given.
    if (*rel == "context") {
        return linkSet("context", linking ? to : json::value(nullptr));
    }
    // People is a list that is rebuilt and sent whole. link appends a string not already present,
    // and ignores duplicates and non-strings. unlink without `to` clears the list, and otherwise
    // removes every equal entry. For example, [a,b] linked with b stays [a,b], and [a,b] unlinked
    // with a becomes [b].
    if (*rel == "people") {
        json::array people;
        if (const auto* current = links ? store::arrayMember(*links, "people") : nullptr) {
            people = *current;
        }
        if (linking) {
            if (to.is_string() && std::find(people.begin(), people.end(), to) == people.end()) {
                people.push_back(to);
            }
        } else if (to.is_null()) {
            people.clear();
        } else {
            people.erase(std::remove(people.begin(), people.end(), to), people.end());
        }
        return linkSet("people", std::move(people));
    }
    // Linking a different project is refused only when the item already has a project and no
    // `place` link. With a place link, the same project, or an unlink, the call falls through and
    // sets the project.
    if (*rel == "project" && linking && links) {
        const auto* project = store::stringMember(*links, "project");
        bool hasPlace = store::member(*links, "place") != nullptr;
        if (project && !hasPlace && to.is_string() && *project != to.get_string()) {
            throw OpError("invalid",
                          "A todo has one project, and its context is another one. Change the context instead.",
                          "project");
        }
    }
    // about, event (stored as about) and project are single links, and unlink clears them to null
    // whatever `to` names. Any other rel returns nullopt.
    if (*rel == "about" || *rel == "event" || *rel == "project") {
        return linkSet(*rel == "event" ? "about" : std::string(*rel), linking ? to : json::value(nullptr));
    }
    return std::nullopt;
}

// Items with a body facet that this call wrote while the actor is not the owner, or that were
// marked before, keep or get the `outside` mark (without stamping).
void markOutside(Context& context, const OpCall& call) {
    // Runs once after all steps, on the call's net changes. The patches made in the loop don't
    // disturb it, because it walks a copy taken before them.
    auto changes = context.changes();
    for (const auto& change : changes) {
        if (change.kind != store::Change::Kind::Rec || !change.recAfter) {
            continue;
        }
        const auto* body = change.recAfter->object("body");
        if (!body) {
            continue;
        }
        // A body already marked is skipped, so one call never patches the same mark twice.
        const json::value* outside = store::member(*body, "outside");
        if (outside && outside->is_bool() && outside->get_bool()) {
            continue;
        }
        // gainedBody stays true when the record is new or had no body facet before this call.
        bool wasOutside = false;
        bool gainedBody = true;
        if (change.recBefore) {
            if (const auto* before = change.recBefore->object("body")) {
                gainedBody = false;
                const json::value* mark = store::member(*before, "outside");
                wasOutside = mark && mark->is_bool() && mark->get_bool();
            }
        }
        // The body text counts as written when the same id also has a Body change in this call.
        bool wroteText = false;
        for (const auto& other : changes) {
            wroteText |= other.kind == store::Change::Kind::Body && other.id == change.id;
        }
        // A body marked before gets the mark back whenever a step dropped it, whoever the actor
        // is. A non-owner sets the mark by writing the text or adding the facet. stamp false keeps
        // the update stamp from recording this as an edit.
        if (wasOutside || (!isOwner(call.actor) && (wroteText || gainedBody))) {
            json::object marked = *body;
            marked["outside"] = true;
            context.patch(change.id, json::object{{"body", std::move(marked)}}, {}, false);
        }
    }
}

bool isAgentApplyReversal(const OpCall& call, const Environment& env) {
    // True only for an undo or redo whose txId the environment's journal maps to an agent.apply
    // transaction. It is false when there is no journal, no string txId, or an unknown
    // transaction.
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
    // Resolution works on a copy, so the caller's args stay untouched. prop.set tries the contact
    // route before the item route. The contact route needs a person or org and the item route
    // needs an item, so at most one of them can apply.
    json::object resolved = args;
    resolveReferences(state, resolved);
    if (op == "reminder.fire") {
        return routeReminderFire(state, std::move(resolved));
    }
    if (op == "prop.set") {
        if (auto contact = routeContactField(state, resolved)) {
            return {*contact};
        }
        if (auto item = routeItemProp(state, resolved)) {
            return *item;
        }
    }
    if (op == "link" || op == "unlink") {
        if (auto item = routeItemLink(state, op, resolved)) {
            return *item;
        }
    }
    return {{op, std::move(resolved)}};
}

Execution execOp(const store::StatePtr& state, const OpCall& call, const Environment& env) {
    // The requested op must itself be known, even though routing may replace it with other ops.
    // Each routed step is checked again below.
    const OpDef* def = opDef(call.op);
    if (!def) {
        throw invalid("Unknown op " + call.op);
    }
    Context context(state, call, env);
    std::optional<Extras> extras;
    // Steps run in order on one context. When several return extras, only the last one's are kept.
    for (const auto& step : routeCall(*state, call.op, call.args)) {
        const OpDef* stepDef = opDef(step.op);
        if (!stepDef) {
            throw invalid("Unknown op " + step.op);
        }
        if (auto returned = stepDef->exec(context, step.args)) {
            extras = std::move(returned);
        }
    }
    // Marking runs before changes() is read again, so the mark patches are checked by the guards
    // and included in the result.
    markOutside(context, call);

    std::vector<store::Change> changes = context.changes();
    for (const auto& change : changes) {
        // Deleted records have no recAfter and skip the item and ID-number rules.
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
    // Undoing or redoing an agent.apply skips the wiki guard, so such a reversal may touch wiki
    // records that the guard would otherwise refuse.
    if (!isAgentApplyReversal(call, env)) {
        checkWikiGuard(call, changes, context.state());
    }

    OpResult result;
    result.txId = call.opId;
    result.op = call.op;
    result.actor = call.actor;
    result.at = env.now;
    // A call that changed nothing is never undoable, even when its op is, and the toast's undo
    // flag follows this.
    result.undoable = def->undoable && !changes.empty();
    std::string label = actorLabel(env.actor);
    // tx, time and actor label are added to each activity entry here, overwriting any such keys a
    // step set.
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
    // With no changes, the input state pointer is returned as it is and its rev stays. Otherwise
    // the working copy becomes the next state with rev one higher.
    if (changes.empty()) {
        execution.state = state;
    } else {
        auto next = context.takeState();
        next->rev = state->rev + 1;
        for (const auto& change : changes) {
            if (change.kind == store::Change::Kind::Rec) {
                // A deleted record is counted under the type of its before copy.
                const RecordPtr& touched = change.recAfter ? change.recAfter : change.recBefore;
                ++next->typeChanges[touched->type()];
            }
        }
        next->deriveIndexes(*state, changes);
        execution.state = std::move(next);
    }
    result.changes = std::move(changes);
    execution.result = std::move(result);
    return execution;
}

}  // namespace wenlo::engine
