// Todo queries: views in hand order, one view, its description and reminder, the follow-up of a
// new schedule and the calls that apply one, choices and labels, rank keys and project colours.
#include "api/args.hpp"
#include "api/method_table.hpp"
#include "api/session.hpp"
#include "api/time_args.hpp"
#include "engine/op_error.hpp"
#include "todos/follow_up.hpp"
#include "todos/rank_keys.hpp"
#include "todos/schedule.hpp"
#include "todos/todo_texts.hpp"
#include "todos/todo_view.hpp"

#include <cmath>

namespace wenlo::api {
namespace {

using boost::json::value;
namespace json = boost::json;

store::RecordPtr mustTodo(Session& session, const Args& args) {
    store::RecordPtr item = session.state()->record(textArg(args, "id"));
    if (!item || !todos::isTodo(*item)) {
        throw engine::OpError("not-found", "Todo not found");
    }
    return item;
}

// An absent text becomes JSON null, so the answer is either a string or null and never an empty
// string.
value orNull(const std::optional<std::string>& text) {
    return text ? value(*text) : value(nullptr);
}

json::object describe(const store::StoreState& state, const json::object& view,
                      const std::string& today) {
    std::string subtitle = "Todo";
    if (auto context = todos::viewText(view, "context")) {
        if (store::RecordPtr record = state.record(*context)) {
            subtitle += " · " + std::string(record->text("title"));
        }
    }
    subtitle +=
        " · " + (todos::effectiveStatus(view) == "done"
                     ? std::string("done")
                     : todos::whenText(todos::viewText(view, "day"), todos::viewText(view, "time"),
                                       std::nullopt, false, today));
    // A view without text gets an empty title rather than null.
    return json::object{{"title", todos::viewText(view, "text").value_or("")},
                        {"subtitle", subtitle}};
}

// Rank bounds are optional: an absent `a` or `b` is passed on as an empty optional.
std::optional<std::string> rankArg(const Args& args, std::string_view name) {
    return optionalTextArg(args, name);
}

} // namespace

void registerTodoMethods(MethodTable& table) {
    table.add("todos.views", "{} -> [TodoView] in hand order",
              [](Session& session, const Args&) -> Answer {
                  // The views are returned as JSON text that is already serialised, not built into
                  // a value here.
                  return RawJson{todos::todoViewsText(session.state())};
              });
    table.add("todos.view", "{id, notes?} -> TodoView",
              [](Session& session, const Args& args) -> Answer {
                  store::RecordPtr item = mustTodo(session, args);
                  // Notes are included only for a boolean true. A missing, non-boolean or false
                  // `notes` leaves the body out.
                  const auto* notes = args.if_contains("notes");
                  bool withNotes = notes && notes->is_bool() && notes->get_bool();
                  return value(todos::todoView(
                      *item, withNotes ? session.state()->bodyText(item->id()) : std::nullopt));
              });
    table.add("todos.describe", "{id, today} -> {title, subtitle}",
              [](Session& session, const Args& args) -> Answer {
                  return value(describe(*session.state(), todos::todoView(*mustTodo(session, args)),
                                        dayArg(args, "today")));
              });
    table.add("todos.followUp", "{id, day?, time?, now} -> ReminderFollowUp",
              [](Session& session, const Args& args) -> Answer {
                  std::string now = momentArg(args, "now");
                  return value(todos::followUpJson(todos::reminderFollowUp(
                      todos::todoView(*mustTodo(session, args)), optionalTextArg(args, "day"),
                      optionalTextArg(args, "time"), now, now.substr(0, 10))));
              });
    table.add("todos.reminderAt", "{id} -> local date-time or null",
              [](Session& session, const Args& args) -> Answer {
                  return orNull(todos::viewReminderTime(todos::todoView(*mustTodo(session, args))));
              });
    table.add("todo.scheduleCalls", "{id, schedule, now} -> [{op, args, quiet}]",
              [](Session& session, const Args& args) -> Answer {
                  return value(todos::scheduleCalls(todos::todoView(*mustTodo(session, args)),
                                                    objectArg(args, "schedule")));
              });
    table.add("todos.choices", "{} -> {reminders, whenReminders, repeats, statuses}",
              [](Session&, const Args&) -> Answer { return value(todos::scheduleChoices()); });
    table.add("todos.reminderKey", "{reminder} -> key of the sheet's reminder choices",
              [](Session&, const Args& args) -> Answer {
                  return value(todos::reminderKey(valueArg(args, "reminder")));
              });
    table.add("todos.reminderOfChoice", "{key, day?, today} -> {at} | {offset} | null",
              [](Session&, const Args& args) -> Answer {
                  // The result of reminderOfChoice is returned as it is, without wrapping it in a
                  // value.
                  return todos::reminderOfChoice(textArg(args, "key"), optionalTextArg(args, "day"),
                                                 dayArg(args, "today"));
              });
    table.add("todos.statusText", "{text, from, to} -> toast of a status change",
              [](Session&, const Args& args) -> Answer {
                  return value(todos::statusText(textArg(args, "text"), textArg(args, "from"),
                                                 textArg(args, "to")));
              });
    table.add("todos.whenText", "{day?, time?, duration?, range?, today} -> text",
              [](Session&, const Args& args) -> Answer {
                  // A fractional duration is rounded to the nearest whole minute, so 44.6 becomes
                  // 45. `range` counts only when it is a boolean true.
                  auto duration = optionalNumberArg(args, "duration");
                  const auto* range = args.if_contains("range");
                  return value(todos::whenText(
                      optionalTextArg(args, "day"), optionalTextArg(args, "time"),
                      duration ? std::optional(std::llround(*duration)) : std::nullopt,
                      range && range->is_bool() && range->get_bool(), dayArg(args, "today")));
              });
    table.add("durationLabel", "{minutes} -> \"45 min\", \"1,5 h\"",
              [](Session&, const Args& args) -> Answer {
                  double minutes = numberArg(args, "minutes");
                  // Rejects NaN, infinities, negatives and anything above a billion, so
                  // durationLabel only sees finite minutes in 0..1e9.
                  if (!std::isfinite(minutes) || minutes < 0 || minutes > 1e9) {
                      throw engine::invalid("minutes must be a number of minutes", "minutes");
                  }
                  return value(todos::durationLabel(minutes));
              });
    table.add("rankBetween", "{a?, b?} -> rank key", [](Session&, const Args& args) -> Answer {
        return value(todos::rankBetween(rankArg(args, "a"), rankArg(args, "b")));
    });
    table.add("rankKeysBetween", "{a?, b?, n} -> [rank key]",
              [](Session&, const Args& args) -> Answer {
                  double n = numberArg(args, "n");
                  // n must be finite and whole. Negative whole numbers pass this check unchanged.
                  if (!std::isfinite(n) || n != std::floor(n)) {
                      throw engine::invalid("n must be a whole number", "n");
                  }
                  auto keys = todos::rankKeysBetween(rankArg(args, "a"), rankArg(args, "b"),
                                                     n > 1e9 ? (long long)1e9 : (long long)n);
                  return value(json::array(keys.begin(), keys.end()));
              });
    table.add("defaultRank", "{id} -> rank key", [](Session&, const Args& args) -> Answer {
        return value(todos::defaultRank(textArg(args, "id")));
    });
    table.add("todos.topRank", "{} -> the key before every todo",
              [](Session& session, const Args&) -> Answer {
                  return value(todos::topRank(session.state()));
              });
    table.add("projectColor", "{id} -> colour", [](Session& session, const Args& args) -> Answer {
        std::string id = textArg(args, "id");
        store::RecordPtr project = session.state()->record(id);
        // A stored project uses its own colour. An unknown id still gets a colour derived from the
        // id text, so this call never fails for a missing project.
        return value(project ? todos::projectColor(*project) : todos::hashedProjectColor(id));
    });
    table.add("proposedProjectColor", "{} -> colour", [](Session& session, const Args&) -> Answer {
        // The proposal is computed from the whole current state, not from any argument.
        return value(todos::proposedProjectColor(*session.state()));
    });
}

} // namespace wenlo::api
