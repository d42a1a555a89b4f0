/*
 * Turns the folder records of a store state into the JSON that the notes tree, a folder view, the
 * move picker and folder deletion show. folderList finds the root folders of one tree, sorts them
 * by title, and walks each depth first through addFolder. The walk shares one seen set across all
 * roots, so a folder reached twice or through a parent cycle is listed once. folderChildren and
 * moveTargets shape the store's listing, placement and move checks into entries. folderDeletePlan
 * turns the store's deletion plan into either a refusal or a sentence with an optional
 * confirmation.
 */
#include "views/folders.hpp"

#include "engine/op_error.hpp"
#include "store/folder_rules.hpp"
#include "text/text_services.hpp"

#include <algorithm>
#include <unordered_set>

namespace wenlo::views {

using store::RecordPtr;

namespace {

// Folder walks stop at 64 levels, as counts do, and on a parent cycle.
constexpr int kMaxDepth = 64;

// parent becomes JSON null when the folder is placed nowhere. role and bind are added only when
// non-empty, so readers must treat them as optional.
json::object folderEntry(const store::StoreState& state, const store::Record& folder, int depth) {
    std::string parent = store::placedIn(folder);
    json::object entry{{"id", folder.id()},
                       {"title", folder.text("title")},
                       {"parent", parent.empty() ? json::value(nullptr) : json::value(parent)},
                       {"depth", depth},
                       {"path", store::folderPathText(state, folder.id())},
                       {"locked", store::isLockedFolder(folder)}};
    if (!folder.text("role").empty()) {
        entry["role"] = folder.text("role");
    }
    if (!folder.text("bind").empty()) {
        entry["bind"] = folder.text("bind");
    }
    entry["count"] = store::folderCount(state, folder.id());
    entry["route"] = store::routeOf(state, folder.id());
    return entry;
}

void addFolder(const store::StoreState& state, const RecordPtr& folder, int depth,
               std::unordered_set<std::string>& seen, json::array& out) {
    // The depth check comes before output, so depths 0 through 64 are listed and anything deeper
    // is cut with its subtree. A folder already seen ends that branch, which also ends a parent
    // cycle at its first repeat.
    if (depth > kMaxDepth || !seen.insert(folder->id()).second) {
        return;
    }
    out.push_back(folderEntry(state, *folder, depth));
    for (const auto& child : store::listedSubfolders(state, folder->id())) {
        addFolder(state, child, depth + 1, seen, out);
    }
}

// A root is a folder of the tree whose placement names no record, or a record that is not a
// folder. A folder under a missing parent therefore still shows at the top.
std::vector<RecordPtr> roots(const store::StoreState& state, const std::string& tree) {
    std::vector<RecordPtr> found;
    for (const auto& folder : state.ofType("folder")) {
        RecordPtr parent = state.record(store::placedIn(*folder));
        if (folder->text("tree") == tree && (!parent || parent->type() != "folder")) {
            found.push_back(folder);
        }
    }
    store::sortByCollation(
        found, [](const store::Record& folder) { return std::string(folder.text("title")); });
    return found;
}

}  // namespace

json::array folderList(const store::StoreState& state, const std::string& tree) {
    json::array out;
    std::unordered_set<std::string> seen;
    for (const auto& root : roots(state, tree)) {
        addFolder(state, root, 0, seen, out);
    }
    return out;
}

json::object folderChildren(const store::StoreState& state, const std::string& folderId,
                            bool archived) {
    RecordPtr folder = state.record(folderId);
    if (!folder || folder->type() != "folder") {
        throw engine::OpError("not-found", "folder not found");
    }
    json::array entries;
    // store::listing decides the order and whether archived children appear; only folder children
    // get a count.
    for (const auto& child : store::listing(state, folderId, archived)) {
        bool isFolder = child->type() == "folder";
        json::object entry{{"id", child->id()},
                           {"kind", isFolder ? "folder" : "page"},
                           {"type", isFolder ? "folder" : store::pageKind(*child)},
                           {"title", store::pageTitle(*child)},
                           {"route", store::routeOf(state, child->id())},
                           {"updated", child->text("updated")},
                           {"archived", store::isArchived(*child)}};
        if (isFolder) {
            entry["count"] = store::folderCount(state, child->id());
        }
        entries.push_back(std::move(entry));
    }
    // The folder's depth is the length of its folderPath minus one, matching the depth that
    // pickerEntry reports.
    return json::object{{"folder", folderEntry(state, *folder, int(state.folderPath(folderId).size()) - 1)},
                        {"entries", std::move(entries)}};
}

namespace {

// Whether the record may move into the folder and is not there yet.
bool mayMoveTo(const store::StoreState& state, const store::Record& record,
               const std::string& folderId) {
    // The store checks return a reason when a move is refused, so no reason means allowed. A page
    // must also not already sit in the target, and a record that is neither a folder nor a page
    // never qualifies.
    if (record.type() == "folder") {
        return !store::folderMoveCheck(state, record.id(), folderId);
    }
    return store::isPage(record) && store::placedIn(record) != folderId &&
           !store::placementCheck(state, store::pageKind(record), folderId);
}

// A folder as the picker lists it, with its path.
json::object pickerEntry(const store::StoreState& state, const store::Record& folder, std::string path) {
    return json::object{{"id", folder.id()},
                        {"title", folder.text("title")},
                        {"path", std::move(path)},
                        {"depth", int(state.folderPath(folder.id()).size()) - 1}};
}

// The tree a record lives in: a folder's own, else that of the folder it sits in.
std::string treeOf(const store::StoreState& state, const store::Record& record) {
    if (record.type() == "folder") {
        return std::string(record.text("tree"));
    }
    RecordPtr folder = state.record(store::placedIn(record));
    return folder ? std::string(folder->text("tree")) : "";
}

}  // namespace

// Ids that do not resolve are dropped, so the heading counts only found records. With none found,
// the heading reads "Move 0 items to…" and targets stays empty, because everyOne needs at least
// one record.
json::object moveTargets(const store::StoreState& state, const std::vector<std::string>& ids) {
    std::vector<RecordPtr> records;
    for (const auto& id : ids) {
        if (RecordPtr record = state.resolve(id)) {
            records.push_back(record);
        }
    }
    json::object out;
    out["heading"] = records.size() == 1
                         ? "Move \"" + store::pageTitle(*records[0]) + "\" to…"
                         : "Move " + std::to_string(records.size()) + " items to…";
    // The tree is taken from the first record alone, even when several records are given.
    std::string tree = records.empty() ? "" : treeOf(state, *records[0]);
    if (!tree.empty()) {
        out["tree"] = tree;
    }
    std::string current = records.empty() ? "" : store::placedIn(*records[0]);
    // current is filled only when every record has the same non-empty placement and that placement
    // resolves to a record.
    bool shared = !current.empty() && std::all_of(records.begin(), records.end(), [&](const RecordPtr& r) {
        return store::placedIn(*r) == current;
    });
    if (RecordPtr folder = shared ? state.record(current) : nullptr) {
        out["current"] = pickerEntry(state, *folder, store::folderPathText(state, current));
    }
    struct Target {
        RecordPtr folder;
        std::string path;
    };
    std::vector<Target> targets;
    for (const auto& folder : state.ofType("folder")) {
        // A folder is a target only when every record may move into it. A page and a folder moved
        // together must each pass their own check against that folder.
        bool everyOne = !records.empty() && std::all_of(records.begin(), records.end(), [&](const RecordPtr& r) {
            return mayMoveTo(state, *r, folder->id());
        });
        if (everyOne) {
            targets.push_back({folder, store::folderPathText(state, folder->id())});
        }
    }
    // Targets are ordered by collating their path text, not by their position in the tree.
    std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
        return text::services().collate(a.path, b.path) < 0;
    });
    json::array list;
    for (const auto& target : targets) {
        list.push_back(pickerEntry(state, *target.folder, target.path));
    }
    out["targets"] = std::move(list);
    return out;
}

json::object folderDeletePlan(const store::StoreState& state, const std::string& folderId) {
    // The lock check runs first, and any refusal it returns becomes the whole answer, carrying its
    // message.
    if (auto refusal = store::folderLockCheck(state, folderId, true)) {
        return json::object{{"refusal", refusal->what()}};
    }
    store::FolderDeletion plan = store::folderDeletion(state, *state.record(folderId));
    // Deletion is refused when pages would have to move but the plan found no destination folder.
    if (!plan.pages.empty() && plan.destinationId.empty()) {
        return json::object{{"refusal", "No folder to move the pages to"}};
    }
    // With only a head sentence there is nothing to confirm, so confirm is null.
    if (plan.rest.empty()) {
        return json::object{{"sentence", plan.head}, {"confirm", nullptr}};
    }
    return json::object{{"sentence", plan.head + " " + plan.rest},
                        {"confirm", json::object{{"title", plan.head},
                                                 {"text", plan.rest},
                                                 {"text2", "Nothing is deleted except the folder."},
                                                 {"confirm", "Delete folder"}}}};
}

}  // namespace wenlo::views
