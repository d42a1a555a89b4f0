// Reminder queries: what is due, what to announce, a record's Reminders section, and the snooze
// and add presets.
#include "api/args.hpp"
#include "api/method_table.hpp"
#include "api/session.hpp"
#include "api/time_args.hpp"
#include "engine/op_error.hpp"
#include "todos/reminders.hpp"

namespace wenlo::api {
namespace {

using boost::json::value;

// An empty optional becomes JSON null rather than an empty string, so callers can tell that no
// date-time exists.
value orNull(const std::optional<std::string>& text) {
    return text ? value(*text) : value(nullptr);
}

} // namespace

// Every method reads the moment from the "now" argument instead of from a clock, so the same
// arguments give the same answer for the same store.
void registerReminderMethods(MethodTable& table) {
    table.add("reminders.due", "{now} -> [{id, key, at}] by effective time",
              [](Session& session, const Args& args) -> Answer {
                  return value(todos::dueReminders(session.state(), momentArg(args, "now")));
              });
    table.add("reminders.held", "{now} -> [{id, key, fired}] held as fired",
              [](Session& session, const Args& args) -> Answer {
                  return value(todos::heldReminders(session.state(), momentArg(args, "now")));
              });
    table.add("reminders.announce",
              "{now, seen} -> {seen, announce: [{identity, id, key, fired, late, title, meta, "
              "route, notification}]}",
              [](Session& session, const Args& args) -> Answer {
                  return RawJson{todos::announceReminders(session.state(), momentArg(args, "now"),
                                                          valueArg(args, "seen"))};
              });
    table.add("reminders.section", "{id, now} -> [{key, label, line, held, awaiting, at}]",
              [](Session& session, const Args& args) -> Answer {
                  store::RecordPtr owner = session.state()->record(textArg(args, "id"));
                  if (!owner) {
                      throw engine::OpError("not-found", "Record not found");
                  }
                  return value(todos::reminderRows(*owner, momentArg(args, "now")));
              });
    table.add("reminders.snoozePresets", "{now} -> [{key, label, until}]",
              [](Session&, const Args& args) -> Answer {
                  return value(todos::snoozePresets(momentArg(args, "now")));
              });
    // Registered without the "reminders." prefix. It returns null whenever snoozeUntil yields no
    // value for the preset.
    table.add("snoozeUntil", "{preset, now} -> local date-time or null",
              [](Session&, const Args& args) -> Answer {
                  return orNull(
                      todos::snoozeUntil(textArg(args, "preset"), momentArg(args, "now")));
              });
    table.add("reminders.snoozePick", "{day, now} -> local date-time",
              [](Session&, const Args& args) -> Answer {
                  return value(*todos::snoozePick(dayArg(args, "day"), momentArg(args, "now")));
              });
    table.add("reminders.addPresets", "{now} -> [{key, label, at, date}]",
              [](Session&, const Args& args) -> Answer {
                  return value(todos::addPresets(momentArg(args, "now")));
              });
}

} // namespace wenlo::api
