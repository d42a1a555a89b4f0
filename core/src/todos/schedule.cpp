#include "todos/schedule.hpp"

#include "store/json.hpp"
#include "text/dates.hpp"
#include "todos/todo_view.hpp"

namespace wenlo::todos {
namespace {

using store::member;

// A sheet reminder option; offset is in minutes from the start and is absent for None and Custom,
// which never produce an offset reminder.
struct Choice {
    const char* key;
    const char* label;
    std::optional<long long> offset;
};

constexpr Choice kSheetReminders[] = {
    {"", "None", std::nullopt}, {"start", "At start", 0},      {"15m", "15 min before", -15},
    {"1h", "1 h before", -60},  {"1d", "1 day before", -1440}, {"custom", "Custom…", std::nullopt}};

// A missing member becomes JSON null, so call args always carry the key.
json::value textOrNull(const json::value* value) {
    return value ? *value : json::value(nullptr);
}

// Absent and null count as equal, so a key missing on one side and null on the other is no change.
bool sameValue(const json::value* a, const json::value* b) {
    if (!a || a->is_null()) {
        return !b || b->is_null();
    }
    return b && store::sameValue(*a, *b);
}

// A missing or non-numeric duration counts as 30, so a schedule without a duration equals one with
// duration 30; the result is never empty.
std::optional<double> durationOr30(const json::object& schedule) {
    const json::value* duration = member(schedule, "duration");
    auto minutes = duration ? store::numberOf(*duration) : std::nullopt;
    return minutes ? minutes : std::optional<double>(30);
}

} // namespace

json::object scheduleChoices() {
    json::array reminders;
    for (const Choice& choice : kSheetReminders) {
        reminders.push_back(json::object{{"key", choice.key}, {"label", choice.label}});
    }
    json::array when;
    // evening is not in kSheetReminders, so reminderKey never returns it; only reminderOfChoice
    // builds it, from the day.
    for (auto [key, label, relative] :
         {std::tuple{"start", "At start", true}, std::tuple{"15m", "15 min before", true},
          std::tuple{"1h", "1 h before", true}, std::tuple{"evening", "Evening before 18:00", true},
          std::tuple{"tomorrow9", "Tomorrow 09:00", false},
          std::tuple{"custom", "Custom…", false}}) {
        when.push_back(json::object{{"key", key}, {"label", label}, {"relative", relative}});
    }
    json::array repeats;
    for (auto [key, label] :
         {std::pair{"", "Never"}, std::pair{"daily", "Every day"},
          std::pair{"weekly", "Every week"}, std::pair{"monthly", "Every month"},
          std::pair{"yearly", "Every year"}}) {
        repeats.push_back(json::object{{"key", key}, {"label", label}});
    }
    json::array statuses;
    for (const char* status : {"todo", "doing", "waiting", "done"}) {
        statuses.push_back(json::object{{"key", status}, {"label", statusLabel(status)}});
    }
    return json::object{{"reminders", std::move(reminders)},
                        {"whenReminders", std::move(when)},
                        {"repeats", std::move(repeats)},
                        {"statuses", std::move(statuses)}};
}

std::string reminderKey(const json::value& reminder) {
    const json::object* object = reminder.if_object();
    if (!object) {
        return "";
    }
    const json::value* offset = member(*object, "offset");
    auto minutes = offset ? store::numberOf(*offset) : std::nullopt;
    // None and Custom have no offset and never match. Offset 0 gives start and -60 gives 1h. An
    // offset such as -30, an at reminder or an object without an offset gives custom.
    for (const Choice& choice : kSheetReminders) {
        if (minutes && choice.offset && double(*choice.offset) == *minutes) {
            return choice.key;
        }
    }
    return "custom";
}

json::value reminderOfChoice(std::string_view key, const std::optional<std::string>& day,
                             std::string_view today) {
    for (const Choice& choice : kSheetReminders) {
        if (key == choice.key && choice.offset) {
            return json::object{{"offset", *choice.offset}};
        }
    }
    // Evening is 18:00 on the day before the given day; without a day, or when the day can't be
    // stepped back, the result is null.
    if (key == "evening" && day) {
        auto before = text::addDays(*day, -1);
        return before ? json::value(json::object{{"at", *before + "T18:00:00"}})
                      : json::value(nullptr);
    }
    if (key == "tomorrow9") {
        auto tomorrow = text::addDays(today, 1);
        return tomorrow ? json::value(json::object{{"at", *tomorrow + "T09:00:00"}})
                        : json::value(nullptr);
    }
    return nullptr;
}

json::object scheduleOf(const json::object& view) {
    json::object schedule;
    for (const char* key : {"day", "time", "duration", "reminder", "repeat"}) {
        const json::value* value = member(view, key);
        // duration is kept only when the view has a time, so a leftover duration on an untimed
        // view never counts as a change.
        if (value && !value->is_null() &&
            (std::string_view(key) != "duration" || view.contains("time"))) {
            schedule[key] = *value;
        }
    }
    return schedule;
}

bool sameReminder(const json::value* a, const json::value* b) {
    bool hasA = a && a->is_object();
    bool hasB = b && b->is_object();
    if (!hasA || !hasB) {
        return hasA == hasB;
    }
    const json::string* atA = store::stringMember(a->get_object(), "at");
    const json::string* atB = store::stringMember(b->get_object(), "at");
    if (atA || atB) {
        // at values match on their first 16 characters (date, hour and minute), so T09:00 and
        // T09:00:00 are equal; an at on only one side never matches, even if the other side has an
        // offset.
        return atA && atB &&
               atA->subview(0, std::min<std::size_t>(16, atA->size())) ==
                   atB->subview(0, std::min<std::size_t>(16, atB->size()));
    }
    const json::value* offsetA = member(a->get_object(), "offset");
    const json::value* offsetB = member(b->get_object(), "offset");
    auto minutesA = offsetA ? store::numberOf(*offsetA) : std::nullopt;
    auto minutesB = offsetB ? store::numberOf(*offsetB) : std::nullopt;
    return minutesA && minutesB && *minutesA == *minutesB;
}

json::array scheduleCalls(const json::object& view, const json::object& schedule) {
    json::object old = scheduleOf(view);
    const json::value* id = member(view, "id");
    json::array calls;
    bool timed = schedule.contains("time");
    // Duration counts only for a timed new schedule, and both sides default to 30.
    bool scheduleChanged = !sameValue(member(old, "day"), member(schedule, "day")) ||
                           !sameValue(member(old, "time"), member(schedule, "time")) ||
                           (timed && durationOr30(old) != durationOr30(schedule));
    bool planned = false;
    if (scheduleChanged && schedule.contains("day")) {
        json::object args{{"id", textOrNull(id)},
                          {"day", schedule.at("day")},
                          {"time", textOrNull(member(schedule, "time"))}};
        // The duration is compared with the view's own value, not the old schedule's; both default
        // to 30, so a new duration of 30 on a view without one is not sent.
        if (timed && schedule.contains("duration") &&
            durationOr30(view) != durationOr30(schedule)) {
            args["duration"] = schedule.at("duration");
        }
        calls.push_back(
            json::object{{"op", "todo.plan"}, {"args", std::move(args)}, {"quiet", false}});
        planned = true;
    } else if (scheduleChanged && (view.contains("day") || view.contains("time"))) {
        calls.push_back(json::object{{"op", "todo.unplan"},
                                     {"args", json::object{{"id", textOrNull(id)}}},
                                     {"quiet", false}});
        planned = true;
    }
    if (!sameReminder(member(old, "reminder"), member(schedule, "reminder"))) {
        // quiet is true exactly when a plan or unplan call already comes before this one in the
        // list.
        calls.push_back(json::object{
            {"op", "todo.remind"},
            {"args", json::object{{"id", textOrNull(id)},
                                  {"reminder", textOrNull(member(schedule, "reminder"))}}},
            {"quiet", planned}});
    }
    if (!sameValue(member(old, "repeat"), member(schedule, "repeat"))) {
        // repeat is written through the generic prop.set and is always quiet; a cleared repeat is
        // sent as a null value.
        calls.push_back(
            json::object{{"op", "prop.set"},
                         {"args", json::object{{"id", textOrNull(id)},
                                               {"key", "repeat"},
                                               {"value", textOrNull(member(schedule, "repeat"))}}},
                         {"quiet", true}});
    }
    return calls;
}

} // namespace wenlo::todos
