#pragma once
// StoreSnapshot: the whole store as persisted. Held as shared records and bodies, so that a
// commit reuses every unchanged piece and its cached JSON text.

#include "store/json.hpp"
#include "store/record.hpp"
#include "store/store_state.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wenlo::store {

// A JSON value with its text made once (activity entries, the notebook).
class Piece {
public:
    explicit Piece(json::value value) : value_(std::move(value)) {}
    const json::value& value() const { return value_; }
    const std::string& json() const;

private:
    json::value value_;
    mutable std::optional<std::string> json_;
};

using PiecePtr = std::shared_ptr<const Piece>;
PiecePtr makePiece(json::value value);

struct Snapshot {
    std::vector<RecordPtr> recs;
    std::vector<std::pair<std::string, BodyPtr>> bodies;
    std::vector<PiecePtr> activity;
    json::object meta;
    json::object prefs;
    PiecePtr notebook;   // absent when null
    json::object extra;  // further top-level members, carried along
};

// Checks the snapshot rules in order and builds the snapshot; throws an `invalid` OpError with
// the first failure ("Invalid Vossa vault", "Invalid record…", "Invalid body", notebook rules).
Snapshot validateSnapshot(json::value data, std::string_view kind);
// One record and one body text as the snapshot rules check them.
void checkSnapshotRecord(const json::value& record, std::string_view kind);
void checkSnapshotBody(std::string_view text);
// The whole snapshot as compact JSON text, from the cached pieces.
std::string snapshotText(const Snapshot& snapshot);
// The same into `out`, reusing its memory (a vault's text is tens of megabytes).
void writeSnapshotText(const Snapshot& snapshot, std::string& out);
// The snapshot as a JSON value.
json::value snapshotValue(const Snapshot& snapshot);

// A new store: the seeded records (of the notes folders only the inbox unless legacyFolders).
Snapshot baselineSnapshot(bool legacyFolders = false);
// The root rule: the inbox folder becomes the root "Vault" of the notes tree.
void applyRootRule(Snapshot& snapshot);
// Whether decrypted vault data is of the current format (version 2); other data is legacy.
bool isCurrentFormat(const json::value& data);
// A valid snapshot from decrypted vault data, current or legacy.
Snapshot loadSnapshot(json::value data, std::string_view kind);

// The live state of a snapshot.
StatePtr stateOf(const Snapshot& snapshot);

}  // namespace wenlo::store
