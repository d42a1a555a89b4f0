/*
 * Keeps one live store, a snapshot plus the state derived from it, and moves it forward in two
 * steps. `prepare` parses a raw call, fills any missing ids, time and actor, and runs it against
 * the current state. When the call changed something, it also builds a committed snapshot, and all
 * of this is parked as pending without touching the live store. `accept` swaps the pending result
 * in and journals undoable results, while `discard` drops it. Background saving goes through
 * `hold`, `stored` and `restore`, which track a restore point and the undoable transactions
 * accepted after it.
 */
#include "api/session.hpp"

#include "engine/exec_op.hpp"
#include "engine/op_error.hpp"
#include "engine/registry.hpp"
#include "store/clock.hpp"
#include "store/formats.hpp"
#include "store/ids.hpp"

#include <algorithm>

namespace wenlo::api {

using engine::OpError;

void Session::open(std::optional<json::value> data, const std::string& kind) {
    // A present but JSON-null snapshot is treated like an absent one and yields the baseline.
    store::Snapshot loaded = data && !data->is_null() ? store::loadSnapshot(std::move(*data), kind)
                                                      : store::baselineSnapshot();
    kind_ = kind;
    state_ = store::stateOf(loaded);
    snapshot_ = std::move(loaded);
    pending_.reset();
    pendingText_.clear();
    journal_.clear();
    journalOrder_.clear();
    // Nothing has been accepted yet, so the opened store is the restore point and counts zero
    // entries of `acceptedSince_`.
    restorePoint_ = Restorable{*snapshot_, state_, 0};
    held_.reset();
    acceptedSince_.clear();
}

const store::Snapshot& Session::snapshot() const {
    // Both accessors refuse to work before `open`, so callers get a "locked" error instead of
    // touching an empty store.
    if (!snapshot_) {
        throw OpError("locked", "Vault is locked");
    }
    return *snapshot_;
}

const store::StatePtr& Session::state() const {
    if (!snapshot_) {
        throw OpError("locked", "Vault is locked");
    }
    return state_;
}

namespace {

// The only actor names `parseCall` accepts; the first one is also the actor used when a call names
// none.
const char* const kWhos[] = {"ravik", "agent/claude", "agent/wiki", "rule", "import", "manual"};

// Hand-written match of the pattern below, for example: "item.rename" and "item" pass, "Item"
// fails because there is no lowercase head, "item." fails on the empty segment, and "a.b.c.d"
// fails at the third dot.
bool isOpName(std::string_view name) {
    // ^[a-z]+(\.[a-zA-Z]+){0,2}$
    std::size_t pos = 0;
    while (pos < name.size() && name[pos] >= 'a' && name[pos] <= 'z') {
        ++pos;
    }
    if (pos == 0) {
        return false;
    }
    int parts = 0;
    while (pos < name.size()) {
        // `parts` is counted before its segment is read, so a third dot makes it 3 and the name is
        // rejected.
        if (name[pos] != '.' || ++parts > 2) {
            return false;
        }
        std::size_t start = ++pos;
        while (pos < name.size() && ((name[pos] >= 'a' && name[pos] <= 'z') ||
                                     (name[pos] >= 'A' && name[pos] <= 'Z'))) {
            ++pos;
        }
        if (pos == start) {
            return false;
        }
    }
    return true;
}

// The fresh value of an id argument that the caller left out.
std::string freshId(const std::string& op, const std::string& argument, const json::object& args) {
    // The token is always generated, even for arguments that get no prefix.
    std::string token = store::makeToken();
    const auto* type = store::stringMember(args, "type");
    if (argument == "id") {
        static const std::map<std::string, std::string> prefixes = {
            // item.create takes only item, todo, event and note ids: a bare token would fail.
            {"folder.create", "folder"}, {"todo.add", "todo"},       {"item.create", "item"},       {"note.meeting", "note"},
            {"event.create", "event"},   {"proposal.create", "proposal"},
            {"invoice.draft", "invoice"}, {"bill.create", "bill"},   {"stay.create", "stay"},
            {"time.start", "timeentry"}, {"time.add", "timeentry"}};
        // `page.create` takes its prefix from the call's own `type` argument, so a type of
        // "project" gives "project:<token>"; without a type it falls through to the table.
        if (op == "page.create" && type) {
            return std::string(*type) + ":" + token;
        }
        auto found = prefixes.find(op);
        // Ops missing from the table get a bare token.
        return found == prefixes.end() ? token : found->second + ":" + token;
    }
    if (argument == "boundFolderId") {
        return "folder:" + token;
    }
    if (argument == "newId") {
        return "invoice:" + token;
    }
    return token;
}

}  // namespace

engine::OpCall Session::parseCall(const json::object& call) const {
    engine::OpCall out;
    const auto* op = store::stringMember(call, "op");
    // The name's shape is checked before the registry lookup, so a malformed name reports the `op`
    // field rather than "Unknown op".
    if (!op || !isOpName(*op)) {
        throw engine::invalid("An operation call needs an op name like item.rename", "op");
    }
    out.op = std::string(*op);
    const engine::OpDef* def = engine::opDef(out.op);
    if (!def) {
        throw engine::invalid("Unknown op " + out.op);
    }
    if (const json::value* args = store::member(call, "args"); args && !args->is_null()) {
        if (!args->is_object()) {
            throw engine::invalid("Op arguments must be an object");
        }
        out.args = args->get_object();
    }
    // Each id argument the op definition lists is filled when the caller left it out or passed
    // null; ids the caller gave are kept as they are.
    for (const auto& argument : def->ids) {
        if (!out.args.contains(argument) || out.args.at(argument).is_null()) {
            std::string fresh = freshId(out.op, argument, out.args);
            if (argument == "boundFolderId") {
                const auto* type = store::stringMember(out.args, "type");
                // A bound folder id is only made for place and project pages; for other types the
                // fresh value is thrown away and the argument stays absent.
                if (!type || (*type != "place" && *type != "project")) {
                    continue;
                }
            }
            out.args[argument] = fresh;
        }
    }
    const auto* opId = store::stringMember(call, "opId");
    out.opId = opId ? std::string(*opId) : store::makeToken();
    // The length rule applies to generated ids as well as caller-given ones.
    if (out.opId.size() < 10 || out.opId.size() > 64) {
        throw engine::invalid("An operation id has 10 to 64 characters", "opId");
    }
    const auto* at = store::stringMember(call, "at");
    // A missing time defaults to now, but a given time must still pass the date-time check.
    out.at = at ? std::string(*at) : store::nowIso();
    if (!store::isDatetime(out.at)) {
        throw engine::invalid("The call's time must be a local date and time", "at");
    }
    out.actor.who = "ravik";
    if (const auto* actor = store::objectMember(call, "actor")) {
        const auto* who = store::stringMember(*actor, "who");
        bool known = false;
        for (const char* name : kWhos) {
            // A missing or non-string `who` leaves `known` false, so an actor object without a
            // valid name is rejected rather than defaulted.
            known |= who && *who == name;
        }
        if (!known) {
            throw engine::invalid("Unknown actor", "actor");
        }
        out.actor.who = std::string(*who);
        if (const auto* device = store::stringMember(*actor, "device")) {
            // The device is optional; when given it must be a string of at most 40 characters.
            if (device->size() > 40) {
                throw engine::invalid("A device name has at most 40 characters", "actor");
            }
            out.actor.device = std::string(*device);
        }
    }
    return out;
}

const engine::OpResult* Session::journal(const std::string& txId) const {
    auto found = journal_.find(txId);
    // The pointer stays valid until the entry is trimmed by `remember`, dropped by `forget`, or
    // the journal is cleared by `open`.
    return found == journal_.end() ? nullptr : &found->second;
}

void Session::remember(engine::OpResult result) {
    std::string id = result.txId;
    // Only a new txId is queued; replacing an existing one keeps its original place in the
    // eviction order.
    if (journal_.insert_or_assign(id, std::move(result)).second) {
        journalOrder_.push_back(id);
    }
    // The journal is capped at 256 entries, oldest first: inserting a 257th new id evicts the
    // first one queued.
    while (journalOrder_.size() > 256) {
        journal_.erase(journalOrder_.front());
        journalOrder_.pop_front();
    }
}

void Session::forget(const std::string& txId) {
    // Both containers always hold the same ids, so the `find` succeeds whenever the map erase did.
    if (journal_.erase(txId) > 0) {
        journalOrder_.erase(std::find(journalOrder_.begin(), journalOrder_.end(), txId));
    }
}

Session::Outcome Session::prepare(const json::object& rawCall) {
    Outcome outcome;
    // The previous pending outcome is cleared first, so a rejected call leaves nothing to accept.
    pending_.reset();
    pendingText_.clear();
    try {
        if (!snapshot_) {
            throw OpError("locked", "Vault is locked");
        }
        engine::OpCall call = parseCall(rawCall);
        if (call.op == "body.set") {
            // Edit-conflict check: a given `base` must equal the tag of the body as it is now,
            // taken as empty text when the record or its body is missing.
            if (const auto* base = store::stringMember(call.args, "base")) {
                const auto* id = store::stringMember(call.args, "id");
                store::RecordPtr target = id ? state_->resolve(std::string(*id)) : nullptr;
                std::string current =
                    target ? state_->bodyText(target->id()).value_or("") : std::string();
                if (*base != store::bodyTag(current)) {
                    throw OpError("conflict", "This note changed while you were editing. Your "
                                              "draft is still available.");
                }
            }
        }
        engine::Environment env;
        env.now = call.at;
        env.actor = call.actor;
        env.productKind = kind_;
        env.journal = [this](const std::string& txId) { return journal(txId); };
        // Execution works from `state_` and returns a new state; the live state stays unchanged
        // until `accept`.
        engine::Execution execution = engine::execOp(state_, call, env);
        Pending pending;
        pending.state = execution.state;
        // A snapshot is committed only when the call changed something or is a `kelda.` op;
        // otherwise the pending state still replaces the live one on accept, but `committed` stays
        // false.
        if (!execution.result.changes.empty() || call.op.starts_with("kelda.")) {
            engine::CommitBatch batch =
                engine::buildBatch(execution.result, execution.state->rev, *snapshot_);
            pending.snapshot = engine::commitBatch(*snapshot_, batch, call, *state_,
                                                   *execution.state, kind_);
            outcome.committed = true;
        }
        // Only undoable results are carried forward to the journal.
        if (execution.result.undoable) {
            pending.undoable = execution.result;
        }
        pending_ = std::move(pending);
        outcome.applied = true;
        outcome.result = std::move(execution.result);
    } catch (const OpError& error) {
        outcome.error = error;
    } catch (const std::exception& error) {
        std::string message = error.what();
        // Other exceptions become an "invalid" error, with "Could not save" when they carry no
        // message.
        outcome.error = engine::invalid(message.empty() ? "Could not save" : message);
    }
    return outcome;
}

void Session::makePendingText() {
    // With no committed snapshot the text is empty, which the prepare method reports as nothing to
    // save.
    if (pending_ && pending_->snapshot) {
        store::writeSnapshotText(*pending_->snapshot, pendingText_);
    } else {
        pendingText_.clear();
    }
}

void Session::accept() {
    if (!pending_) {
        throw engine::invalid("Nothing is prepared");
    }
    if (pending_->snapshot) {
        // The snapshot is replaced only when `prepare` committed one, while the state is replaced
        // in every case.
        snapshot_ = std::move(*pending_->snapshot);
    }
    state_ = pending_->state;
    if (pending_->undoable) {
        // The txId is queued before the result moves into the journal, so `restore` can later
        // forget it.
        acceptedSince_.push_back(pending_->undoable->txId);
        remember(std::move(*pending_->undoable));
    }
    pending_.reset();
    pendingText_.clear();
}

void Session::setPrefs(json::object prefs) {
    // Refused while a call is pending, because `accept` would replace `snapshot_` with the
    // snapshot built at prepare time.
    if (!snapshot_ || pending_) {
        throw OpError("locked", "Vault is locked");
    }
    snapshot_->prefs = std::move(prefs);
}

void Session::setMeta(const json::object& fields) {
    if (!snapshot_ || pending_) {
        throw OpError("locked", "Vault is locked");
    }
    // The merge works on a copy, so when the schema check fails the live meta is left untouched;
    // for example, passing schemaVersion 3 throws and changes nothing.
    json::object meta = snapshot_->meta;
    for (const auto& field : fields) {
        meta[field.key()] = field.value();
    }
    const json::value* schema = store::member(meta, "schemaVersion");
    if (!schema || store::numberOf(*schema) != std::optional<double>(4)) {
        throw engine::invalid("Invalid Vossa vault");
    }
    snapshot_->meta = std::move(meta);
}

void Session::hold() {
    // The text goes into the same buffer that `prepare` uses. `snapshot()` throws while closed,
    // before `held_` is set.
    store::writeSnapshotText(snapshot(), pendingText_);
    // The count records how many accepted transactions this held store already contains.
    held_ = Restorable{*snapshot_, state_, acceptedSince_.size()};
}

void Session::stored() {
    if (!held_) {
        throw engine::invalid("Nothing is held for storing");
    }
    // The first `accepted` entries are now part of the stored store, so a later restore must not
    // forget them. For example, with 3 accepted at hold time and 2 more after it, 2 remain.
    acceptedSince_.erase(acceptedSince_.begin(),
                         acceptedSince_.begin() + static_cast<std::ptrdiff_t>(held_->accepted));
    // None of the remaining entries is in the new restore point, so its count restarts at 0.
    held_->accepted = 0;
    restorePoint_ = std::move(held_);
    held_.reset();
}

void Session::restore() {
    if (!restorePoint_) {
        throw OpError("locked", "Vault is locked");
    }
    // Undo entries of transactions that were rolled back are dropped, since they no longer apply
    // to the restored store.
    for (const auto& txId : acceptedSince_) {
        forget(txId);
    }
    acceptedSince_.clear();
    snapshot_ = restorePoint_->snapshot;
    state_ = restorePoint_->state;
    held_.reset();
    pending_.reset();
    pendingText_.clear();
}

void Session::discard() {
    pending_.reset();
    pendingText_.clear();
}

namespace {

json::value changeSide(const store::Change& change, bool after) {
    // Picks the record or body side of a change; a missing side, as on creation or deletion,
    // becomes JSON null.
    if (change.kind == store::Change::Kind::Rec) {
        const store::RecordPtr& rec = after ? change.recAfter : change.recBefore;
        return rec ? json::value(rec->value()) : json::value(nullptr);
    }
    const store::BodyPtr& body = after ? change.bodyAfter : change.bodyBefore;
    return body ? json::value(body->text()) : json::value(nullptr);
}

}  // namespace

json::object resultJson(const engine::OpResult& result) {
    json::array changes;
    for (const auto& change : result.changes) {
        changes.push_back(json::object{
            {"kind", change.kind == store::Change::Kind::Rec ? "rec" : "body"},
            {"id", change.id},
            {"before", changeSide(change, false)},
            {"after", changeSide(change, true)}});
    }
    json::object actor{{"who", result.actor.who}};
    if (result.actor.device) {
        actor["device"] = *result.actor.device;
    }
    json::array activity;
    for (const auto& entry : result.activity) {
        activity.push_back(entry);
    }
    json::object out{{"txId", result.txId},         {"op", result.op},
                     {"actor", std::move(actor)},   {"at", result.at},
                     {"changes", std::move(changes)}, {"undoable", result.undoable},
                     {"activity", std::move(activity)}};
    // Optional parts of a result appear in the JSON only when they are set; `regenerate` is left
    // out when it is empty.
    if (result.toast) {
        json::object toast{{"text", result.toast->text}, {"undo", result.toast->undo}};
        if (result.toast->name) {
            toast["name"] = *result.toast->name;
        }
        out["toast"] = std::move(toast);
    }
    if (result.nav) {
        out["nav"] = *result.nav;
    }
    if (!result.regenerate.empty()) {
        json::array ids;
        for (const auto& id : result.regenerate) {
            ids.emplace_back(id);
        }
        out["regenerate"] = std::move(ids);
    }
    return out;
}

json::object errorJson(const OpError& error) {
    json::object out{{"code", error.code()}, {"message", error.what()}};
    // `field` and `hint` are added only when the error carries them.
    if (error.field()) {
        out["field"] = *error.field();
    }
    if (error.hint()) {
        out["hint"] = *error.hint();
    }
    return out;
}

}  // namespace wenlo::api
