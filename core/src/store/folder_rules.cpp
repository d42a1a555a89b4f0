/*
 * Rules and listings for the folder trees of notes and wiki pages, all read from StoreState. Lock,
 * name, move and placement checks return an error or a message rather than throwing;
 * checkPageTitle throws instead. The unique* helpers share firstFree to append -2, -3 and so on to
 * a base. Listings place subfolders by collated title and pages by recency or title, then let a
 * folder's keldaOrder override both. folderCount and folderDeletion look at a folder's contents to
 * count pages recursively or to plan where its children go.
 */
#include "store/folder_rules.hpp"

#include "store/names.hpp"
#include "store/record_types.hpp"
#include "text/text_services.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace wenlo::store {

using engine::OpError;

// Only a boolean true locks a folder; other values do not.
bool isLockedFolder(const Record& folder) {
    const json::value* locked = folder.get("locked");
    return locked && locked->is_bool() && locked->get_bool();
}

// Any archived value that is present and not null counts.
bool isArchived(const Record& record) {
    const json::value* archived = record.get("archived");
    return archived && !archived->is_null();
}

bool isNote(const Record& record) { return record.type() == "item" && hasFacet(record, "body"); }

// Folders use parent, items use their body's folder, and other records use a top-level folder
// field; empty means no folder.
std::string placedIn(const Record& record) {
    if (record.type() == "folder") {
        return std::string(record.text("parent"));
    }
    if (record.type() == "item") {
        const auto* body = record.object("body");
        const auto* folder = body ? stringMember(*body, "folder") : nullptr;
        return folder ? std::string(*folder) : std::string();
    }
    return std::string(record.text("folder"));
}

std::string pageKind(const Record& record) {
    return record.type() == "item" ? "note" : record.type();
}

std::string pageTitle(const Record& record) {
    return record.type() == "item" ? noteTitle(record) : displayTitleOf(record);
}

// Joins the titles on folderId's path with " › ", in the order folderPath returns them.
std::string folderPathText(const StoreState& state, const std::string& folderId) {
    std::string path;
    for (const auto& folder : state.folderPath(folderId)) {
        path += (path.empty() ? "" : " › ") + std::string(folder->text("title"));
    }
    return path;
}

bool isWithin(const StoreState& state, const std::string& folderId, const std::string& ancestorId) {
    for (const auto& folder : state.folderPath(folderId)) {
        if (folder->id() == ancestorId) {
            return true;
        }
    }
    return false;
}

namespace {

// Returns direct children of parentId that are folders of the given tree; roots are looked up with
// an empty parentId.
std::vector<RecordPtr> subfolders(const StoreState& state, const std::string& parentId,
                                  const std::string& tree) {
    std::vector<RecordPtr> folders;
    for (const auto& child : state.childrenOf(parentId)) {
        if (child->type() == "folder" && child->text("tree") == tree) {
            folders.push_back(child);
        }
    }
    return folders;
}

std::string lockText(const Record& folder) {
    std::string_view text = roleDescription(folder.text("role"));
    return text.empty() ? "This folder is locked." : std::string(text);
}

// "Belongs to <page title>.", and the owner's type label in lower case.
std::optional<std::pair<std::string, std::string>> boundOwner(const StoreState& state,
                                                              const Record& folder) {
    // A folder with a bind belongs to another record. If that record no longer resolves, the raw
    // bind text and the word page stand in.
    auto bind = folder.text("bind");
    if (bind.empty()) {
        return std::nullopt;
    }
    RecordPtr owner = state.resolve(std::string(bind));
    std::string title = owner ? displayTitleOf(*owner) : std::string(bind);
    const RecordType* type = owner ? recordType(owner->type()) : nullptr;
    std::string label = text::services().lowerCase(type ? type->label : "page");
    return std::pair{"Belongs to " + title + ".", label};
}

// Tries base, then base-2, base-3 and so on, and returns the first candidate that taken rejects.
std::string firstFree(const std::string& base,
                      const std::function<bool(const std::string&)>& taken) {
    if (!taken(base)) {
        return base;
    }
    for (int n = 2;; ++n) {
        std::string candidate = base + "-" + std::to_string(n);
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

bool collateLess(const std::string& a, const std::string& b) {
    return text::services().collate(a, b) < 0;
}

}  // namespace

// Checks a name that is empty after normalization first, then a slash in the raw title, then a
// normalized match among siblings of the same parent and tree. exceptId skips the folder itself
// when it is renamed or moved.
std::optional<OpError> folderNameCheck(const StoreState& state, const std::string& title,
                                       const std::string& parentId, const std::string& tree,
                                       const std::string& exceptId) {
    std::string normal = normalizeName(title);
    if (normal.empty()) {
        return OpError("invalid", "Name can't be empty.", "title");
    }
    if (title.find('/') != std::string::npos) {
        return OpError("invalid", "Folder names can't contain /.", "title");
    }
    for (const auto& sibling : subfolders(state, parentId, tree)) {
        if (sibling->id() != exceptId && normalizeName(sibling->text("title")) == normal) {
            return OpError("duplicate-title", "A folder called " + title + " exists here.", "title");
        }
    }
    return std::nullopt;
}

std::optional<OpError> folderLockCheck(const StoreState& state, const std::string& folderId,
                                       bool deleting) {
    // A missing folder also reports the code locked.
    RecordPtr folder = state.record(folderId);
    if (!folder || folder->type() != "folder") {
        return OpError("locked", "Folder not found.");
    }
    if (isLockedFolder(*folder)) {
        return OpError("locked", lockText(*folder));
    }
    // The message reads "Belongs to <title>. Delete the <label> instead.", or Rename instead of
    // Delete when not deleting.
    if (auto owner = boundOwner(state, *folder)) {
        return OpError("locked", owner->first + (deleting ? " Delete the " : " Rename the ") +
                                     owner->second + " instead.");
    }
    return std::nullopt;
}

// Returns a message, or nullopt when the move is allowed. Checks run in order: existence, lock,
// binding, a non-empty target, target existence, same tree, no cycle, not already there, and a
// free name under the target.
std::optional<std::string> folderMoveCheck(const StoreState& state, const std::string& folderId,
                                           const std::string& targetId) {
    RecordPtr folder = state.record(folderId);
    if (!folder || folder->type() != "folder") {
        return "Folder not found.";
    }
    if (isLockedFolder(*folder)) {
        return lockText(*folder);
    }
    if (auto owner = boundOwner(state, *folder)) {
        return owner->first + " It moves with it.";
    }
    if (targetId.empty()) {
        return "Folders live inside Notes or Wiki.";
    }
    RecordPtr target = state.record(targetId);
    if (!target || target->type() != "folder") {
        return "Target folder not found.";
    }
    std::string tree(folder->text("tree"));
    if (target->text("tree") != tree) {
        return tree == "wiki" ? "Folders stay in Wiki." : "Folders stay in Notes.";
    }
    // Refusing a target inside the moved folder keeps the parent chain free of cycles.
    if (isWithin(state, targetId, folderId)) {
        return "A folder can't move into itself.";
    }
    if (placedIn(*folder) == targetId) {
        return "Already here.";
    }
    if (auto error = folderNameCheck(state, std::string(folder->text("title")), targetId, tree,
                                     folderId)) {
        return std::string(error->what());
    }
    return std::nullopt;
}

// The kind's tree comes from its record type, with notes for unknown kinds. Notes may go anywhere
// in their tree, and topics anywhere except under folders of the listed roles. Other kinds may go
// only within their home folder.
std::optional<std::string> placementCheck(const StoreState& state, const std::string& kind,
                                          const std::string& targetId) {
    RecordPtr target = state.record(targetId);
    if (!target || target->type() != "folder") {
        return "Folder not found.";
    }
    const RecordType* type = recordType(kind);
    std::string tree = type ? type->tree : "notes";
    if (target->text("tree") != tree) {
        return tree == "notes" ? "Notes stay in Notes." : "Wiki pages stay in the Wiki.";
    }
    if (kind == "note") {
        return std::nullopt;
    }
    if (kind == "topic") {
        for (const auto& folder : state.folderPath(targetId)) {
            auto role = folder->text("role");
            if (role == "people" || role == "orgs" || role == "wiki-places" ||
                role == "wiki-projects") {
                return "Wiki pages go in Business, Places, Topics or your own folders.";
            }
        }
        return std::nullopt;
    }
    RecordPtr home = state.homeFolder(kind);
    if (!home) {
        return "Home folder missing.";
    }
    if (!isWithin(state, targetId, home->id())) {
        return type->plural + " live in " + folderPathText(state, home->id()) + ".";
    }
    return std::nullopt;
}

// Returns the first page whose normalized title matches, other than exceptId.
RecordPtr pageWithTitle(const StoreState& state, const std::string& title,
                        const std::string& exceptId) {
    for (const auto& page : state.pagesTitled(normalizeName(title))) {
        if (page->id() != exceptId) {
            return page;
        }
    }
    return nullptr;
}

// Returns the collapsed title when it is free; otherwise it throws duplicate-title naming the
// holder's kind and title, with a suggested title. Example: for "Budget" in folder Work the hint
// is "Budget · Work". If that is taken too, the hint is the first free of "Budget 2", "Budget 3"
// and so on.
std::string checkPageTitle(const StoreState& state, const std::string& title,
                           const std::string& folderId, const std::string& exceptId) {
    std::string collapsed = collapseSpace(title);
    if (collapsed.empty()) {
        throw OpError("invalid", "Name can't be empty", "title");
    }
    if (text::utf16Length(collapsed) > 200) {
        throw OpError("invalid", "Name is too long", "title");
    }
    RecordPtr holder = pageWithTitle(state, collapsed, exceptId);
    if (!holder) {
        return collapsed;
    }
    // Notes are items, so they get the word note; other holders use their type's label in lower
    // case.
    std::string kind = "note";
    if (holder->type() != "item") {
        const RecordType* type = recordType(holder->type());
        kind = text::services().lowerCase(type ? type->label : holder->type());
    }
    RecordPtr folder = folderId.empty() ? nullptr : state.record(folderId);
    std::string hint = collapsed + " · " + (folder ? std::string(folder->text("title")) : "new");
    if (pageWithTitle(state, hint, exceptId)) {
        for (int n = 2;; ++n) {
            hint = collapsed + " " + std::to_string(n);
            if (!pageWithTitle(state, hint, exceptId)) {
                break;
            }
        }
    }
    throw OpError("duplicate-title", "A " + kind + " called " + pageTitle(*holder) + " exists",
                  "title", hint);
}

// Uniqueness holds only among sibling folders of the same parent and tree, compared by exact dir
// text.
std::string uniqueDir(const StoreState& state, const std::string& base, const std::string& parentId,
                      const std::string& tree, const std::string& exceptId) {
    std::unordered_set<std::string> taken;
    for (const auto& sibling : subfolders(state, parentId, tree)) {
        if (sibling->id() != exceptId) {
            taken.emplace(sibling->text("dir"));
        }
    }
    return firstFree(base, [&](const std::string& dir) { return taken.count(dir) > 0; });
}

std::string uniqueNoteSlug(const StoreState& state, const std::string& base) {
    return firstFree(base, [&](const std::string& slug) {
        return state.itemByNoteSlug(slug) != nullptr;
    });
}

// Handles are shared between persons and orgs, and any other field between projects and places.
// The comparison ignores case, so "Ana" clashes with "ana".
std::string uniqueKey(const StoreState& state, const std::string& field, const std::string& base,
                      const std::string& exceptId) {
    std::vector<std::string> types = field == "handle" ? std::vector<std::string>{"person", "org"}
                                                       : std::vector<std::string>{"project", "place"};
    std::unordered_set<std::string> taken;
    for (const auto& type : types) {
        for (const auto& record : state.ofType(type)) {
            if (record->id() != exceptId) {
                taken.insert(text::services().lowerCase(record->text(field)));
            }
        }
    }
    return firstFree(base, [&](const std::string& key) {
        return taken.count(text::services().lowerCase(key)) > 0;
    });
}

namespace {

// Keeps the order of records of equal rank.
void sortByRanks(std::vector<RecordPtr>& records, const std::vector<std::size_t>& ranks) {
    // Sorts positions rather than records, so ranks stay indexed by original position, and
    // stable_sort keeps equal ranks in their incoming order. The records are moved out and
    // replaced.
    std::vector<std::size_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
    std::vector<RecordPtr> sorted;
    sorted.reserve(records.size());
    for (std::size_t i : order) {
        sorted.push_back(std::move(records[i]));
    }
    records = std::move(sorted);
}

// Re-sorts a folder's listed children by its `keldaOrder`: the ids it names in its order, the
// others after them as they were.
void sortByHandOrder(const Record& folder, std::vector<RecordPtr>& children) {
    // Example: keldaOrder ["c", "a"] over children a, b, c gives ranks 1, 2, 0 and yields c, a, b.
    // An id listed twice keeps its first position.
    const json::array* order =
        folder.get("keldaOrder") ? folder.get("keldaOrder")->if_array() : nullptr;
    if (!order) {
        return;
    }
    std::unordered_map<std::string, std::size_t> position;
    for (std::size_t i = 0; i < order->size(); ++i) {
        if (const auto* id = (*order)[i].if_string()) {
            position.emplace(std::string(*id), i);
        }
    }
    std::vector<std::size_t> ranks;
    ranks.reserve(children.size());
    for (const auto& child : children) {
        auto found = position.find(child->id());
        ranks.push_back(found == position.end() ? order->size() : found->second);
    }
    sortByRanks(children, ranks);
}

// The folder's subfolders of its own tree, by title.
std::vector<RecordPtr> subfoldersByTitle(const StoreState& state, const Record& folder) {
    std::vector<RecordPtr> folders =
        subfolders(state, folder.id(), std::string(folder.text("tree")));
    sortByCollation(folders, [](const Record& each) { return std::string(each.text("title")); });
    return folders;
}

} // namespace

// Texts are gathered once before ranking, and the views point into texts, which lives until the
// sort ends. Ties in collationRanks keep their incoming order.
void sortByCollation(std::vector<RecordPtr>& records,
                     const std::function<std::string(const Record&)>& textOf) {
    if (records.size() < 2) {
        return;
    }
    std::vector<std::string> texts;
    texts.reserve(records.size());
    for (const auto& record : records) {
        texts.push_back(textOf(*record));
    }
    std::vector<std::string_view> views(texts.begin(), texts.end());
    std::vector<std::uint32_t> ranks = text::services().collationRanks(views);
    sortByRanks(records, std::vector<std::size_t>(ranks.begin(), ranks.end()));
}

// Subfolders by title come first, then the folder's pages, with archived pages only on request.
// The folder's hand order is applied last over the combined list, so it can interleave folders and
// pages.
std::vector<RecordPtr> listing(const StoreState& state, const std::string& folderId,
                               bool archived) {
    RecordPtr folder = state.record(folderId);
    if (!folder || folder->type() != "folder") {
        return {};
    }
    std::vector<RecordPtr> children = subfoldersByTitle(state, *folder);
    std::vector<RecordPtr> pages;
    for (const auto& child : state.childrenOf(folderId)) {
        if (child->type() != "folder" && isPage(*child) && (archived || !isArchived(*child))) {
            pages.push_back(child);
        }
    }
    if (folder->text("tree") == "notes") {
        // Newest `updated` first: ranked by the texts, descending.
        std::vector<std::string_view> updated;
        updated.reserve(pages.size());
        for (const auto& page : pages) {
            updated.push_back(page->text("updated"));
        }
        // distinct is sorted descending without removing duplicates, and lower_bound finds the
        // first equal text, so equal times share a rank. Example: updated b, c, b gives ranks 1,
        // 0, 1 and the order c, b, b.
        std::vector<std::string_view> distinct = updated;
        std::sort(distinct.begin(), distinct.end(), std::greater<>());
        std::vector<std::size_t> ranks;
        ranks.reserve(pages.size());
        for (std::string_view text : updated) {
            ranks.push_back(std::size_t(
                std::lower_bound(distinct.begin(), distinct.end(), text, std::greater<>()) -
                distinct.begin()));
        }
        sortByRanks(pages, ranks);
    } else {
        sortByCollation(pages, [](const Record& page) { return pageTitle(page); });
    }
    children.insert(children.end(), pages.begin(), pages.end());
    sortByHandOrder(*folder, children);
    return children;
}

std::vector<RecordPtr> listedSubfolders(const StoreState& state, const std::string& folderId) {
    RecordPtr folder = state.record(folderId);
    if (!folder || folder->type() != "folder") {
        return {};
    }
    std::vector<RecordPtr> folders = subfoldersByTitle(state, *folder);
    sortByHandOrder(*folder, folders);
    return folders;
}

namespace {

// The seen set and the depth cap of 64 stop cycles and very deep trees; a folder reached a second
// time adds nothing. Only non-archived pages count, including those in nested folders.
int countWithin(const StoreState& state, const std::string& folderId, int depth,
                std::unordered_set<std::string>& seen) {
    if (depth > 64 || !seen.insert(folderId).second) {
        return 0;
    }
    int count = 0;
    for (const auto& child : state.childrenOf(folderId)) {
        if (child->type() == "folder") {
            count += countWithin(state, child->id(), depth + 1, seen);
        } else if (isPage(*child) && !isArchived(*child)) {
            ++count;
        }
    }
    return count;
}

}  // namespace

int folderCount(const StoreState& state, const std::string& folderId) {
    std::unordered_set<std::string> seen;
    return countWithin(state, folderId, 1, seen);
}

namespace {

// The folder that takes the pages of a deleted root folder: the tree's inbox or topics folder,
// else its first unlocked root by title; never the folder being deleted.
RecordPtr fallbackFolder(const StoreState& state, const std::string& tree,
                         const std::string& deletedId) {
    // The role folder is used only if it is in this tree and is not the folder being deleted.
    RecordPtr byRole = state.folderOfRole(tree == "notes" ? "inbox" : "topics");
    if (byRole && byRole->id() != deletedId && byRole->text("tree") == tree) {
        return byRole;
    }
    RecordPtr first;
    for (const auto& root : subfolders(state, "", tree)) {
        if (root->id() != deletedId && !isLockedFolder(*root) &&
            (!first || collateLess(std::string(root->text("title")),
                                   std::string(first->text("title"))))) {
            first = root;
        }
    }
    return first;
}

std::string counted(std::size_t count, const std::string& word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace

// Splits the children into pages and folders. Subfolders go to the parent, which is the tree root
// when there is none. Pages go to the parent or, for a root folder, to the fallback folder. head
// and rest form the confirmation text.
FolderDeletion folderDeletion(const StoreState& state, const Record& folder) {
    FolderDeletion plan;
    std::string tree(folder.text("tree"));
    std::string treeName = tree == "wiki" ? "Wiki" : "Notes";
    for (const auto& child : state.childrenOf(folder.id())) {
        (child->type() == "folder" ? plan.folders : plan.pages).push_back(child);
    }
    plan.parentId = placedIn(folder);
    RecordPtr parent = plan.parentId.empty() ? nullptr : state.record(plan.parentId);
    std::string parentTitle = parent ? std::string(parent->text("title")) : treeName;
    std::string destinationTitle = parentTitle;
    if (parent) {
        plan.destinationId = plan.parentId;
    } else if (RecordPtr fallback = fallbackFolder(state, tree, folder.id())) {
        plan.destinationId = fallback->id();
        destinationTitle = treeName + " › " + std::string(fallback->text("title"));
    }
    plan.head = "Delete " + std::string(folder.text("title")) + "?";
    std::size_t pages = plan.pages.size(), folders = plan.folders.size();
    // An empty folder gets only the head.
    if (pages + folders == 0) {
        return plan;
    }
    std::string pageWords = counted(pages, tree == "wiki" ? "page" : "note");
    std::string folderWords = counted(folders, "folder");
    // Produces one sentence when pages and folders end up in the same place or only one kind
    // exists. Example: a root folder in Notes with 2 notes and 1 folder, falling back to Inbox,
    // reads "Its 2 notes move to Notes › Inbox and its 1 folder to Notes."
    if (destinationTitle == parentTitle || pages == 0 || folders == 0) {
        std::string what = pages && folders ? pageWords + " and " + folderWords
                                            : pages ? pageWords : folderWords;
        plan.rest = "Its " + what + (pages + folders == 1 ? " moves" : " move") + " to " +
                    (pages ? destinationTitle : parentTitle) + ".";
    } else {
        plan.rest = "Its " + pageWords + (pages == 1 ? " moves" : " move") + " to " +
                    destinationTitle + " and its " + folderWords + " to " + parentTitle + ".";
    }
    return plan;
}

}  // namespace wenlo::store
