#include "todos/follow_up.hpp"

#include "text/dates.hpp"
#include "todos/todo_texts.hpp"
#include "todos/todo_view.hpp"

#include <cmath>

namespace wenlo::todos {
namespace {

namespace json = boost::json;

std::string withSeconds(std::string_view time) {
    // A 16-character date-time (date, "T", hours and minutes) gets ":00" seconds; other lengths
    // pass through unchanged.
    return time.size() == 16 ? std::string(time) + ":00" : std::string(time);
}

ReminderFollowUp removed() {
    // Nulls the reminder and its fired and snoozed state, with no time left.
    return {"removed",
            json::object{{"reminder", nullptr}, {"fired", nullptr}, {"snoozed", nullptr}},
            std::nullopt, " · reminder removed", "Reminder will be removed"};
}

// Kept or moved to `at`, which falls on or near the new day.
ReminderFollowUp landed(std::string result, json::object patch, const std::string& at,
                        const std::string& day, std::string_view today) {
    std::string date = at.substr(0, 10);
    std::string time = at.substr(11, 5);
    std::string suffix =
        date == day ? " · reminder " + time : " · reminder " + dateText(date, today) + " " + time;
    return {std::move(result), std::move(patch), at, suffix,
            "Reminder moves to " + dayWord(date, today) + " " + time};
}

} // namespace

ReminderFollowUp reminderFollowUp(const json::object& view, const std::optional<std::string>& day,
                                  const std::optional<std::string>& time, std::string_view now,
                                  std::string_view today) {
    const json::object* reminder = store::objectMember(view, "reminder");
    const json::string* from = reminder ? store::stringMember(*reminder, "from") : nullptr;
    // No reminder, or one counted from the deadline, gives "none" with an empty patch; `at` still
    // reports the current reminder time when there is one.
    if (!reminder || (from && *from == "deadline")) {
        return {"none", {}, reminder ? viewReminderTime(view) : std::nullopt, "", std::nullopt};
    }
    std::string nowText = withSeconds(now);
    std::optional<std::string> current = viewReminderTime(view);
    auto clearFired = [](json::object patch) {
        patch["fired"] = nullptr;
        patch["snoozed"] = nullptr;
        return patch;
    };
    // The offset in minutes is applied to the new day at the new time, or at 09:00 when no time is
    // given, and rounded to whole minutes.
    if (const json::value* offset = store::member(*reminder, "offset")) {
        auto minutes = store::numberOf(*offset);
        // Without a new day or a numeric offset there is nothing to place the reminder on, so it
        // is removed.
        if (!day || !minutes) {
            return removed();
        }
        auto at = text::addMinutes(*day + "T" + time.value_or("09:00"), std::llround(*minutes));
        if (!at) {
            return removed();
        }
        // An unchanged time keeps the reminder with an empty patch, even when that time has
        // already passed.
        if (current && *at == *current) {
            return landed("kept", {}, *at, *day, today);
        }
        // These are string comparisons, so they only order correctly when `at` and nowText share
        // the same layout.
        if (*at <= nowText) {
            return removed();
        }
        return landed("moved", clearFired({}), *at, *day, today);
    }
    std::string at = current.value_or("");
    auto oldDay = viewText(view, "day");
    if (!day || !oldDay || at.substr(0, 10) != *oldDay) {
        std::string when = dateText(at.substr(0, 10), today) + " " + at.substr(11, 5);
        return {"stays", {}, at, " · reminder stays " + when, "Reminder stays " + when};
    }
    // Days that cannot be compared count as a shift of zero. 1440 is the number of minutes in a
    // day, and the change in time of day is added only when both the old and the new time exist.
    auto shiftDays = text::daysBetween(*oldDay, *day).value_or(0);
    std::int64_t shift = shiftDays * 1440;
    auto oldTime = viewText(view, "time");
    if (oldTime && time) {
        shift += *text::minutesOf(*time) - *text::minutesOf(*oldTime);
    }
    // When the shift cannot be applied, the old time is kept and the result is "kept".
    std::string moved = text::addMinutes(at, shift).value_or(at);
    if (moved == at) {
        return landed("kept", {}, at, *day, today);
    }
    if (moved <= nowText) {
        return removed();
    }
    // The patch replaces the reminder with one holding only the new "at", and clears fired and
    // snoozed.
    return landed("moved", clearFired(json::object{{"reminder", json::object{{"at", moved}}}}),
                  moved, *day, today);
}

json::object followUpJson(const ReminderFollowUp& followUp) {
    // A missing `at` is written as null, and "line" is added only when there is one.
    json::object out{{"result", followUp.result},
                     {"patch", followUp.patch},
                     {"at", followUp.at ? json::value(*followUp.at) : json::value(nullptr)},
                     {"suffix", followUp.suffix}};
    if (followUp.line) {
        out["line"] = *followUp.line;
    }
    return out;
}

} // namespace wenlo::todos
