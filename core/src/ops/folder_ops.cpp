// Folders of the notes and wiki trees, and filing, moving and placing pages and folders in them.
#include "engine/registry.hpp"
#include "ops/op_helpers.hpp"
#include "store/folder_rules.hpp"
#include "store/names.hpp"
#include "store/store_state.hpp"

#include <algorithm>
#include <set>

namespace wenlo::ops {

using engine::Context;
using engine::Extras;
using engine::OpError;
using store::RecordPtr;

namespace {

// Every toast here offers undo. nav, when given, is passed through as the extras' navigation.
Extras toast(const std::string& text, std::optional<std::string> nav = std::nullopt) {
    return Extras{engine::Toast{text, true, std::nullopt}, std::move(nav), {}};
}

std::string titleOf(const store::Record& record) { return store::pageTitle(record); }

// Puts a page or folder into a folder without touching `updated`: a folder's `dir` is made
// unique there, starting from its own.
void placeInto(Context& context, const store::Record& record, const std::string& folderId) {
    // Folders carry parent and dir. Items keep their folder inside the body object, which must
    // exist because it is copied and rewritten whole. Other pages have a top-level folder member,
    // which is set to an empty string when folderId is empty.
    if (record.type() == "folder") {
        std::string dir = store::uniqueDir(context.state(), std::string(record.text("dir")),
                                           folderId, std::string(record.text("tree")), record.id());
        // An empty folderId stores a null parent, which makes the folder top-level.
        json::value parent = folderId.empty() ? json::value(nullptr) : json::value(folderId);
        context.patch(record.id(), json::object{{"parent", parent}, {"dir", dir}}, {}, false);
    } else if (record.type() == "item") {
        json::object body = *record.object("body");
        body["folder"] = folderId;
        context.patch(record.id(), json::object{{"body", std::move(body)}}, {}, false);
    } else {
        context.patch(record.id(), json::object{{"folder", folderId}}, {}, false);
    }
}

std::optional<Extras> createFolder(Context& context, const json::object& args) {
    std::string id = requireText(args, "id");
    std::string tree = textArg(args, "tree").value_or("");
    std::string parentId = textArg(args, "parent").value_or("");
    // A Notes folder without a parent goes under the inbox-role folder, or to the top level when
    // no such folder exists. This happens before the tree is validated.
    if (tree == "notes" && parentId.empty()) {
        RecordPtr root = context.state().folderOfRole("inbox");
        parentId = root ? root->id() : "";
    }
    if (tree != "notes" && tree != "wiki") {
        throw engine::invalid("Pick Notes or Wiki", "tree");
    }
    // The id must start with folder:, and the slug is the rest of it, so folder:abc gets slug abc.
    if (id.rfind("folder:", 0) != 0) {
        throw engine::invalid("Bad folder id", "id");
    }
    std::string title = store::collapseSpace(textArg(args, "title").value_or(""));
    // A given parent must be a folder of the same tree.
    if (!parentId.empty() && context.must(parentId, "folder")->text("tree") != tree) {
        throw engine::invalid(tree == "notes" ? "Folders stay in Notes." : "Folders stay in Wiki.",
                              "parent");
    }
    if (auto refusal = store::folderNameCheck(context.state(), title, parentId, tree)) {
        throw *refusal;
    }
    // dir comes from the slugified title and is made unique within the parent in this tree.
    context.create(json::object{
        {"id", id},
        {"type", "folder"},
        {"slug", id.substr(7)},
        {"title", title},
        {"tree", tree},
        {"parent", parentId.empty() ? json::value(nullptr) : json::value(parentId)},
        {"dir", store::uniqueDir(context.state(), store::slugify(title), parentId, tree)},
        {"locked", false}});
    context.log("created", id, "Created folder " + title);
    return toast("Created folder " + title, store::routeOf(context.state(), id));
}

std::optional<Extras> renameFolder(Context& context, const json::object& args) {
    RecordPtr folder = context.must(requireText(args, "id"), "folder");
    if (auto refusal = store::folderLockCheck(context.state(), folder->id(), false)) {
        throw *refusal;
    }
    std::string old(folder->text("title"));
    std::string title = store::collapseSpace(textArg(args, "title").value_or(""));
    // Titles are compared after collapsing whitespace. An unchanged title returns no extras and
    // makes no patch and no log entry.
    if (title == old) {
        return std::nullopt;
    }
    // The name is checked against the folder's current parent and tree, and the folder's own id is
    // passed as well.
    if (auto refusal = store::folderNameCheck(context.state(), title, store::placedIn(*folder),
                                              std::string(folder->text("tree")), folder->id())) {
        throw *refusal;
    }
    context.patch(folder->id(), json::object{{"title", title}});
    context.log("renamed", folder->id(), "Renamed folder " + old + " to " + title);
    return toast("Renamed to " + title);
}

std::optional<Extras> moveFolder(Context& context, const json::object& args) {
    RecordPtr folder = context.must(requireText(args, "id"), "folder");
    std::string parentId = textArg(args, "parent").value_or("");
    if (auto message = store::folderMoveCheck(context.state(), folder->id(), parentId)) {
        // The code depends on the message: "Already here." is invalid, and any other refusal is
        // locked.
        throw OpError(*message == "Already here." ? "invalid" : "locked", *message, "parent");
    }
    RecordPtr target = context.must(parentId, "folder");
    placeInto(context, *folder, parentId);
    std::string title(folder->text("title"));
    std::string where(target->text("title"));
    context.log("moved", folder->id(), "Moved folder " + title + " to " + where);
    return toast("Moved " + title + " to " + where);
}

std::optional<Extras> deleteFolder(Context& context, const json::object& args) {
    RecordPtr folder = context.must(requireText(args, "id"), "folder");
    if (auto refusal = store::folderLockCheck(context.state(), folder->id(), true)) {
        throw *refusal;
    }
    // The plan names the child folders, which go up to parentId, and the pages, which go to
    // destinationId.
    store::FolderDeletion plan = store::folderDeletion(context.state(), *folder);
    // Pages need a destination. Child folders may go to the top level when parentId is empty.
    if (!plan.pages.empty() && plan.destinationId.empty()) {
        throw engine::invalid("No folder to move the pages to");
    }
    for (const auto& child : plan.folders) {
        placeInto(context, *child, plan.parentId);
    }
    for (const auto& page : plan.pages) {
        placeInto(context, *page, plan.destinationId);
    }
    context.remove(folder->id());
    std::string title(folder->text("title"));
    // When the plan has a rest, the log text is head without its last character, followed by ". "
    // and rest.
    std::string logged = plan.rest.empty()
                             ? "Deleted folder " + title
                             : plan.head.substr(0, plan.head.size() - 1) + ". " + plan.rest;
    context.log("deleted", folder->id(), logged);
    // Navigates to the parent folder's route, or to the tree's root route for a top-level folder.
    std::string nav = plan.parentId.empty() ? "#/" + std::string(folder->text("tree"))
                                            : store::routeOf(context.state(), plan.parentId);
    return toast("Deleted folder " + title, nav);
}

std::optional<Extras> fileNote(Context& context, const json::object& args) {
    RecordPtr note = context.must(requireText(args, "id"));
    if (!store::isNote(*note)) {
        throw engine::invalid("Only notes are filed in folders", "id");
    }
    RecordPtr folder = context.must(requireText(args, "folder"), "folder");
    if (folder->text("tree") != "notes") {
        throw engine::invalid("Pick a Notes folder", "folder");
    }
    // When the note is already in that folder, no patch, log entry or toast is made.
    if (store::placedIn(*note) == folder->id()) {
        return std::nullopt;
    }
    // Notes keep their folder inside body. The whole body is copied, one member is changed, and
    // the body is written back.
    json::object body = *note->object("body");
    body["folder"] = folder->id();
    context.patch(note->id(), json::object{{"body", std::move(body)}});
    std::string title(folder->text("title"));
    // An untitled folder reads as "a folder" in the log and "the folder" in the toast.
    context.log("moved", note->id(), "Moved to " + (title.empty() ? "a folder" : title));
    return toast("Moved to " + (title.empty() ? "the folder" : title));
}

// The ids of a `ids` argument, one id or a list, each once.
std::vector<std::string> idList(const json::object& args) {
    const json::value* value = store::member(args, "ids");
    std::vector<std::string> ids;
    auto add = [&](const json::value& entry) {
        if (!entry.is_string()) {
            throw engine::invalid("ids must be record ids", "ids");
        }
        std::string id(entry.get_string());
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    };
    // Accepts a list, a single string, or absent or null, which gives an empty result. Any
    // non-string entry is refused. For example, [a, b, a] gives [a, b].
    if (value && value->is_array()) {
        for (const auto& entry : value->get_array()) {
            add(entry);
        }
    } else if (value && !value->is_null()) {
        add(*value);
    }
    return ids;
}

std::optional<Extras> movePages(Context& context, const json::object& args) {
    RecordPtr target = context.must(requireText(args, "folder"), "folder");
    std::vector<std::string> ids = idList(args);
    if (ids.empty()) {
        throw engine::invalid("Nothing to move", "ids");
    }
    std::string where(target->text("title"));
    std::vector<std::string> moved;
    for (const auto& id : ids) {
        RecordPtr record = context.must(id);
        // For folders, any message from folderMoveCheck refuses the whole call as locked.
        if (record->type() == "folder") {
            if (auto message = store::folderMoveCheck(context.state(), id, target->id())) {
                throw OpError("locked", *message);
            }
        } else {
            // Besides folders, only notes and pages that already carry a folder member can move.
            bool placed = store::isNote(*record) ||
                          (store::isPage(*record) && record->get("folder") != nullptr);
            if (!placed) {
                throw engine::invalid("Only pages and folders move between folders", "ids");
            }
            if (auto message = store::placementCheck(context.state(), store::pageKind(*record),
                                                     target->id())) {
                throw OpError("locked", *message);
            }
            // A page already in the target is skipped silently and not counted.
            if (store::placedIn(*record) == target->id()) {
                continue;
            }
        }
        // placeInto leaves updated untouched, so moving doesn't count as editing.
        placeInto(context, *record, target->id());
        moved.push_back(titleOf(*record));
        context.log("moved", id, "Moved " + moved.back() + " to " + where);
    }
    // When nothing moved, no extras are returned.
    if (moved.empty()) {
        return std::nullopt;
    }
    // One move names the page. Three give "Moved 3 pages to" plus the folder title, even when some
    // of them are folders.
    return toast(moved.size() == 1 ? "Moved " + moved[0] + " to " + where
                                   : "Moved " + std::to_string(moved.size()) + " pages to " + where);
}

json::array idArray(const std::vector<std::string>& ids) {
    json::array list;
    for (const auto& id : ids) {
        list.emplace_back(id);
    }
    return list;
}

std::optional<Extras> placeInTree(Context& context, const json::object& args) {
    RecordPtr record = context.must(requireText(args, "id"));
    std::string folderId = requireText(args, "folder");
    RecordPtr target = context.get(folderId);
    // The target must be an existing, unarchived Notes folder.
    if (!target || target->type() != "folder" || target->text("tree") != "notes" ||
        store::isArchived(*target)) {
        throw engine::invalid("Pick a Notes folder", "folder");
    }
    std::string from = store::placedIn(*record);
    std::optional<std::string> message;
    if (record->type() == "folder") {
        message = store::folderMoveCheck(context.state(), record->id(), folderId);
    } else if (store::isPage(*record)) {
        message = store::placementCheck(context.state(), store::pageKind(*record), folderId);
    } else {
        message = "Only notes and folders can move";
    }
    // "Already here." is tolerated, because reordering within the current folder goes through this
    // same path.
    if (message && *message != "Already here.") {
        throw engine::invalid(*message);
    }
    auto before = textArg(args, "before");
    auto after = textArg(args, "after");
    // Archived records can't be placed, and at most one of before and after may be given.
    if (store::isArchived(*record) || (before && after)) {
        throw engine::invalid("Invalid placement");
    }
    // The target's listing without the record itself, so a reorder within one folder doesn't count
    // it twice.
    std::vector<std::string> order;
    for (const auto& child : store::listing(context.state(), folderId)) {
        if (child->id() != record->id()) {
            order.push_back(child->id());
        }
    }
    // With no anchor, the record is appended at the end. For example, with order [a, b, c], after
    // b gives [a, b, x, c] and before b gives [a, x, b, c].
    auto at = order.end();
    if (before || after) {
        at = std::find(order.begin(), order.end(), before ? *before : *after);
        // An anchor missing from the listing means the folder changed since the client read it.
        if (at == order.end()) {
            throw OpError("conflict", "The destination changed. Try dragging again.");
        }
        at += after ? 1 : 0;
    }
    order.insert(at, record->id());
    // When the folder differs, the record moves through page.move first, with that op's checks and
    // log entry. Then it is dropped from the old folder's keldaOrder, if that folder has one.
    if (from != folderId) {
        context.runOp("page.move", json::object{{"ids", json::array{record->id()}},
                                                {"folder", folderId}});
        RecordPtr old = from.empty() ? nullptr : context.get(from);
        const json::value* oldOrder = old ? old->get("keldaOrder") : nullptr;
        if (oldOrder && oldOrder->is_array()) {
            json::array kept;
            for (const auto& entry : oldOrder->get_array()) {
                if (entry != json::value(record->id())) {
                    kept.push_back(entry);
                }
            }
            context.patch(from, json::object{{"keldaOrder", std::move(kept)}}, {}, false);
        }
    }
    // The target's keldaOrder is always rewritten with the full order, without touching its
    // stamps.
    context.patch(folderId, json::object{{"keldaOrder", idArray(order)}}, {}, false);
    std::string title = titleOf(*record);
    std::string where(target->text("title"));
    // An untitled record reads as item, and an untitled folder as Vault.
    context.log("placed", record->id(),
                "Placed " + (title.empty() ? "item" : title) + " in " + (where.empty() ? "Vault" : where));
    return toast("Reorganized " + (title.empty() ? "item" : title));
}

// The ids of a selection: a list of 1 to 1000 ids and one of `actions`, each id once; else
// `invalid` with `message`.
std::vector<std::string> selection(const json::object& args,
                                   std::initializer_list<std::string_view> actions,
                                   const std::string& message) {
    const auto* list = store::arrayMember(args, "ids");
    std::string action = textArg(args, "action").value_or("");
    bool known = std::find(actions.begin(), actions.end(), action) != actions.end();
    // The size is checked on the raw list before duplicates are removed, so 1000 entries with
    // repeats pass and shrink. A non-list ids value is refused here, although idList alone would
    // accept it.
    if (!list || list->empty() || list->size() > 1000 || !known) {
        throw engine::invalid(message, "ids");
    }
    return idList(args);
}

std::optional<Extras> updateSelectedNotes(Context& context, const json::object& args) {
    std::vector<std::string> ids = selection(args, {"archive", "restore", "move", "delete"},
                                             "Select between 1 and 1000 notes");
    // Every id is checked before any action runs, so one entry that isn't a page refuses the whole
    // selection.
    for (const auto& id : ids) {
        RecordPtr record = context.must(id);
        if (!store::isPage(*record)) {
            throw engine::invalid("Only notes can be selected", "ids");
        }
    }
    // The action is known to be present here, because selection refuses unknown actions.
    std::string action = *textArg(args, "action");
    if (action == "move") {
        return context.runOp("page.move", json::object{{"ids", idArray(ids)},
                                                       {"folder", requireText(args, "folder")}});
    }
    std::optional<Extras> last;
    for (const auto& id : ids) {
        // delete uses the general delete op, while archive and restore map to page.archive and
        // page.restore.
        std::string op = action == "delete" ? "delete" : "page." + action;
        last = context.runOp(op, json::object{{"id", id}});
    }
    // Deletes get a count toast. Archive and restore return the extras of the last step.
    if (action == "delete") {
        std::size_t n = ids.size();
        return toast("Deleted " + std::to_string(n) + (n == 1 ? " note" : " notes"));
    }
    return last;
}

// Whether a folder of the selection lies above the record (its folder or parent, upwards).
bool hasSelectedAncestor(const store::StoreState& state, const store::Record& record,
                         const std::set<std::string>& selected) {
    for (const auto& folder : state.folderPath(store::placedIn(record))) {
        if (selected.count(folder->id())) {
            return true;
        }
    }
    return false;
}

std::optional<Extras> updateSidebarSelection(Context& context, const json::object& args) {
    std::vector<std::string> ids = selection(args, {"archive", "delete", "move"},
                                             "Select between 1 and 1000 entries");
    std::string action = *textArg(args, "action");
    for (const auto& id : ids) {
        RecordPtr record = context.must(id);
        if (record->type() == "folder") {
            if (record->text("tree") != "notes") {
                throw engine::invalid("Only Notes folders can be selected", "ids");
            }
            if (action == "archive") {
                throw engine::invalid("Select notes without folders to archive", "ids");
            }
        } else if (!store::isPage(*record)) {
            throw engine::invalid("Only notes and folders can be selected", "ids");
        }
    }
    std::size_t count = ids.size();
    // Only the topmost selected entries move. An entry under a selected folder travels with that
    // folder, and moving it separately would take it out of that folder.
    if (action == "move") {
        std::set<std::string> selected(ids.begin(), ids.end());
        std::vector<std::string> top;
        for (const auto& id : ids) {
            if (!hasSelectedAncestor(context.state(), *context.get(id), selected)) {
                top.push_back(id);
            }
        }
        context.runOp("page.move", json::object{{"ids", idArray(top)},
                                                {"folder", requireText(args, "folder")}});
        count = top.size();
    } else {
        for (const auto& id : ids) {
            bool isFolder = context.must(id)->type() == "folder";
            // Archive uses page.archive, since folders were refused for it above. Delete uses
            // folder.delete for folders, which rehomes their contents, and delete for everything
            // else.
            std::string op = action == "archive" ? "page.archive"
                             : isFolder          ? "folder.delete"
                                                 : "delete";
            context.runOp(op, json::object{{"id", id}});
        }
    }
    // The count is the number of entries actually passed to page.move for a move, and the whole
    // selection otherwise.
    std::string verb = action == "archive" ? "Archived " : action == "move" ? "Moved " : "Deleted ";
    return toast(verb + std::to_string(count) + " selected items");
}

}  // namespace

void registerFolderOps(engine::Registry& registry) {
    // defineOp leaves bulk false, so none of these ops can run inside view.bulk.
    registry.registerOp(engine::defineOp("body.file", "Move", "offline",
                                         {"web", "cli", "agent-intake"}, "{id, folder}", fileNote));
    registry.registerOp(engine::defineOp(
        "page.move", "Move", "online", {"web", "cli", "agent-intake"}, "{ids, folder}", movePages));
    auto create =
        engine::defineOp("folder.create", "New folder", "offline", {"web", "cli", "agent-intake"},
                         "{id, tree, title, parent?}", createFolder);
    // The write path fills folder.create's id argument with a fresh id.
    create.ids = {"id"};
    registry.registerOp(std::move(create));
    registry.registerOp(engine::defineOp("folder.rename", "Rename", "online", {"web", "cli"},
                                         "{id, title}", renameFolder));
    registry.registerOp(engine::defineOp("folder.move", "Move", "online", {"web", "cli"},
                                         "{id, parent}", moveFolder));
    registry.registerOp(engine::defineOp("folder.delete", "Delete folder", "online", {"web", "cli"},
                                         "{id}", deleteFolder));
    registry.registerOp(engine::defineOp("kelda.tree.place", "Reorganize", "offline", {"web"},
                                         "{id, folder, before?, after?}", placeInTree));
    registry.registerOp(engine::defineOp("notes.bulk", "Update selected notes", "offline", {"web"},
                                         "{ids, action: archive|restore|move|delete, folder?}",
                                         updateSelectedNotes));
    registry.registerOp(
        engine::defineOp("notes.sidebar.bulk", "Update sidebar selection", "offline", {"web"},
                         "{ids, action: archive|delete|move, folder?}", updateSidebarSelection));
}

}  // namespace wenlo::ops
