#pragma once
// The execution context of one call: the state as changed so far, and the record of every change
// and activity line. Changes apply at once, so later steps see them.

#include "engine/op.hpp"
#include "engine/op_error.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wenlo::engine {

class Context {
public:
    Context(const store::StatePtr& base, const OpCall& call, const Environment& env);

    const store::StoreState& state() const { return *state_; }
    // The state the call started from while it has written nothing, else null: values kept per
    // state are asked of it instead of being made again for the working copy.
    store::StatePtr unchanged() const;
    const Environment& env() const { return env_; }
    const OpCall& call() const { return call_; }
    const std::string& who() const { return who_; }
    const std::string& now() const { return env_.now; }
    std::string today() const { return env_.now.substr(0, 10); }

    store::RecordPtr get(const std::string& id) const;
    // The record, else `not-found` "<type> not found" ("Record not found" without a type);
    // a record of another type counts as missing.
    store::RecordPtr must(const std::string& id, const std::string& type = "") const;
    std::optional<std::string> body(const std::string& id) const;

    // Stores a new record (stamped, absent fields dropped); "<id> already exists" when the id
    // resolves.
    store::RecordPtr create(json::object fields);
    // Lays `fields` over the record; keys in `remove` are dropped. Stamps unless stamp is false.
    store::RecordPtr patch(const std::string& id, const json::object& fields,
                           const std::vector<std::string>& remove = {}, bool stamp = true);
    // Deletes the record and its body.
    void remove(const std::string& id);
    // Puts the record exactly as given (no stamping), and the body when given.
    void restore(const store::RecordPtr& record, const std::optional<std::string>& body = {});
    // Deletes a record if it exists (no check).
    void drop(const std::string& id);
    void setBody(const std::string& id, const std::optional<std::string>& text);
    void log(const std::string& verb, const std::string& subject, const std::string& text);

    // Runs another operation inside this context (same changes and activity, no role check).
    std::optional<Extras> runOp(const std::string& op, const json::object& args);

    // Every record and body whose final value differs from its first, records first, each group
    // in the order first touched.
    std::vector<store::Change> changes() const;
    const std::vector<json::object>& activity() const { return activity_; }
    // Hands the working state out (the context is done with it).
    std::shared_ptr<store::StoreState> takeState() { return std::move(state_); }

private:
    void putRecord(const std::string& id, store::RecordPtr record);
    void rememberRecord(const std::string& id);
    void rememberBody(const std::string& id);

    store::StatePtr base_;
    std::shared_ptr<store::StoreState> state_;
    const OpCall& call_;
    const Environment& env_;
    std::string who_;
    std::vector<std::string> recordOrder_, bodyOrder_;
    std::map<std::string, store::RecordPtr> recordsBefore_;
    std::map<std::string, store::BodyPtr> bodiesBefore_;
    std::vector<json::object> activity_;
};

}  // namespace wenlo::engine
