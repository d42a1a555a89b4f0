#include "todos/todo_patch.hpp"

#include "engine/op_error.hpp"
#include "store/store_state.hpp"
#include "text/dates.hpp"
#include "todos/todo_view.hpp"

namespace wenlo::todos {
namespace {

using store::member;
using store::stringMember;

bool changesAny(const json::object& changes, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (changes.contains(key)) {
            return true;
        }
    }
    return false;
}

// Only a 16-character date-time gains seconds, so T16:00 becomes T16:00:00; any other length
// passes unchanged.
std::string withSeconds(std::string_view time) {
    return time.size() == 16 ? std::string(time) + ":00" : std::string(time);
}

// The length in minutes of a time facet with a calendar and a time of day.
std::optional<long long> calendarLength(const json::object* time) {
    // Only facets with a calendar member report a length, and a start shorter than 16 characters
    // gives none. For example, 09:00 to 10:30 gives 90, and a part minute is dropped by integer
    // division.
    if (!time || !member(*time, "calendar")) {
        return std::nullopt;
    }
    const json::string* start = stringMember(*time, "start");
    const json::string* end = stringMember(*time, "end");
    auto from = start && start->size() >= 16 ? text::toMillis(*start) : std::nullopt;
    auto to = end ? text::toMillis(*end) : std::nullopt;
    if (!from || !to) {
        return std::nullopt;
    }
    return (*to - *from) / 60000;
}

json::object taskOf(const json::object& merged, const json::object& changes,
                    const json::object* oldTask) {
    json::object task;
    task["status"] = effectiveStatus(merged);
    const json::value* done = member(merged, "done");
    task["done"] = done ? *done : json::value(nullptr);
    if (const json::value* rank = member(merged, "rank")) {
        task["rank"] = *rank;
    }
    // When the schedule changes, task.day is written only for a day without a time, since a timed
    // day lives in the time facet; otherwise the old task's day is kept as is.
    if (changesAny(changes, {"day", "time", "duration"})) {
        if (merged.contains("day") && !merged.contains("time")) {
            task["day"] = merged.at("day");
        }
    } else if (const json::value* day = oldTask ? member(*oldTask, "day") : nullptr) {
        task["day"] = *day;
    }
    for (const char* key : {"deadline", "repeat", "duration"}) {
        if (const json::value* value = member(merged, key)) {
            task[key] = *value;
        }
    }
    return task;
}

std::optional<json::object> timeOf(const json::object& merged, const json::object* oldTime) {
    auto day = viewText(merged, "day");
    auto time = viewText(merged, "time");
    if (!day || !time) {
        return std::nullopt;
    }
    // Starting from the old facet keeps its other members. The end is start plus the duration,
    // else the calendar length, else 30: 17:00 with 45 gives 17:45:00. If addMinutes fails, the
    // end equals the start.
    json::object facet = oldTime ? *oldTime : json::object{};
    std::string start = *day + "T" + *time + ":00";
    long long length = 30;
    if (const json::value* duration = member(merged, "duration");
        duration && store::numberOf(*duration)) {
        length = (long long)*store::numberOf(*duration);
    } else if (auto current = calendarLength(oldTime)) {
        length = *current;
    }
    facet["start"] = start;
    facet["end"] = text::addMinutes(start, length).value_or(start);
    facet["allDay"] = false;
    // Only a newly made facet gets a source; an existing facet keeps whatever source it has.
    if (!oldTime) {
        facet["source"] = "vossa";
    }
    return facet;
}

// The first reminder entry built from the view, the old entry's key, from, label and by kept.
std::optional<json::object> reminderEntry(const json::object& merged, const json::object* old) {
    const json::object* reminder = store::objectMember(merged, "reminder");
    if (!reminder) {
        return std::nullopt;
    }
    json::object entry;
    const json::string* key = old ? stringMember(*old, "key") : nullptr;
    // The old first entry's key is reused so the same entry is edited; the first entry ever made
    // is r1.
    entry["key"] = key ? std::string(*key) : std::string("r1");
    if (const json::string* at = stringMember(*reminder, "at")) {
        entry["at"] = withSeconds(*at);
    } else if (const json::value* offset = member(*reminder, "offset")) {
        entry["offset"] = *offset;
        // from is carried over only when the old entry was also offset-based; an old at entry
        // contributes none.
        const json::value* from = old ? member(*old, "from") : nullptr;
        if (from && member(*old, "offset")) {
            entry["from"] = *from;
        }
    }
    for (const char* key : {"label"}) {
        if (const json::value* value = old ? member(*old, key) : nullptr) {
            entry[key] = *value;
        }
    }
    // These come from the merged view, so a null change to one of them leaves it out of the
    // rebuilt entry.
    for (const char* key : {"fired", "snoozed", "accept"}) {
        if (const json::value* value = member(merged, key)) {
            entry[key] = *value;
        }
    }
    if (const json::value* by = old ? member(*old, "by") : nullptr) {
        entry["by"] = *by;
    }
    return entry;
}

std::optional<json::object> linksOf(const json::object& merged) {
    json::object links;
    if (const json::value* people = member(merged, "people");
        people && people->is_array() && !people->get_array().empty()) {
        links["people"] = *people;
    }
    auto context = viewText(merged, "context");
    // A context that is a project id wins over a project key; a place context goes to links.place.
    // With no link at all, the group is removed.
    if (context && isProjectId(*context)) {
        links["project"] = *context;
    } else if (const json::value* project = member(merged, "project")) {
        links["project"] = *project;
    }
    if (context && isPlaceId(*context)) {
        links["place"] = *context;
    }
    if (const json::value* about = member(merged, "about")) {
        links["about"] = *about;
    }
    return links.empty() ? std::nullopt : std::optional(std::move(links));
}

// Writes the record places of the view groups named by `changes` into the patch.
void writeGroups(RecordPatch& patch, const json::object& merged, const json::object& changes,
                 const store::Record* item) {
    // A group that comes out empty is removed rather than written as an empty object.
    auto put = [&patch](const char* key, std::optional<json::object> value) {
        if (value) {
            patch.fields[key] = std::move(*value);
        } else {
            patch.remove.emplace_back(key);
        }
    };
    if (changes.contains("text")) {
        patch.fields["title"] = merged.contains("text") ? merged.at("text") : json::value("");
    }
    if (changesAny(changes,
                   {"day", "time", "duration", "status", "done", "rank", "deadline", "repeat"})) {
        patch.fields["task"] = taskOf(merged, changes, item ? item->object("task") : nullptr);
    }
    if (changesAny(changes, {"day", "time", "duration"})) {
        put("time", timeOf(merged, item ? item->object("time") : nullptr));
    }
    if (changesAny(changes, {"reminder", "fired", "snoozed", "accept"})) {
        // Only the first entry is rebuilt, and later entries stay untouched. With no reminder in
        // the view the first entry is dropped, and an empty list removes reminders.
        json::array entries;
        if (const json::value* current = item ? item->get("reminders") : nullptr;
            current && current->is_array()) {
            entries = current->get_array();
        }
        const json::object* old = entries.empty() ? nullptr : entries[0].if_object();
        std::optional<json::object> entry = reminderEntry(merged, old);
        if (!entries.empty()) {
            entries.erase(entries.begin());
        }
        if (entry) {
            entries.insert(entries.begin(), std::move(*entry));
        }
        if (entries.empty()) {
            patch.remove.emplace_back("reminders");
        } else {
            patch.fields["reminders"] = std::move(entries);
        }
    }
    if (changesAny(changes, {"context", "project", "people", "about"})) {
        put("links", linksOf(merged));
    }
}

} // namespace

json::object mergeView(json::object view, const json::object& changes) {
    for (const auto& [key, value] : changes) {
        if (value.is_null()) {
            view.erase(key);
        } else {
            view[key] = value;
        }
    }
    return view;
}

RecordPatch todoPatch(const store::Record& item, const json::object& changes) {
    // The refusal comes before any patch is built, so nothing partial is returned.
    if (changesAny(changes, {"day", "time", "duration"}) && store::isOutsideEvent(item)) {
        throw engine::OpError("forbidden",
                              "This event comes from Google Calendar. Change it there.");
    }
    RecordPatch patch;
    writeGroups(patch, mergeView(todoView(item), changes), changes, &item);
    return patch;
}

json::object todoPlaces(const json::object& view) {
    // Every view key becomes a change. Missing reminder and link keys are nulled so those groups
    // are still decided, and time is always present so the task and time groups are always built.
    json::object changes = view;
    for (const char* key : {"reminder", "context", "project", "people", "about"}) {
        if (!changes.contains(key)) {
            changes[key] = nullptr;
        }
    }
    changes["time"] = view.contains("time") ? view.at("time") : json::value(nullptr);
    RecordPatch patch;
    writeGroups(patch, mergeView(json::object{}, changes), changes, nullptr);
    // Only fields are returned; the remove list is dropped, since a new record has nothing to
    // remove.
    return patch.fields;
}

} // namespace wenlo::todos
