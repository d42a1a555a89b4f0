/*
 * Turns the changes of a finished operation into a CommitBatch, then folds that batch into a new
 * Snapshot. buildBatch sorts record and body changes into put and delete lists and raises the
 * write count. commitBatch merges records and bodies by id, appends activity and overlays meta. It
 * rebuilds the notebook only when a notebook call or a replaced note text touches it, and then
 * validates what changed. Pieces the batch does not touch are carried over from the old snapshot,
 * and a broken rule throws before any snapshot is returned.
 */
#include "engine/commit.hpp"

#include "engine/op_error.hpp"
#include "store/clock.hpp"
#include "store/notebook.hpp"
#include "store/notebook_bookmarks.hpp"

#include <unordered_map>
#include <unordered_set>

namespace wenlo::engine {

using store::RecordPtr;

// A record or body change with no after-value becomes a delete. `writes` counts commits: old meta
// writes 41 gives 42, and a missing or non-number count gives 1. The rev is stored exactly as
// given.
CommitBatch buildBatch(const OpResult& result, double newRev, const store::Snapshot& snapshot) {
    CommitBatch batch;
    for (const auto& change : result.changes) {
        if (change.kind == store::Change::Kind::Rec) {
            if (change.recAfter) {
                batch.put.push_back(change.recAfter);
            } else {
                batch.del.push_back(change.id);
            }
        } else if (change.bodyAfter) {
            batch.bodies.emplace_back(change.id, change.bodyAfter);
        } else {
            batch.delBodies.push_back(change.id);
        }
    }
    batch.activity = result.activity;
    auto writes = store::member(snapshot.meta, "writes");
    auto previous = writes ? store::numberOf(*writes) : std::nullopt;
    batch.meta = json::object{{"rev", store::numberValue(newRev)},
                              {"writes", store::numberValue((previous ? *previous : 0) + 1)}};
    return batch;
}

void appendActivity(std::vector<store::PiecePtr>& log, const std::vector<json::object>& entries) {
    // A missing field reads as an empty view, so two entries that both lack a subject compare
    // equal.
    auto text = [](const json::object& entry, std::string_view key) {
        const auto* value = store::stringMember(entry, key);
        return value ? std::string_view(*value) : std::string_view();
    };
    for (const auto& entry : entries) {
        // Each new entry is compared only with the current last entry. Quick edits keep collapsing
        // into one entry whose `at` moves forward: edits at 10:00, 10:04 and 10:08 become one
        // entry, while 10:00 and 10:05 stay two, since 300000 ms is five minutes.
        if (!log.empty() && text(entry, "verb") == "edited") {
            const auto* last = log.back()->value().if_object();
            if (last && text(*last, "verb") == "edited" &&
                text(*last, "subject") == text(entry, "subject") &&
                text(*last, "actor") == text(entry, "actor") &&
                text(*last, "text") == text(entry, "text")) {
                auto lastAt = store::localMillis(text(*last, "at"));
                auto newAt = store::localMillis(text(entry, "at"));
                // An entry whose time cannot be read never merges.
                if (lastAt && newAt && *newAt - *lastAt < 300000) {
                    log.back() = store::makePiece(entry);
                    continue;
                }
            }
        }
        log.push_back(store::makePiece(entry));
    }
    if (log.size() > 5000) {
        // Erasing from the front drops the oldest entries, so only the newest 5000 stay.
        log.erase(log.begin(), log.end() - 5000);
    }
}

namespace {

// A missing key, or a value that is not an array, is replaced by an empty array, so callers always
// get a list they can write to. Any value of the wrong type there is discarded.
json::array& listIn(json::object& notebook, const char* key) {
    json::value& value = notebook[key];
    if (!value.is_array()) {
        value = json::array();
    }
    return value.get_array();
}

// Replaces the entry of the same id where it stands (a drawing saved again keeps its place
// among the attachments shown after the text), or appends the new one.
void putEntry(json::array& list, const json::value& entry) {
    const auto* object = entry.if_object();
    const auto* id = object ? store::stringMember(*object, "id") : nullptr;
    for (auto& existing : list) {
        const auto* other = existing.if_object();
        const auto* otherId = other ? store::stringMember(*other, "id") : nullptr;
        // An entry without a string id never matches anything, so it is always appended.
        if (id && otherId && *otherId == *id) {
            existing = entry;
            return;
        }
    }
    list.push_back(entry);
}

// Removes every entry with this id, not only the first one. erase returns the next position, so no
// element is skipped.
void removeEntry(json::array& list, std::string_view id) {
    for (auto it = list.begin(); it != list.end();) {
        const auto* other = it->if_object();
        const auto* otherId = other ? store::stringMember(*other, "id") : nullptr;
        it = otherId && *otherId == id ? list.erase(it) : it + 1;
    }
}

// Applies one notebook call to the working copy of the notebook, chosen by the op name. An op not
// listed here throws, which aborts the whole commit. `after` is the state with the call's record
// changes already made.
void applyNotebookOp(json::object& notebook, const OpCall& call, const store::StoreState& after) {
    const json::object& args = call.args;
    auto text = [&](const char* key) {
        const auto* value = store::stringMember(args, key);
        return value ? std::string(*value) : std::string();
    };
    const json::value* nothing = nullptr;
    if (call.op == "kelda.asset.put" || call.op == "kelda.asset.remove") {
        std::string note = text("id");
        RecordPtr page = after.record(note);
        // Both attachment ops require the note to exist as a page in the new state.
        if (!page || !store::isPage(*page)) {
            throw invalid("Note not found");
        }
        json::array& attachments = listIn(notebook, "attachments");
        if (call.op == "kelda.asset.put") {
            const json::value* asset = store::member(args, "asset");
            store::validateAttachment(asset ? *asset : json::value(nullptr));
            const auto& object = asset->get_object();
            // The attachment must name this note as its owner. An id already held by another note
            // is refused, so attachment ids stay unique across notes.
            if (object.at("note").get_string() != note) {
                throw invalid("Attachment belongs to another note");
            }
            for (const auto& existing : attachments) {
                const auto* other = existing.if_object();
                if (other && store::member(*other, "id") &&
                    store::sameValue(other->at("id"), object.at("id")) &&
                    !store::sameValue(other->at("note"), object.at("note"))) {
                    throw invalid("Attachment belongs to another note");
                }
            }
            putEntry(attachments, *asset);
        } else {
            std::string assetId = text("assetId");
            bool found = false;
            for (const auto& existing : attachments) {
                const auto* other = existing.if_object();
                const auto* id = other ? store::stringMember(*other, "id") : nullptr;
                const auto* owner = other ? store::stringMember(*other, "note") : nullptr;
                // Removal needs the id to belong to this note; an id held only by another note
                // counts as not found.
                found |= id && owner && *id == assetId && *owner == note;
            }
            if (!found) {
                throw invalid("Attachment not found");
            }
            removeEntry(attachments, assetId);
        }
        (void)nothing;
        return;
    }
    if (call.op == "kelda.bookmark.change" || call.op == "kelda.bookmark.batch") {
        json::array& bookmarks = listIn(notebook, "bookmarks");
        // Only a single bookmark change gets the new state; the batch form works from the list and
        // the arguments alone.
        bookmarks = call.op == "kelda.bookmark.change"
                        ? store::changeBookmarks(bookmarks, args, after)
                        : store::batchBookmarks(bookmarks, args);
        return;
    }
    if (call.op == "kelda.template.put" || call.op == "kelda.view.put") {
        // Templates and views share this put path; they differ only in the list and the argument
        // name.
        const char* list = call.op == "kelda.template.put" ? "templates" : "views";
        const json::value* entry = store::member(args, call.op == "kelda.template.put" ? "template" : "view");
        putEntry(listIn(notebook, list), entry ? *entry : json::value(nullptr));
        return;
    }
    if (call.op == "kelda.template.remove" || call.op == "kelda.view.remove") {
        removeEntry(listIn(notebook, call.op == "kelda.template.remove" ? "templates" : "views"),
                    text("id"));
        return;
    }
    throw invalid("Unknown notebook operation");
}

// Records the earlier text of every changed note body (at most 20 per note, 400 and 4 MiB in
// all).
bool recordRevisions(json::object& notebook, const CommitBatch& batch, const OpCall& call,
                     const store::StoreState& before) {
    bool changed = false;
    json::array& history = listIn(notebook, "history");
    auto callAt = store::localMillis(call.at);
    for (const auto& [id, body] : batch.bodies) {
        // Only a body that existed before and now has different text gives a revision. New notes
        // and unchanged saves are skipped.
        auto earlier = before.bodyText(id);
        if (!earlier || *earlier == body->text()) {
            continue;
        }
        // Positions of this note's revisions, oldest first, in history order.
        std::vector<std::size_t> mine;
        for (std::size_t i = 0; i < history.size(); ++i) {
            const auto* entry = history[i].if_object();
            const auto* note = entry ? store::stringMember(*entry, "note") : nullptr;
            if (note && *note == id) {
                mine.push_back(i);
            }
        }
        if (!mine.empty()) {
            const auto& last = history[mine.back()].get_object();
            const auto* lastAt = store::stringMember(last, "at");
            auto lastMillis = lastAt ? store::localMillis(*lastAt) : std::nullopt;
            bool recent = lastMillis && callAt && *callAt - *lastMillis < 300000;
            bool holdsNewText = false;
            for (std::size_t i : mine) {
                const auto* text = store::stringMember(history[i].get_object(), "body");
                holdsNewText |= text && *text == body->text();
            }
            // A save within five minutes of the note's last revision is folded into it. It is
            // still recorded when some stored revision already holds the new text, as when
            // returning to an earlier version. Example: a revision at 10:00 and a fresh text at
            // 10:03 is skipped; the same save at 10:06 is recorded.
            if (recent && !holdsNewText) {
                continue;
            }
        }
        RecordPtr record = before.record(id);
        std::string title = record && !record->text("title").empty()
                                ? std::string(record->text("title"))
                                : "Note";
        // The id is the op id plus this note's revision count, cut to 100 characters. Example: op
        // "a1" with 3 earlier revisions gives "a1:3".
        std::string revisionId = call.opId + ":" + std::to_string(mine.size());
        if (revisionId.size() > 100) {
            revisionId.resize(100);
        }
        if (mine.size() >= 20) {
            // With 20 revisions already stored, the note's oldest is dropped first, which keeps 20
            // per note.
            history.erase(history.begin() + std::ptrdiff_t(mine.front()));
        }
        history.push_back(json::object{{"id", revisionId},
                                       {"note", id},
                                       {"title", title},
                                       {"body", *earlier},
                                       {"at", call.at}});
        changed = true;
    }
    // Recomputed on every loop pass; it counts only the bytes of body text.
    auto totalBytes = [&] {
        std::size_t total = 0;
        for (const auto& entry : history) {
            const auto* text = entry.is_object() ? store::stringMember(entry.get_object(), "body") : nullptr;
            total += text ? text->size() : 0;
        }
        return total;
    };
    // Drops the oldest revisions of any note until at most 400 remain and the bodies total at most
    // 4194304 bytes.
    while (!history.empty() && (history.size() > 400 || totalBytes() > 4194304)) {
        history.erase(history.begin());
        changed = true;
    }
    // The result tells the caller whether the notebook needs validating and a new piece.
    return changed;
}

// The starting shape when a snapshot has no notebook, or one that is not an object. `bookmarks` is
// added on demand by listIn.
json::object emptyNotebook() {
    return json::object{{"attachments", json::array()},
                        {"history", json::array()},
                        {"templates", json::array()},
                        {"views", json::array()}};
}

// Replaces, deletes and appends by id, keeping the order of ids already present.
template <class Item, class IdOf>
std::vector<Item> mergeOrdered(const std::vector<Item>& old, const std::vector<Item>& put,
                               const std::vector<std::string>& del, IdOf idOf) {
    // With nothing to put or delete, the old vector is returned as it is.
    if (put.empty() && del.empty()) {
        return old;
    }
    std::unordered_map<std::string, const Item*> replacements;
    for (const auto& item : put) {
        replacements[idOf(item)] = &item;
    }
    std::unordered_set<std::string> removed(del.begin(), del.end());
    std::vector<Item> out;
    out.reserve(old.size() + put.size());
    for (const auto& item : old) {
        const std::string& id = idOf(item);
        if (removed.count(id)) {
            continue;
        }
        auto found = replacements.find(id);
        if (found != replacements.end()) {
            out.push_back(*found->second);
            // Erasing marks the replacement as used, so the tail loop appends only ids that were
            // new, in put order. Example: old [a,b,c], put [b',d], del [a] gives [b',c,d].
            replacements.erase(found);
        } else {
            out.push_back(item);
        }
    }
    for (const auto& item : put) {
        if (replacements.count(idOf(item))) {
            out.push_back(item);
        }
    }
    return out;
}

}  // namespace

// Builds the next snapshot without changing the given one. Records and bodies are merged by id;
// prefs, extra and the notebook piece are carried over unless changed below.
store::Snapshot commitBatch(const store::Snapshot& snapshot, const CommitBatch& batch,
                            const OpCall& call, const store::StoreState& before,
                            const store::StoreState& after, std::string_view productKind) {
    store::Snapshot next;
    next.recs = mergeOrdered(snapshot.recs, batch.put, batch.del,
                             [](const RecordPtr& rec) -> const std::string& { return rec->id(); });
    using BodyEntry = std::pair<std::string, store::BodyPtr>;
    next.bodies = mergeOrdered(snapshot.bodies, batch.bodies, batch.delBodies,
                               [](const BodyEntry& entry) -> const std::string& { return entry.first; });
    next.activity = snapshot.activity;
    appendActivity(next.activity, batch.activity);
    next.meta = snapshot.meta;
    // Keys from the batch overwrite; every other meta key is kept.
    for (const auto& [key, value] : batch.meta) {
        next.meta[key] = value;
    }
    next.prefs = snapshot.prefs;
    next.extra = snapshot.extra;
    next.notebook = snapshot.notebook;

    // The notebook (tens of megabytes of attachments) is copied only when this commit changes
    // it: a notebook operation, or a note text that replaces an earlier one.
    bool notebookCall = call.op.starts_with("kelda.") && call.op != "kelda.tree.place";
    bool replacesText = false;
    for (const auto& [id, body] : batch.bodies) {
        auto earlier = before.bodyText(id);
        // This uses the same test as the first skip in recordRevisions, so no copy is made when no
        // revision could be recorded.
        replacesText |= earlier && *earlier != body->text();
    }
    if (notebookCall || replacesText) {
        json::object notebook = snapshot.notebook && snapshot.notebook->value().is_object()
                                    ? snapshot.notebook->value().get_object()
                                    : emptyNotebook();
        bool notebookChanged = false;
        if (notebookCall) {
            applyNotebookOp(notebook, call, after);
            notebookChanged = true;
        }
        notebookChanged |= recordRevisions(notebook, batch, call, before);
        // The notebook is validated and wrapped as a new piece only when something changed;
        // otherwise the old piece stays.
        if (notebookChanged) {
            store::validateNotebook(notebook);
            next.notebook = store::makePiece(std::move(notebook));
        }
    }

    // The whole new snapshot must be valid; the old one was, so only what changed is checked.
    if (next.recs.size() > 20000) {
        throw invalid("Invalid Vossa vault");
    }
    // Only records and bodies written by this batch are checked.
    for (const auto& rec : batch.put) {
        store::checkSnapshotRecord(json::value(rec->value()), productKind);
    }
    for (const auto& [id, body] : batch.bodies) {
        // A body must have its record in the new state.
        if (!after.record(id)) {
            throw invalid("Invalid body");
        }
        store::checkSnapshotBody(body->text());
    }
    for (const auto& id : batch.del) {
        // A deleted record must not leave its body behind.
        if (after.bodies.contains(id)) {
            throw invalid("Invalid body");
        }
    }
    return next;
}

}  // namespace wenlo::engine
