/*
 * Maintains the notebook's bookmark list: a flat array in which each entry names its group through
 * a parent id, with groups nesting up to 12 levels. changeBookmarks and batchBookmarks send put,
 * remove and move requests to helpers that each build and return a new array instead of editing
 * the one passed in. The structural rules of validateBookmarks (at most 500 entries, unique ids,
 * parents that exist and are groups, no cycles) are checked again after every put and move.
 * viewBookmark resolves an entry against the store to an availability flag, a shown title and a
 * hint.
 */
#include "store/notebook_bookmarks.hpp"

#include "engine/op_error.hpp"
#include "store/folder_rules.hpp"
#include "store/names.hpp"
#include "store/notebook.hpp"
#include "text/note_reading.hpp"
#include "text/text_services.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace wenlo::store {
namespace {

using engine::invalid;

constexpr std::size_t kMaxBookmarks = 500;
constexpr int kMaxLevels = 12;

const char* const kDepthMessage = "Bookmark groups cannot contain themselves or exceed 12 levels";
const char* const kDuplicateMessage = "Already bookmarked in this group";

// Missing or non-string members read as empty text, so a top-level (null) parent and an absent
// heading both compare as "".
std::string textOf(const json::object& entry, std::string_view key) {
    const json::string* value = stringMember(entry, key);
    return value ? std::string(*value) : std::string();
}

// The parent's id, empty at the top level.
std::string parentOf(const json::object& entry) {
    return textOf(entry, "parent");
}

const json::object& entryAt(const json::array& list, std::size_t i) {
    return list[i].get_object();
}

std::optional<std::size_t> indexOf(const json::array& list, std::string_view id) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json::string* entryId = stringMember(entryAt(list, i), "id");
        if (entryId && *entryId == id) {
            return i;
        }
    }
    return std::nullopt;
}

// White space as the web platform's regular expressions count it (`\s`).
bool isSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// A record id: lower-case letters, ":" and 1–200 characters without white space.
bool isRecordId(const json::value* value) {
    // The part before the first colon must be one or more lower-case letters, and the rest is
    // measured in UTF-16 units and refused at any white space code point: "note:x1" passes, while
    // "Note:x1", ":x1" and "note: x" fail.
    if (!value || !value->is_string()) {
        return false;
    }
    std::string_view text = value->get_string();
    std::size_t colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos ||
        !std::all_of(text.begin(), text.begin() + colon,
                     [](char c) { return c >= 'a' && c <= 'z'; })) {
        return false;
    }
    std::string_view rest = text.substr(colon + 1);
    std::size_t length = text::utf16Length(rest);
    for (std::size_t pos = 0; pos < rest.size();) {
        if (isSpace(text::nextCodePoint(rest, pos))) {
            return false;
        }
    }
    return length >= 1 && length <= 200;
}

bool isBool(const json::value* value) {
    return value && value->is_bool();
}

// The flag that makes a search a bookmarked-notes search: `bookmarked`, else `pinned`.
bool bookmarkedFlag(const json::object& entry) {
    const json::value* bookmarked = member(entry, "bookmarked");
    const json::value* flag = bookmarked ? bookmarked : member(entry, "pinned");
    return flag && flag->is_bool() && flag->get_bool();
}

// Checks one entry on its own: a resource id, a parent member that is null or an id, a label of at
// most 100 UTF-16 units without control characters, and a known kind whose own keys are the only
// extra ones. Then a group needs a non-blank label, note, folder and heading need a record id
// target, a heading also a 1–500 unit heading, and a search a query with a boolean pinned.
void validateEntry(const json::value& value) {
    const json::object* entry = value.if_object();
    const json::value* parent = entry ? member(*entry, "parent") : nullptr;
    const json::value* label = entry ? member(*entry, "label") : nullptr;
    const json::string* kind = entry ? stringMember(*entry, "kind") : nullptr;
    static const std::map<std::string, std::set<std::string>, std::less<>> fieldsOfKind = {
        {"group", {}},
        {"note", {"target"}},
        {"folder", {"target"}},
        {"heading", {"target", "heading"}},
        {"search", {"query", "pinned", "bookmarked"}},
    };
    auto fields = kind ? fieldsOfKind.find(std::string_view(*kind)) : fieldsOfKind.end();
    // textUpTo refuses a non-string label before hasControl reads it; a parent member that is
    // missing is refused, while null is allowed.
    if (!entry || !isResourceId(member(*entry, "id")) || !parent ||
        !(parent->is_null() || isResourceId(parent)) || !textUpTo(label, 100) ||
        hasControl(label->get_string()) || fields == fieldsOfKind.end()) {
        throw invalid("Invalid bookmark");
    }
    for (const auto& pair : *entry) {
        std::string_view key = pair.key();
        bool common = key == "id" || key == "parent" || key == "label" || key == "kind";
        if (!common && !fields->second.contains(std::string(key))) {
            throw invalid("Invalid bookmark field");
        }
    }
    if (*kind == "group" && isBlank(label->get_string())) {
        throw invalid("Name the bookmark group");
    }
    if ((*kind == "note" || *kind == "folder" || *kind == "heading") &&
        !isRecordId(member(*entry, "target"))) {
        throw invalid("Invalid bookmark target");
    }
    if (*kind == "heading" && !textUpTo(member(*entry, "heading"), 500, 1)) {
        throw invalid("Invalid heading bookmark");
    }
    if (*kind == "search") {
        const json::value* query = member(*entry, "query");
        const json::value* bookmarked = member(*entry, "bookmarked");
        // A blank query is accepted only when the effective flag is true, that is, for a search of
        // bookmarked notes.
        if (!textUpTo(query, 1000) || !isBool(member(*entry, "pinned")) ||
            (bookmarked && !bookmarked->is_bool()) ||
            (isBlank(query->get_string()) && !bookmarkedFlag(*entry))) {
            throw invalid("Enter a search before bookmarking it");
        }
    }
}

// Same kind and: groups the same label ignoring case; searches the same query and bookmarked
// flag; the rest the same target and heading.
bool sameBookmark(const json::object& a, const json::object& b) {
    std::string kind = textOf(a, "kind");
    if (kind != textOf(b, "kind")) {
        return false;
    }
    if (kind == "group") {
        const auto& services = text::services();
        return services.lowerCase(textOf(a, "label")) == services.lowerCase(textOf(b, "label"));
    }
    if (kind == "search") {
        return textOf(a, "query") == textOf(b, "query") && bookmarkedFlag(a) == bookmarkedFlag(b);
    }
    return textOf(a, "target") == textOf(b, "target") &&
           textOf(a, "heading") == textOf(b, "heading");
}

// Whether the list holds, under `parent`, another entry than `id` equal to `entry`.
bool hasEqualIn(const json::array& list, const std::string& parent, const json::object& entry,
                const std::string& id) {
    for (const auto& value : list) {
        const json::object& other = value.get_object();
        if (parentOf(other) == parent && textOf(other, "id") != id && sameBookmark(other, entry)) {
            return true;
        }
    }
    return false;
}

json::value parentValue(const std::string& parent) {
    return parent.empty() ? json::value(nullptr) : json::value(parent);
}

// The position after the parent's last child, or the end of the list.
std::size_t endOfGroup(const json::array& list, const std::string& parent) {
    std::size_t position = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (parentOf(entryAt(list, i)) == parent) {
            position = i + 1;
        }
    }
    return position;
}

// Replaces the entry with the same id in place, or appends it, then validates the whole new list
// before the kind, target and duplicate rules, so structural faults such as a missing group or a
// 501st bookmark are reported first. A missing bookmark argument fails validateEntry, so value is
// non-null after that call.
json::array putBookmark(const json::array& list, const json::object& args,
                        const StoreState& state) {
    const json::value* value = member(args, "bookmark");
    validateEntry(value ? *value : json::value(nullptr));
    const json::object& entry = value->get_object();
    std::string id = textOf(entry, "id");
    std::optional<std::size_t> existing = indexOf(list, id);
    json::array next = list;
    if (existing) {
        next[*existing] = entry;
    } else {
        next.push_back(entry);
    }
    validateBookmarks(next);
    const json::object* before = existing ? &entryAt(list, *existing) : nullptr;
    std::string kind = textOf(entry, "kind");
    if (before && textOf(*before, "kind") != kind) {
        throw invalid("Bookmark type cannot change");
    }
    bool targeted = kind == "note" || kind == "folder" || kind == "heading";
    // Availability is checked only for a new entry or a changed target or heading, so a bookmark
    // whose note was archived can still be relabelled or moved to another group.
    bool newTarget = !before || textOf(*before, "target") != textOf(entry, "target") ||
                     textOf(*before, "heading") != textOf(entry, "heading");
    if (targeted && newTarget) {
        NoteHeadings headings;
        BookmarkView view = viewBookmark(state, entry, headings);
        if (!view.available) {
            throw invalid(view.hint);
        }
    }
    // Duplicates are sought in the old list under the entry's new parent.
    if (hasEqualIn(list, parentOf(entry), entry, id)) {
        throw invalid(kDuplicateMessage);
    }
    return next;
}

// Removes one entry and lifts its direct children to its parent, at the removed entry's position;
// deeper descendants keep their parent ids and places. A lifted child equal to a bookmark already
// under that parent is dropped, but an equal group refuses the whole removal, because its own
// children still point at it. Example: removing G from [G, x under G, y] gives [x, y], with x at
// the top level.
json::array removeBookmark(const json::array& list, const std::string& id) {
    std::optional<std::size_t> index = indexOf(list, id);
    if (!index) {
        throw invalid("Bookmark not found");
    }
    std::string parent = parentOf(entryAt(list, *index));
    json::array rest;
    json::array children;
    std::size_t position = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json::object& entry = entryAt(list, i);
        if (i == *index) {
            position = rest.size();
        } else if (parentOf(entry) == id) {
            children.push_back(entry);
        } else {
            rest.push_back(entry);
        }
    }
    json::array moved;
    for (auto& value : children) {
        json::object& child = value.get_object();
        child["parent"] = parentValue(parent);
        if (hasEqualIn(rest, parent, child, textOf(child, "id"))) {
            if (textOf(child, "kind") == "group") {
                throw invalid("Rename the group \u201c" + textOf(child, "label") +
                              "\u201d before removing this one");
            }
            continue;
        }
        moved.push_back(std::move(child));
    }
    rest.insert(rest.begin() + std::ptrdiff_t(position), moved.begin(), moved.end());
    return rest;
}

// Puts the entry under parent, just before the sibling before or, without before, after the
// parent's last child. The duplicate check uses the original list; the final validateBookmarks
// refuses a parent that is missing, not a group, or the entry itself or one of its descendants,
// each with the depth message.
json::array moveBookmark(const json::array& list, const std::string& id, const std::string& parent,
                         const std::optional<std::string>& before) {
    std::optional<std::size_t> index = indexOf(list, id);
    if (!index) {
        throw invalid("Bookmark not found");
    }
    if (before && *before == id) {
        throw invalid("Choose another position");
    }
    json::object entry = entryAt(list, *index);
    if (hasEqualIn(list, parent, entry, id)) {
        throw invalid(kDuplicateMessage);
    }
    json::array next = list;
    // Erasing first makes indexes refer to the list without the entry, so endOfGroup and before's
    // index are insertion points as they stand.
    next.erase(next.begin() + std::ptrdiff_t(*index));
    std::size_t position = endOfGroup(next, parent);
    if (before) {
        std::optional<std::size_t> beforeIndex = indexOf(next, *before);
        if (!beforeIndex || parentOf(entryAt(next, *beforeIndex)) != parent) {
            throw invalid("The bookmark destination changed");
        }
        position = *beforeIndex;
    }
    entry["parent"] = parentValue(parent);
    next.insert(next.begin() + std::ptrdiff_t(position), std::move(entry));
    validateBookmarks(next);
    return next;
}

// A parent argument: null or absent for the top level, else an id (other values refused with
// `message`).
std::string parentArg(const json::object& args, const char* message) {
    const json::value* parent = member(args, "parent");
    if (!parent || parent->is_null()) {
        return "";
    }
    if (!parent->is_string() || parent->get_string().empty()) {
        throw invalid(message);
    }
    return std::string(parent->get_string());
}

bool isGroup(const json::array& list, const std::string& id) {
    std::optional<std::size_t> index = indexOf(list, id);
    return index && textOf(entryAt(list, *index), "kind") == "group";
}

// Walks parent links upward from the entry's parent; the bound of 501 steps ends the walk even if
// the links form a cycle. The id must be in the list.
bool hasSelectedAncestor(const json::array& list, const std::string& id,
                         const std::set<std::string>& selected) {
    std::string parent = parentOf(entryAt(list, *indexOf(list, id)));
    for (int step = 0; !parent.empty() && step <= int(kMaxBookmarks); ++step) {
        if (selected.contains(parent)) {
            return true;
        }
        std::optional<std::size_t> index = indexOf(list, parent);
        parent = index ? parentOf(entryAt(list, *index)) : "";
    }
    return false;
}

} // namespace

// Every entry passes validateEntry and has a unique id before the parent walk, so byId holds
// exactly one object per id.
void validateBookmarks(const json::array& bookmarks) {
    if (bookmarks.size() > kMaxBookmarks) {
        throw invalid("Keep up to 500 bookmarks");
    }
    std::set<std::string, std::less<>> ids;
    for (const auto& entry : bookmarks) {
        validateEntry(entry);
        if (!ids.insert(textOf(entry.get_object(), "id")).second) {
            throw invalid("Invalid bookmark");
        }
    }
    std::map<std::string, const json::object*, std::less<>> byId;
    for (const auto& entry : bookmarks) {
        byId[textOf(entry.get_object(), "id")] = &entry.get_object();
    }
    for (const auto& entry : bookmarks) {
        // Walking up from each entry: every parent a group, at most 12 levels in all, which
        // also stops a cycle.
        std::string parent = parentOf(entry.get_object());
        // level counts the ancestors reached, so an entry may sit under at most 11 groups; in a
        // cycle such as A under B and B under A the walk repeats until level 12 throws.
        for (int level = 1; !parent.empty(); ++level) {
            auto found = byId.find(parent);
            if (level >= kMaxLevels || found == byId.end() ||
                textOf(*found->second, "kind") != "group") {
                throw invalid(kDepthMessage);
            }
            parent = parentOf(*found->second);
        }
    }
}

// A non-blank label always becomes the title; otherwise it comes from the target (a folder's
// title, a note's page title, the heading's title), with "Removed item" or "Unavailable heading"
// when nothing is found. Groups and searches are always available; the other kinds need an
// unarchived record that is a folder in the "notes" tree, a note, or a note that still has a
// heading with the stored id.
BookmarkView viewBookmark(const StoreState& state, const json::object& bookmark,
                          NoteHeadings& headings) {
    std::string kind = textOf(bookmark, "kind");
    std::string label = textOf(bookmark, "label");
    bool labelled = !isBlank(label);
    if (kind == "group") {
        return {true, label, "Bookmark group"};
    }
    if (kind == "search") {
        std::string query = textOf(bookmark, "query");
        return {true, labelled ? label : !isBlank(query) ? query : "Bookmarked notes", ""};
    }
    RecordPtr record = state.record(textOf(bookmark, "target"));
    bool live = record && !isArchived(*record);
    if (kind == "folder") {
        bool available = live && record->type() == "folder" && record->text("tree") == "notes";
        std::string title = record ? std::string(record->text("title")) : "Removed item";
        return {available, labelled ? label : title,
                available ? "Folder" : "Item is archived or removed"};
    }
    bool noteAvailable = live && isNote(*record);
    if (kind == "note") {
        return {noteAvailable,
                labelled ? label
                : record ? pageTitle(*record)
                         : "Removed item",
                noteAvailable ? "Note" : "Item is archived or removed"};
    }
    std::optional<text::HeadingEntry> heading;
    if (noteAvailable) {
        // headings caches each note's heading list by record id, so several heading bookmarks into
        // one note read and parse its body once per cache; a missing body reads as empty text.
        auto read = headings.find(record->id());
        if (read == headings.end()) {
            read = headings
                       .emplace(record->id(),
                                text::noteHeadings(state.bodyText(record->id()).value_or("")))
                       .first;
        }
        std::string headingId = textOf(bookmark, "heading");
        for (const text::HeadingEntry& entry : read->second) {
            if (entry.id == headingId) {
                heading = entry;
                break;
            }
        }
    }
    std::string shown = labelled ? label : heading ? heading->title : "Unavailable heading";
    if (!noteAvailable) {
        return {false, shown, "Note is archived or removed"};
    }
    if (!heading) {
        return {false, shown, "Heading no longer exists"};
    }
    return {true, shown, "Heading in " + pageTitle(*record)};
}

// A missing id becomes empty text, which is no resource id, so remove and move fail with "Bookmark
// not found". A null or absent before means the end of the group, while a non-string one becomes
// an empty id and fails as a changed destination.
json::array changeBookmarks(const json::array& bookmarks, const json::object& args,
                            const StoreState& state) {
    const json::string* op = stringMember(args, "op");
    std::string id;
    if (const json::string* text = stringMember(args, "id")) {
        id = std::string(*text);
    }
    if (op && *op == "put") {
        return putBookmark(bookmarks, args, state);
    }
    if (op && *op == "remove") {
        return removeBookmark(bookmarks, id);
    }
    if (op && *op == "move") {
        const json::value* before = member(args, "before");
        std::optional<std::string> beforeId;
        if (before && !before->is_null()) {
            beforeId = before->is_string() ? std::string(before->get_string()) : std::string();
        }
        return moveBookmark(bookmarks, id, parentArg(args, kDepthMessage), beforeId);
    }
    throw invalid("Unknown notebook operation");
}

// Takes 1 to 500 string ids, all present in the list, and removes or moves them one at a time,
// each step producing a new list. For a move, selected entries inside a selected group are skipped
// and travel with it, and each move lands at the end of the destination, so the selection keeps
// its list order there.
json::array batchBookmarks(const json::array& bookmarks, const json::object& args) {
    const json::array* ids = arrayMember(args, "ids");
    const json::string* action = stringMember(args, "action");
    if (!ids || ids->empty() || ids->size() > kMaxBookmarks || !action ||
        (*action != "remove" && *action != "move") ||
        !std::all_of(ids->begin(), ids->end(),
                     [](const json::value& id) { return id.is_string(); })) {
        throw invalid("Select between 1 and 500 bookmarks");
    }
    std::set<std::string> selected;
    for (const auto& id : *ids) {
        selected.insert(std::string(id.get_string()));
        if (!indexOf(bookmarks, id.get_string())) {
            throw invalid("A selected bookmark no longer exists");
        }
    }
    // In the list's order, so that moved bookmarks keep their order.
    std::vector<std::string> order;
    for (const auto& entry : bookmarks) {
        std::string id = textOf(entry.get_object(), "id");
        if (selected.contains(id)) {
            order.push_back(id);
        }
    }
    json::array next = bookmarks;
    if (*action == "remove") {
        for (const std::string& id : order) {
            // A removed group's bookmark equal to one in its new place is dropped on the way.
            if (indexOf(next, id)) {
                next = removeBookmark(next, id);
            }
        }
        return next;
    }
    const char* groupMessage = "Choose a bookmark group";
    std::string parent = parentArg(args, groupMessage);
    // The destination must be a group in the list as received, or the top level; moving a group
    // into itself or its descendants is still refused by moveBookmark's final validation.
    if (!parent.empty() && !isGroup(bookmarks, parent)) {
        throw invalid(groupMessage);
    }
    for (const std::string& id : order) {
        if (!hasSelectedAncestor(bookmarks, id, selected)) {
            next = moveBookmark(next, id, parent, std::nullopt);
        }
    }
    return next;
}

} // namespace wenlo::store
