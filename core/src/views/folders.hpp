#pragma once
// What the notes tree, a folder view, the folder picker and folder deletion show.

#include "store/json.hpp"
#include "store/store_state.hpp"

#include <string>
#include <vector>

namespace wenlo::views {

namespace json = boost::json;

// The folders of a tree, depth first in listing order:
// [{id, title, parent, depth, path, locked, role?, bind?, count, route}].
json::array folderList(const store::StoreState& state, const std::string& tree);
// {folder, entries: [{id, kind, type, title, route, updated, archived, count?}]} in listing order;
// archived pages only when asked for.
json::object folderChildren(const store::StoreState& state, const std::string& folderId,
                            bool archived);
// The folders every record may move to, by path: {heading, tree?, current?, targets}, where
// `tree` is the first record's tree, `current` the folder all records share, and it and each
// target are {id, title, path, depth}.
json::object moveTargets(const store::StoreState& state, const std::vector<std::string>& ids);
// {refusal} when the folder can't be deleted, else {sentence, confirm: null | {title, text,
// text2, confirm}}.
json::object folderDeletePlan(const store::StoreState& state, const std::string& folderId);

}  // namespace wenlo::views
