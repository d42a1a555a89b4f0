#pragma once
// The flat todo view that every todo screen reads, built from an item with a `task` facet, and
// what follows from it: effective status, project, place, hand order and project colours.

#include "store/store_state.hpp"

#include <optional>
#include <string>
#include <vector>

namespace wenlo::todos {

namespace json = boost::json;

// An item with a `task` object.
bool isTodo(const store::Record& record);
// The view of a todo; `notes` is the body text, only when the caller wants it.
json::object todoView(const store::Record& item, const std::optional<std::string>& notes = {});
// Every todo's view in hand order (rank key, then id) as JSON text, joined from the views' texts
// kept per state; after an edit only the changed todos are read again.
std::string todoViewsText(const store::StatePtr& state);

// The optional text member of a view.
std::optional<std::string> viewText(const json::object& view, std::string_view key);
// `done` when done is set; `doing` or `waiting` when stored; else `todo`.
std::string effectiveStatus(const json::object& view);
bool isStatus(std::string_view status);
// "To do", "Doing", "Waiting", "Done".
std::string statusLabel(std::string_view status);
// The project: `project`, else a project context.
std::optional<std::string> projectOf(const json::object& view);
// The place: a place context.
std::optional<std::string> placeOf(const json::object& view);
bool isProjectId(std::string_view id);
bool isPlaceId(std::string_view id);

// A todo's hand-order key: its stored rank when valid, else its default key.
std::string rankOf(const store::Record& item);
// The key before every todo's key ("a0" without todos).
std::string topRank(const store::StoreState& state);
// The same, from the hand-ordered list kept per state.
std::string topRank(const store::StatePtr& state);

// The reminder time of a view: `at` with seconds; for an offset, the view's day at its time
// (09:00 without one) plus the offset; nothing without a day. An offset counted from the deadline
// (`from` "deadline") counts from the deadline at 09:00.
std::optional<std::string> viewReminderTime(const json::object& view);

// The project's colour: its stored `color`, else one of six by the FNV-1a hash of its id.
std::string projectColor(const store::Record& project);
std::string hashedProjectColor(std::string_view id);
// The least used of the six among projects neither Done nor archived, earlier ones winning ties.
std::string proposedProjectColor(const store::StoreState& state);

} // namespace wenlo::todos
