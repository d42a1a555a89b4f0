#pragma once
// From a change of a todo's view to a record patch: only the groups of record places whose view
// keys are among the changes are written.

#include "store/record.hpp"

#include <string>
#include <vector>

namespace wenlo::todos {

namespace json = boost::json;

struct RecordPatch {
    json::object fields;
    std::vector<std::string> remove;
};

// The view with the changes laid over; a null change removes the key.
json::object mergeView(json::object view, const json::object& changes);
// The patch that gives the item the view with the changes laid over. A change of day, time or
// duration of an event from an outside calendar is `forbidden`.
RecordPatch todoPatch(const store::Record& item, const json::object& changes);
// The record places of a new todo built from a view: task, time, reminders and links.
json::object todoPlaces(const json::object& view);

} // namespace wenlo::todos
