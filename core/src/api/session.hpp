#pragma once
// A core session: one live store, changed by `submit`, or by `prepare` then `accept`/`discard`
// (so that the web content can seal and save the snapshot text in between).

#include "engine/commit.hpp"
#include "engine/op.hpp"
#include "engine/op_error.hpp"
#include "store/snapshot.hpp"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wenlo::api {

namespace json = boost::json;

class Session {
public:
    // Loads a snapshot (current or legacy; the baseline when absent) as the live store.
    void open(std::optional<json::value> data, const std::string& kind);
    bool isOpen() const { return snapshot_.has_value(); }
    const store::Snapshot& snapshot() const;
    const store::StatePtr& state() const;
    const std::string& kind() const { return kind_; }

    struct Outcome {
        bool applied = false;
        std::optional<engine::OpError> error;
        std::optional<engine::OpResult> result;
        bool committed = false;  // a new snapshot was made
    };

    // Executes and commits one call (ids, time and actor filled when missing) and keeps the
    // outcome pending until accept() or discard().
    Outcome prepare(const json::object& call);
    void accept();
    void discard();
    bool hasPending() const { return pending_.has_value(); }

    // The snapshot text of the pending outcome (empty when nothing was committed).
    const std::string& pendingText() const { return pendingText_; }
    void makePendingText();

    const engine::OpResult* journal(const std::string& txId) const;

    // Replace the live store's preferences, or merge fields into its meta (which must keep
    // schemaVersion 4). No transaction: they are stored with the next save.
    void setPrefs(json::object prefs);
    void setMeta(const json::object& fields);

    // Storing in the background: `hold` writes the live store's text (pendingText()) and
    // remembers that store; once the text is stored, `stored` makes it the restore point. When
    // storing failed, `restore` brings the live store back to the restore point and forgets the
    // undo entries of every transaction accepted since. `open` sets the restore point.
    void hold();
    void stored();
    void restore();

private:
    struct Pending {
        store::StatePtr state;
        std::optional<store::Snapshot> snapshot;
        std::optional<engine::OpResult> undoable;
    };

    // A live store that can be returned to, and how many of `acceptedSince_` it includes.
    struct Restorable {
        store::Snapshot snapshot;
        store::StatePtr state;
        std::size_t accepted = 0;
    };

    engine::OpCall parseCall(const json::object& call) const;
    void remember(engine::OpResult result);
    void forget(const std::string& txId);

    std::optional<store::Snapshot> snapshot_;
    store::StatePtr state_;
    std::string kind_ = "journal";
    std::optional<Pending> pending_;
    std::string pendingText_;
    std::deque<std::string> journalOrder_;
    std::map<std::string, engine::OpResult> journal_;
    std::optional<Restorable> restorePoint_;
    std::optional<Restorable> held_;
    // Undoable transactions accepted since the restore point, oldest first.
    std::vector<std::string> acceptedSince_;
};

// JSON forms of the engine's values, as the entry point answers them.
json::object resultJson(const engine::OpResult& result);
json::object errorJson(const engine::OpError& error);

}  // namespace wenlo::api
