#pragma once
// Reminder entries of any record: when an entry is due, late or held as fired, what the watcher
// fires and announces, and the snooze and add presets.

#include "store/store_state.hpp"

#include <optional>
#include <string>
#include <vector>

namespace wenlo::todos {

namespace json = boost::json;

// A firing more than this long after its time is late.
constexpr std::int64_t kLateMillis = 120000;
// A firing first seen more than this long after it happened is not announced.
constexpr std::int64_t kAnnounceMillis = 600000;

// The records holding a non-empty `reminders` list, made once per state.
const std::vector<store::RecordPtr>& reminderOwners(const store::StatePtr& state);
// The entries of a record's `reminders` list.
std::vector<const json::object*> reminderEntries(const store::Record& owner);
const json::object* reminderEntry(const store::Record& owner, std::string_view key);

// Neither a done todo nor archived.
bool isActiveOwner(const store::Record& owner);
bool isHandled(const json::object& entry);
bool awaitsAcceptance(const json::object& entry);
// `at`; an offset from the deadline at 09:00; an offset from the time's start (09:00 for a
// whole day) or the task's day at 09:00; nothing without one, or out of the years 0000–9999.
std::optional<std::string> baseTime(const store::Record& owner, const json::object& entry);
// `snoozed` when set, else the base time.
std::optional<std::string> effectiveTime(const store::Record& owner, const json::object& entry);
bool isDue(const store::Record& owner, const json::object& entry, std::string_view now);
// More than two minutes between the time and the firing.
bool isLate(std::string_view time, std::string_view fired);
bool isHeldAsFired(const store::Record& owner, const json::object& entry, std::string_view now);

// "<owner id>#<key>"
std::string reminderIdentity(const store::Record& owner, const json::object& entry);
// The entry's label, else the owner's title, else "Reminder".
std::string reminderTitle(const store::Record& owner, const json::object& entry);
// The todo of an owner with a task, else the owner's page.
std::string reminderRoute(const store::StoreState& state, const store::Record& owner);

// Every due entry as {id, key, at}, by effective time (what is due is read once per state).
json::array dueReminders(const store::StatePtr& state, std::string_view now);
// Every entry held as fired, as {id, key, fired}: the bell marks of todo rows.
json::array heldReminders(const store::StatePtr& state, std::string_view now);
// The firings to announce since `seen` (identity -> {fired, at} of entries that are snoozed or
// whose firing may still be announced); a null `seen` only seeds. Answers, as JSON text, {seen,
// announce: [{identity, id, key, fired, late, title, meta, route, notification: {title, tag}}]}.
std::string announceReminders(const store::StatePtr& state, std::string_view now,
                              const json::value& seen);
// A record's unhandled entries by effective time, as the Reminders section shows them.
json::array reminderRows(const store::Record& owner, std::string_view now);

// "Snoozed until Tue 3. 2. 18:00" style: the weekday date and HH:MM of a local date-time.
std::string momentText(std::string_view time, std::string_view today);

// Snooze presets from now: [{key, label, until}] (tomorrow, next-week, 1h, evening).
json::array snoozePresets(std::string_view now);
// The time a preset snoozes to (also "3h"); nothing for an unknown preset.
std::optional<std::string> snoozeUntil(std::string_view preset, std::string_view now);
// A picked day: 09:00 on it (on today when it is past), tomorrow 09:00 when that has passed.
std::optional<std::string> snoozePick(std::string_view day, std::string_view now);
// Add-reminder presets: [{key, label, at, date}].
json::array addPresets(std::string_view now);

} // namespace wenlo::todos
