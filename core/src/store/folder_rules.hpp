#pragma once
// The rules of the notes and wiki trees, shared by the operations and the queries: where a record
// is placed, folder names, locks and moves, page placement and titles, unique dirs, note slugs
// and keys, and the listing order and counts of a folder. A check answers the refusal it would
// raise (an OpError) or a message, and nothing when the rule holds.

#include "engine/op_error.hpp"
#include "store/store_state.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wenlo::store {

bool isLockedFolder(const Record& folder);
bool isArchived(const Record& record);
// An item with a body: a note of the Notes tree.
bool isNote(const Record& record);
// The folder a record sits in: `parent` of a folder, `body.folder` of a note, else `folder`
// (empty when it has none).
std::string placedIn(const Record& record);
// The page type used by the placement rules: "note" for notes, else the record's type.
std::string pageKind(const Record& record);
// The title of a page as lists show it: the note title for notes.
std::string pageTitle(const Record& record);
// Folder titles from the root joined by " › ".
std::string folderPathText(const StoreState& state, const std::string& folderId);
// Whether `folderId` is `ancestorId` or lies below it (a parent cycle stops the walk).
bool isWithin(const StoreState& state, const std::string& folderId, const std::string& ancestorId);

// Folder name check of `title` among the folders of `tree` under `parentId` (empty: the roots),
// `exceptId` left out: "Name can't be empty.", "Folder names can't contain /." (invalid) or
// "A folder called <title> exists here." (duplicate-title), field `title`.
std::optional<engine::OpError> folderNameCheck(const StoreState& state, const std::string& title,
                                               const std::string& parentId, const std::string& tree,
                                               const std::string& exceptId = "");
// Folder lock check (`deleting` picks the bound folder's wording), code `locked`.
std::optional<engine::OpError> folderLockCheck(const StoreState& state, const std::string& folderId,
                                               bool deleting);
// Folder move check of a folder into `targetId` (empty: no target); the message only, since
// every caller codes it its own way.
std::optional<std::string> folderMoveCheck(const StoreState& state, const std::string& folderId,
                                           const std::string& targetId);
// Page placement check of a page of `kind` (a page type, or "note") into `targetId`.
std::optional<std::string> placementCheck(const StoreState& state, const std::string& kind,
                                          const std::string& targetId);

// Page title check: the collapsed title, or the refusal ("Name can't be empty", "Name is too
// long", "A <kind> called <title> exists" with the hint). `folderId` names the hint's folder.
std::string checkPageTitle(const StoreState& state, const std::string& title,
                           const std::string& folderId, const std::string& exceptId = "");
// The page (or note) whose title is this one after name normalisation, `exceptId` left out.
RecordPtr pageWithTitle(const StoreState& state, const std::string& title,
                        const std::string& exceptId = "");

// Unique folder dir among the folders of `tree` under `parentId`: base, base-2, base-3, …
std::string uniqueDir(const StoreState& state, const std::string& base, const std::string& parentId,
                      const std::string& tree, const std::string& exceptId = "");
// Unique note slug among the note slugs of notes: base, base-2, …
std::string uniqueNoteSlug(const StoreState& state, const std::string& base);
// Unique handle (people and organizations) or tag (projects and places), compared in lower
// case, `exceptId` left out.
std::string uniqueKey(const StoreState& state, const std::string& field, const std::string& base,
                      const std::string& exceptId = "");

// A folder's children in listing order: its subfolders of the same tree by title, then its pages
// (Notes: newest `updated` first; Wiki: by title), re-sorted by `keldaOrder` when it has one.
std::vector<RecordPtr> listing(const StoreState& state, const std::string& folderId,
                               bool archived = false);
// A folder's subfolders of its own tree, in the order `listing` gives them.
std::vector<RecordPtr> listedSubfolders(const StoreState& state, const std::string& folderId);
// Sorts records by a text of each in Slovenian collation (the texts ranked in one call of the
// text services), keeping the order of records whose texts collate equal.
void sortByCollation(std::vector<RecordPtr>& records,
                     const std::function<std::string(const Record&)>& textOf);
// The non-archived pages of a folder and its subfolders, at most 64 levels deep.
int folderCount(const StoreState& state, const std::string& folderId);

// What deleting a folder does: its pages (every non-folder record in it, archived ones included)
// and subfolders, where each goes, and the sentence that says so, split after its head
// "Delete <title>?" so that a "?" in the title is never taken for the end of it.
struct FolderDeletion {
    std::vector<RecordPtr> pages, folders;
    std::string parentId;       // where the subfolders go; empty: the roots of the tree
    std::string destinationId;  // where the pages go; empty: nowhere
    std::string head;           // "Delete <title>?"
    std::string rest;           // "Its 2 notes and 1 folder move to Vault." or empty
};
FolderDeletion folderDeletion(const StoreState& state, const Record& folder);

}  // namespace wenlo::store
