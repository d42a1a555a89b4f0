/*
 * Context is the working area one operation runs in. It copies the base state and applies record
 * and body writes to that copy. For each id it touches, it remembers the first earlier value, in
 * write order. changes() compares those remembered values with the current ones to report what
 * really changed, and unchanged() hands back the base itself when nothing was written. Writes go
 * through putRecord and setBody, which keeps what is remembered and the indexes in step.
 */
#include "engine/context.hpp"

#include "engine/registry.hpp"
#include "store/ids.hpp"
#include "store/record_types.hpp"

namespace wenlo::engine {

using store::RecordPtr;

Context::Context(const store::StatePtr& base, const OpCall& call, const Environment& env)
    : base_(base), state_(std::make_shared<store::StoreState>(*base)), call_(call), env_(env),
      who_(actorLabel(env.actor)) {
    // Until the first write the copy holds the same records, so lookups fill the base's indexes.
    state_->shareIndexes(*base);
}

// Any record write at all, even one that restored the old value, makes the result null.
store::StatePtr Context::unchanged() const {
    return recordOrder_.empty() && bodyOrder_.empty() ? base_ : nullptr;
}

RecordPtr Context::get(const std::string& id) const { return state_->record(id); }

// An empty type accepts any record; otherwise the error names the expected type, as in "Project
// not found".
RecordPtr Context::must(const std::string& id, const std::string& type) const {
    RecordPtr record = get(id);
    if (!record || (!type.empty() && record->type() != type)) {
        throw OpError("not-found", type.empty() ? "Record not found" : type + " not found");
    }
    return record;
}

std::optional<std::string> Context::body(const std::string& id) const {
    return state_->bodyText(id);
}

void Context::rememberRecord(const std::string& id) {
    // Only the first call for an id stores its earlier value, so later writes cannot hide what the
    // op started from.
    if (recordsBefore_.count(id)) {
        return;
    }
    recordsBefore_[id] = get(id);
    recordOrder_.push_back(id);
}

void Context::rememberBody(const std::string& id) {
    if (bodiesBefore_.count(id)) {
        return;
    }
    const store::BodyPtr* found = state_->bodies.find(id);
    bodiesBefore_[id] = found ? *found : nullptr;
    bodyOrder_.push_back(id);
}

void Context::putRecord(const std::string& id, RecordPtr record) {
    rememberRecord(id);
    if (record) {
        state_->recs.set(id, std::move(record));
    } else {
        state_->recs.erase(id);
    }
    // After a few writes the working state's indexes follow from the base's and the records
    // written so far; after many they are made again from every record when asked.
    constexpr std::size_t kFollowedWrites = 16;
    // The limit counts distinct ids written, not calls: seventeen writes to one id keep following
    // the indexes.
    if (recordOrder_.size() > kFollowedWrites) {
        state_->dropIndexes();
        return;
    }
    // Each derive starts again from the base with every net change so far. A record written and
    // then restored drops out.
    std::vector<store::Change> written;
    for (const auto& writtenId : recordOrder_) {
        store::Change change;
        change.id = writtenId;
        change.recBefore = recordsBefore_.at(writtenId);
        change.recAfter = get(writtenId);
        if (change.recBefore != change.recAfter) {
            written.push_back(std::move(change));
        }
    }
    state_->deriveIndexes(*base_, written);
}

// Caller fields override the aliases and archived defaults. Created, updated and their actors are
// always set here. An id that already resolves in the state is refused.
RecordPtr Context::create(json::object fields) {
    const auto* id = store::stringMember(fields, "id");
    if (!id) {
        throw invalid("A record needs an id");
    }
    std::string key(*id);
    if (state_->resolve(key)) {
        throw invalid(key + " already exists");
    }
    json::object value{{"aliases", json::array()}, {"archived", nullptr}};
    for (auto& [name, field] : fields) {
        value[name] = std::move(field);
    }
    value["created"] = now();
    value["updated"] = now();
    value["createdBy"] = who_;
    value["updatedBy"] = who_;
    RecordPtr record = store::makeRecord(std::move(value));
    putRecord(key, record);
    return record;
}

RecordPtr Context::patch(const std::string& id, const json::object& fields,
                         const std::vector<std::string>& remove, bool stamp) {
    // Fields are set before removals, so a name given in both ends up removed. With `stamp` false,
    // the update time and actor are kept.
    RecordPtr current = must(id);
    json::object value = current->value();
    for (const auto& [name, field] : fields) {
        value[name] = field;
    }
    for (const auto& name : remove) {
        value.erase(name);
    }
    if (stamp) {
        value["updated"] = now();
        value["updatedBy"] = who_;
    }
    RecordPtr record = store::makeRecord(std::move(value));
    putRecord(id, record);
    return record;
}

void Context::remove(const std::string& id) {
    // Throws for a missing id, unlike drop, which ignores it. Any body goes with the record.
    must(id);
    putRecord(id, nullptr);
    if (state_->bodies.contains(id)) {
        setBody(id, std::nullopt);
    }
}

void Context::drop(const std::string& id) {
    if (get(id)) {
        putRecord(id, nullptr);
    }
}

void Context::restore(const RecordPtr& record, const std::optional<std::string>& body) {
    putRecord(record->id(), record);
    // Without a body argument, any current body stays in place rather than being deleted.
    if (body) {
        setBody(record->id(), body);
    }
}

void Context::setBody(const std::string& id, const std::optional<std::string>& text) {
    auto current = body(id);
    // Setting equal text does nothing, so the id is not added to bodyOrder_.
    if (current == text) {
        return;
    }
    rememberBody(id);
    if (text) {
        state_->bodies.set(id, store::makeBody(*text));
    } else {
        state_->bodies.erase(id);
    }
}

void Context::log(const std::string& verb, const std::string& subject, const std::string& text) {
    // Entries carry only verb, subject and text here.
    activity_.push_back(json::object{{"verb", verb}, {"subject", subject}, {"text", text}});
}

std::optional<Extras> Context::runOp(const std::string& op, const json::object& args) {
    const OpDef* def = opDef(op);
    if (!def) {
        throw invalid("Unknown op " + op);
    }
    // Runs another op inside this same context, so its writes join this op's changes.
    return def->exec(*this, args);
}

// Records come first in the order of their first write, then bodies. A record rewritten to an
// equal value and a body restored to its old text are left out.
std::vector<store::Change> Context::changes() const {
    std::vector<store::Change> out;
    for (const auto& id : recordOrder_) {
        const RecordPtr& before = recordsBefore_.at(id);
        RecordPtr after = get(id);
        bool same = before == after ||
                    (before && after &&
                     store::sameValue(before->value(), after->value()));
        if (!same) {
            store::Change change;
            change.kind = store::Change::Kind::Rec;
            change.id = id;
            change.recBefore = before;
            change.recAfter = after;
            out.push_back(std::move(change));
        }
    }
    for (const auto& id : bodyOrder_) {
        const store::BodyPtr& before = bodiesBefore_.at(id);
        const store::BodyPtr* found = state_->bodies.find(id);
        store::BodyPtr after = found ? *found : nullptr;
        bool same = (!before && !after) || (before && after && before->text() == after->text());
        if (!same) {
            store::Change change;
            change.kind = store::Change::Kind::Body;
            change.id = id;
            change.bodyBefore = before;
            change.bodyAfter = after;
            out.push_back(std::move(change));
        }
    }
    return out;
}

}  // namespace wenlo::engine
