#pragma once
// Bookmarks of the notes workspace: a flat list of entries {id, parent, label, kind, …} where
// `parent` names a group; siblings keep the list's order. Their rules, how each shows, and the
// changes `kelda.bookmark.change` and `kelda.bookmark.batch` make.

#include "store/json.hpp"
#include "store/store_state.hpp"
#include "text/note_reading.hpp"

#include <map>
#include <string>
#include <vector>

namespace wenlo::store {

// Throws an `invalid` OpError with the first failing rule's message ("Keep up to 500
// bookmarks", "Invalid bookmark", "Invalid bookmark field", …).
void validateBookmarks(const json::array& bookmarks);

struct BookmarkView {
    bool available = false;
    std::string shown; // the label, else what the bookmark points at
    std::string hint;  // what it is, or why it cannot be opened
};

// The headings of the notes read so far, by note id: showing many bookmarks reads each note once.
using NoteHeadings = std::map<std::string, std::vector<text::HeadingEntry>, std::less<>>;

BookmarkView viewBookmark(const StoreState& state, const json::object& bookmark,
                          NoteHeadings& headings);

// The list after {op: put|remove|move, …}; refusals are `invalid` OpErrors.
json::array changeBookmarks(const json::array& bookmarks, const json::object& args,
                            const StoreState& state);
// The list after {ids, action: remove|move, parent}.
json::array batchBookmarks(const json::array& bookmarks, const json::object& args);

} // namespace wenlo::store
