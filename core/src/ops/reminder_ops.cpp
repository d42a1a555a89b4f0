// Reminder operations on any record that can carry reminders: add, remove, snooze, fire, handle
// and accept.
#include "engine/registry.hpp"
#include "ops/op_helpers.hpp"
#include "store/names.hpp"
#include "store/store_state.hpp"
#include "text/utf8.hpp"
#include "todos/reminders.hpp"
#include "todos/todo_values.hpp"

namespace wenlo::ops {

using engine::Context;
using engine::Extras;
using engine::OpError;
using store::RecordPtr;

namespace {

// Labels are cut to this many code points after trimming.
constexpr std::size_t kMaxLabel = 80;

// Strips the listed ASCII blanks from both ends. An empty or all-blank view gives an empty string.
std::string trim(std::string_view text) {
    const char* blanks = " \t\n\r\f\v";
    std::size_t first = text.find_first_not_of(blanks);
    return first == std::string_view::npos
               ? std::string()
               : std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

Extras toast(const std::string& text) {
    return Extras{engine::Toast{text, true, std::nullopt}, std::nullopt, {}};
}

// Reminders go on any record type except these four. A missing id fails inside context.must.
RecordPtr mustOwner(const Context& context, const json::object& args) {
    RecordPtr record = context.must(requireText(args, "id"));
    const std::string& type = record->type();
    if (type == "settings" || type == "folder" || type == "proposal" || type == "mark") {
        throw engine::invalid("Reminders don't go on this", "id");
    }
    return record;
}

// Returns a copy of the owner's "reminders" array, or an empty one when the field is missing or
// not an array. Callers can edit it freely and write it back.
json::array entriesOf(const store::Record& owner) {
    const json::value* list = owner.get("reminders");
    return list && list->is_array() ? list->get_array() : json::array();
}

// The index of the entry with the key in the list: `not-found` "Reminder not found".
std::size_t mustEntry(const json::array& entries, const json::object& args) {
    // A missing or non-string key never matches. Entries that are not objects or lack a key are
    // skipped, and the first entry whose key compares equal as JSON wins.
    const json::value* key = store::member(args, "key");
    for (std::size_t i = 0; key && key->is_string() && i < entries.size(); ++i) {
        const json::object* entry = entries[i].if_object();
        if (entry && store::member(*entry, "key") && entry->at("key") == *key) {
            return i;
        }
    }
    throw OpError("not-found", "Reminder not found", std::string("key"));
}

// An emptied list removes the "reminders" field instead of storing an empty array. stamp passes
// straight to patch, and only fireReminder turns it off.
void writeEntries(Context& context, const store::Record& owner, json::array entries,
                  bool stamp = true) {
    if (entries.empty()) {
        context.patch(owner.id(), {}, {"reminders"}, stamp);
    } else {
        context.patch(owner.id(), json::object{{"reminders", std::move(entries)}}, {}, stamp);
    }
}

std::optional<Extras> addReminder(Context& context, const json::object& args) {
    RecordPtr owner = mustOwner(context, args);
    const json::value* key = store::member(args, "key");
    if (!key || !key->is_string() || key->get_string().empty()) {
        throw engine::invalid("A reminder needs a key", "key");
    }
    const json::value* rawEntry = store::member(args, "entry");
    const json::object* given = rawEntry ? rawEntry->if_object() : nullptr;
    std::optional<json::object> when = given ? todos::reminderValue(*given) : std::nullopt;
    const json::value* from = given ? store::member(*given, "from") : nullptr;
    const json::value* label = given ? store::member(*given, "label") : nullptr;
    bool goodFrom = !from || from->is_null() ||
                    (when && when->contains("offset") && from->is_string() &&
                     (from->get_string() == "time" || from->get_string() == "deadline"));
    if (!when || !goodFrom || (label && !label->is_null() && !label->is_string())) {
        throw engine::invalid("Pick when", "entry");
    }
    json::array entries = entriesOf(*owner);
    for (const auto& existing : entries) {
        const json::object* entry = existing.if_object();
        if (entry && store::member(*entry, "key") && entry->at("key") == *key) {
            throw engine::invalid("That reminder exists already", "key");
        }
    }
    json::object entry{{"key", *key}};
    for (auto& [name, value] : *when) {
        entry[name] = value;
    }
    if (from && !from->is_null()) {
        entry["from"] = *from;
    }
    std::string trimmed = label && label->is_string() ? trim(label->get_string()) : "";
    if (!trimmed.empty()) {
        entry["label"] = text::firstCodePoints(trimmed, kMaxLabel);
    }
    // A reminder added by the agent actor is stored unaccepted, with its author. fireReminder
    // skips entries awaiting acceptance, and reminder.accept erases the flag.
    if (context.env().actor.who == "agent/claude") {
        entry["accept"] = false;
        entry["by"] = json::object{{"who", "agent/claude"}};
    }
    entries.push_back(entry);
    writeEntries(context, *owner, std::move(entries));
    context.log("reminder", owner->id(), "Added a reminder");
    std::string text = "Added a reminder";
    // The owner is read again after the write so effectiveTime sees the new entry. The time part
    // is left out of the toast when no time results.
    if (auto at = todos::effectiveTime(*context.get(owner->id()), entry)) {
        text += " · " + todos::momentText(*at, context.today());
    }
    return toast(text + " · " + todos::reminderTitle(*owner, entry));
}

std::optional<Extras> removeReminder(Context& context, const json::object& args) {
    RecordPtr owner = mustOwner(context, args);
    json::array entries = entriesOf(*owner);
    // mustEntry throws when the key is not found, so erase always gets a valid position.
    entries.erase(entries.begin() + std::ptrdiff_t(mustEntry(entries, args)));
    writeEntries(context, *owner, std::move(entries));
    context.log("reminder", owner->id(), "Removed a reminder");
    return toast("Removed the reminder");
}

std::optional<Extras> snoozeReminder(Context& context, const json::object& args) {
    RecordPtr owner = mustOwner(context, args);
    json::array entries = entriesOf(*owner);
    std::size_t index = mustEntry(entries, args);
    auto until = todos::dateTimeValue(store::member(args, "until"));
    if (!until) {
        throw engine::invalid("Pick when", "until");
    }
    // Only "snoozed" is set here; an earlier "fired" mark stays on the entry.
    entries[index].get_object()["snoozed"] = *until;
    writeEntries(context, *owner, std::move(entries));
    std::string text = "Snoozed until " + todos::momentText(*until, context.today());
    context.log("snoozed", owner->id(), text);
    return toast(text);
}

// This runs from rules. It returns without writing when the owner's task has a non-null done, or
// when the entry is handled or awaits acceptance. Otherwise it clears snoozed, records the firing
// moment and writes without stamping.
std::optional<Extras> fireReminder(Context& context, const json::object& args) {
    RecordPtr owner = mustOwner(context, args);
    json::array entries = entriesOf(*owner);
    std::size_t index = mustEntry(entries, args);
    std::string at = momentArg(context, args);
    json::object& entry = entries[index].get_object();
    const json::object* task = owner->object("task");
    const json::value* done = task ? store::member(*task, "done") : nullptr;
    if ((done && !done->is_null()) || todos::isHandled(entry) || todos::awaitsAcceptance(entry)) {
        return std::nullopt;
    }
    entry.erase("snoozed");
    entry["fired"] = at;
    writeEntries(context, *owner, std::move(entries), false);
    // Takes five characters from index 11: the hour and minute when at is laid out as
    // YYYY-MM-DDTHH:MM.
    context.log("fired", owner->id(), "Reminder fired at " + at.substr(11, 5));
    return std::nullopt;
}

std::optional<Extras> handleReminder(Context& context, const json::object& args) {
    RecordPtr owner = mustOwner(context, args);
    json::array entries = entriesOf(*owner);
    json::object& entry = entries[mustEntry(entries, args)].get_object();
    std::string at = momentArg(context, args);
    // Handling twice is a no-op, so the first handled moment is kept.
    if (todos::isHandled(entry)) {
        return std::nullopt;
    }
    entry["handled"] = at;
    // The title is read before entries is moved into writeEntries, since entry refers into that
    // array.
    std::string title = todos::reminderTitle(*owner, entry);
    writeEntries(context, *owner, std::move(entries));
    context.log("reminder", owner->id(), "Handled a reminder");
    return toast("Done · " + title);
}

// Erases "accept" from every entry awaiting acceptance in a single write. When no entry is
// waiting, nothing is written or logged.
std::optional<Extras> acceptReminders(Context& context, const json::object& args) {
    RecordPtr owner = mustOwner(context, args);
    json::array entries = entriesOf(*owner);
    bool waiting = false;
    for (auto& value : entries) {
        if (json::object* entry = value.if_object(); entry && todos::awaitsAcceptance(*entry)) {
            entry->erase("accept");
            waiting = true;
        }
    }
    if (!waiting) {
        return std::nullopt;
    }
    writeEntries(context, *owner, std::move(entries));
    context.log("accepted", owner->id(), "Accepted the reminder");
    return std::nullopt;
}

engine::OpDef reminderOp(std::string name, std::string label, std::vector<std::string> roles,
                         std::string arguments, engine::OpExec exec) {
    return engine::defineOp(std::move(name), std::move(label), "offline", std::move(roles),
                            std::move(arguments), std::move(exec));
}

} // namespace

void registerReminderOps(engine::Registry& registry) {
    registry.registerOp(reminderOp("reminder.add", "Remind", {"web", "cli", "agent-intake"},
                                   "{id, key, entry: {at | offset, from?, label?}}", addReminder));
    registry.registerOp(reminderOp("reminder.remove", "Remove reminder", {"web", "cli"},
                                   "{id, key}", removeReminder));
    registry.registerOp(reminderOp("reminder.snooze", "Snooze", {"web", "cli"}, "{id, key, until}",
                                   snoozeReminder));
    // Firing is only for the rule role and is marked not undoable.
    auto fire = reminderOp("reminder.fire", "Reminder", {"rule"}, "{id, key, at?} or {todo, at?}",
                           fireReminder);
    fire.undoable = false;
    registry.registerOp(std::move(fire));
    registry.registerOp(
        reminderOp("reminder.handle", "Done", {"web", "cli"}, "{id, key, at?}", handleReminder));
    registry.registerOp(
        reminderOp("reminder.accept", "Accept", {"web", "cli"}, "{id}", acceptReminders));
}

} // namespace wenlo::ops
