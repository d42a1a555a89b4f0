#pragma once
// What a page's header, its action menu and its deletion dialog show.

#include "store/json.hpp"
#include "store/store_state.hpp"

#include <string>

namespace wenlo::views {

namespace json = boost::json;

// {refusal} when the page can't be deleted, else {confirm: null | {title, text, text2?, confirm,
// alt?: {label, action: move|keep-note|archive}}}.
json::object pageDeletePlan(const store::StatePtr& state, const std::string& id);
// The shared actions of a page or folder: [{id, label, kbd?, disabled?, danger?}].
json::array pageActions(const store::StoreState& state, const std::string& id);
// {title, typeLabel, folder, folderPath, lock?, archived, updated, route}.
json::object pageView(const store::StoreState& state, const std::string& id);

}  // namespace wenlo::views
