#pragma once
// The pure half of committing a call: the CommitBatch and the new snapshot it makes (records,
// bodies, activity with coalescing, meta, the notebook operations, revisions, validation).

#include "engine/op.hpp"
#include "store/snapshot.hpp"

namespace wenlo::engine {

struct CommitBatch {
    std::vector<store::RecordPtr> put;
    std::vector<std::string> del;
    std::vector<std::pair<std::string, store::BodyPtr>> bodies;
    std::vector<std::string> delBodies;
    std::vector<json::object> activity;
    json::object meta;  // rev and writes
};

CommitBatch buildBatch(const OpResult& result, double newRev, const store::Snapshot& snapshot);

// The new snapshot; throws an `invalid` OpError when it breaks a rule (nothing changes then).
// `before` is the state the call ran against (for revision titles), `after` the new one.
store::Snapshot commitBatch(const store::Snapshot& snapshot, const CommitBatch& batch,
                            const OpCall& call, const store::StoreState& before,
                            const store::StoreState& after, std::string_view productKind);

// Appends activity entries: an `edited` entry replaces the last one with the same subject,
// actor and text less than five minutes earlier; the newest 5000 are kept.
void appendActivity(std::vector<store::PiecePtr>& log, const std::vector<json::object>& entries);

}  // namespace wenlo::engine
