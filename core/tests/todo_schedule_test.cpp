// Planning and unplanning todos with what follows for their reminders, the todo's own reminder,
// snoozing and accepting it, and the calls that apply a new schedule.
#include "todo_fixtures.hpp"

namespace wenlo::store {
namespace {

using testing::activityOf;
using testing::appliedAt;
using testing::callCore;
using testing::refusal;
using testing::submitAt;
using testing::toastOf;
using testing::todo;

json::object timed(const std::string& start, const std::string& end) {
    return json::object{
        {"time",
         json::object{{"start", start}, {"end", end}, {"allDay", false}, {"source", "vossa"}}}};
}

// Sets the entry's key to r1, overwriting any key it carried. It then makes that entry the only
// element of fields' reminders array, replacing any reminders already there.
json::object withReminder(json::object fields, json::object entry) {
    entry["key"] = "r1";
    fields["reminders"] = json::array{std::move(entry)};
    return fields;
}

api::Session planStore() {
    return testing::todoStore(json::array{
        todo("todo:a", "Call Alex", {{"duration", 30}},
             withReminder(timed("2026-03-06T17:00:00", "2026-03-06T17:30:00"), {{"offset", -60}})),
        todo("todo:b", "Pay bills", {{"day", "2026-03-06"}},
             withReminder({}, {{"at", "2026-03-05T20:00:00"}})),
        todo("todo:c", "Buy seeds", {{"day", "2026-03-06"}},
             withReminder({}, {{"at", "2026-03-06T08:00:00"}})),
        todo("todo:d", "File taxes", {{"day", "2026-03-06"}, {"deadline", "2026-03-10"}},
             withReminder({}, {{"offset", -60}, {"from", "deadline"}})),
        todo("todo:e", "Read", {}),
    });
}

TEST(TodoSchedule, PlanFollowsWithTheReminder) {
    struct Case {
        const char* id;
        json::object args;
        const char* toast;
        const char* activity;
        json::value reminderAt; // the reminder time afterwards
    } cases[] = {
        {"todo:a",
         {{"day", "2026-03-07"}, {"time", "18:00"}},
         "Planned Call Alex · Sat 7. 3. 18:00 · reminder 17:00",
         "Planned for Sat 7. 3. 18:00",
         "2026-03-07T17:00:00"},
        {"todo:a",
         {{"day", "2026-03-07"}, {"duration", 90}},
         "Planned Call Alex · Sat 7. 3. 17:00–18:30 · reminder 16:00",
         "Planned for Sat 7. 3. 17:00",
         "2026-03-07T16:00:00"},
        {"todo:a",
         {{"day", "2026-03-04"}, {"time", "10:30"}},
         "Planned Call Alex · today 10:30 · reminder removed",
         "Planned for Wed 4. 3. 10:30",
         nullptr},
        {"todo:b",
         {{"day", "2026-03-09"}},
         "Planned Pay bills · Mon 9. 3. · reminder stays Thu 5. 3. 20:00",
         "Planned for Mon 9. 3.",
         "2026-03-05T20:00:00"},
        {"todo:c",
         {{"day", "2026-03-08"}},
         "Planned Buy seeds · Sun 8. 3. · reminder 08:00",
         "Planned for Sun 8. 3.",
         "2026-03-08T08:00:00"},
        {"todo:c",
         {{"day", "2026-03-03"}},
         "Planned Buy seeds · Tue 3. 3. · reminder removed",
         "Planned for Tue 3. 3.",
         nullptr},
        {"todo:d",
         {{"day", "2026-03-05"}, {"time", "07:00"}},
         "Planned File taxes · tomorrow 07:00",
         "Planned for Thu 5. 3. 07:00",
         "2026-03-10T08:00:00"},
        {"todo:e",
         {{"day", "2027-01-02"}, {"time", "08:00"}},
         "Planned Read · Sat 2. 1. 2027 08:00",
         "Planned for Sat 2. 1. 2027 08:00",
         nullptr},
    };
    // Each case opens a fresh planStore, so a plan from an earlier case never shifts the reminder
    // a later case starts from. The id goes into args so the serialized args in a failure message
    // name the case.
    for (const auto& c : cases) {
        api::Session session = planStore();
        json::object args = c.args;
        args["id"] = c.id;
        json::object result = appliedAt(session, "todo.plan", args);
        EXPECT_EQ(toastOf(result), c.toast) << json::serialize(args);
        EXPECT_EQ(activityOf(result), c.activity) << json::serialize(args);
        EXPECT_EQ(callCore(session, "todos.reminderAt", json::object{{"id", c.id}}), c.reminderAt)
            << json::serialize(args);
    }
}

TEST(TodoSchedule, PlanWritesDayTimeAndDuration) {
    api::Session session = planStore();
    // No duration is given, so the default of 30 minutes applies. That carries the 23:45 start
    // across midnight to an end of 00:15 on the next day, and the 30 is also written into the task
    // facet.
    appliedAt(session, "todo.plan", {{"id", "todo:e"}, {"day", "2026-03-05"}, {"time", "23:45"}});
    json::value read = testing::record(session, "todo:e");
    EXPECT_EQ(read.at("time"), (json::object{{"start", "2026-03-05T23:45:00"},
                                             {"end", "2026-03-06T00:15:00"},
                                             {"allDay", false},
                                             {"source", "vossa"}}));
    EXPECT_EQ(read.at("task"),
              (json::object{{"status", "todo"}, {"done", nullptr}, {"duration", 30}}));
    // A null time turns the timed todo back into a planned one.
    appliedAt(session, "todo.plan", {{"id", "todo:e"}, {"day", "2026-03-06"}, {"time", nullptr}});
    // After the null time the record has no time block at all; the day moves into task.day
    // instead.
    read = testing::record(session, "todo:e");
    EXPECT_FALSE(read.as_object().contains("time"));
    EXPECT_EQ(read.at("task").at("day"), "2026-03-06");

    struct Case {
        json::object args;
        const char* expected;
    } cases[] = {
        {{{"id", "todo:e"}}, "invalid Pick a day @day"},
        {{{"id", "todo:e"}, {"day", "2026-02-29"}}, "invalid Pick a day @day"},
        {{{"id", "todo:e"}, {"day", "2026-03-05"}, {"time", "9:00"}}, "invalid Bad time @time"},
        {{{"id", "todo:e"}, {"day", "2026-03-05"}, {"time", "24:00"}}, "invalid Bad time @time"},
        {{{"id", "todo:e"}, {"day", "2026-03-05"}, {"duration", -5}},
         "invalid Bad duration @duration"},
        {{{"id", "place:home"}, {"day", "2026-03-05"}}, "not-found Todo not found"},
    };
    // Comparing the whole snapshot text before and after the loop shows that no refused plan wrote
    // anything.
    std::string before = testing::snapshotText(session);
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(submitAt(session, "todo.plan", c.args)), c.expected)
            << json::serialize(c.args);
    }
    EXPECT_EQ(testing::snapshotText(session), before);
}

TEST(TodoSchedule, Unplan) {
    api::Session session = planStore();
    json::object result = appliedAt(session, "todo.unplan", {{"id", "todo:a"}});
    EXPECT_EQ(toastOf(result), "Unplanned Call Alex · reminder removed");
    EXPECT_EQ(activityOf(result), "Removed the date");
    json::value read = testing::record(session, "todo:a");
    EXPECT_FALSE(read.as_object().contains("time"));
    EXPECT_FALSE(read.as_object().contains("reminders"));
    EXPECT_EQ(toastOf(appliedAt(session, "todo.unplan", {{"id", "todo:b"}})),
              "Unplanned Pay bills · reminder stays Thu 5. 3. 20:00");
    json::object nothing = appliedAt(session, "todo.unplan", {{"id", "todo:e"}});
    EXPECT_FALSE(nothing.contains("toast"));
    EXPECT_TRUE(nothing.at("changes").as_array().empty());
}

TEST(TodoSchedule, FollowUpBranches) {
    api::Session session = planStore();
    struct Case {
        const char* id;
        json::object args;
        const char* result;
        json::value patch;
        json::value at;
        const char* suffix;
        json::value line;
    } cases[] = {
        {"todo:e", {{"day", "2026-03-09"}}, "none", json::object{}, nullptr, "", nullptr},
        {"todo:a",
         {{"day", "2026-03-06"}, {"time", "17:00"}},
         "kept",
         json::object{},
         "2026-03-06T16:00:00",
         " · reminder 16:00",
         "Reminder moves to Fri 6. 3. 16:00"},
        {"todo:a",
         {{"day", "2026-03-05"}, {"time", "00:30"}},
         "moved",
         json::object{{"fired", nullptr}, {"snoozed", nullptr}},
         "2026-03-04T23:30:00",
         " · reminder Wed 4. 3. 23:30",
         "Reminder moves to today 23:30"},
        {"todo:a",
         {},
         "removed",
         json::object{{"reminder", nullptr}, {"fired", nullptr}, {"snoozed", nullptr}},
         nullptr,
         " · reminder removed",
         "Reminder will be removed"},
        {"todo:b",
         {{"day", "2026-03-07"}},
         "stays",
         json::object{},
         "2026-03-05T20:00:00",
         " · reminder stays Thu 5. 3. 20:00",
         "Reminder stays Thu 5. 3. 20:00"},
        {"todo:c",
         {{"day", "2026-03-07"}, {"time", "10:00"}},
         "moved",
         json::object{{"reminder", json::object{{"at", "2026-03-07T08:00:00"}}},
                      {"fired", nullptr},
                      {"snoozed", nullptr}},
         "2026-03-07T08:00:00",
         " · reminder 08:00",
         "Reminder moves to Sat 7. 3. 08:00"},
        {"todo:d",
         {{"day", "2026-03-01"}},
         "none",
         json::object{},
         "2026-03-10T08:00:00",
         "",
         nullptr},
    };
    for (const auto& c : cases) {
        json::object args = c.args;
        args["id"] = c.id;
        args["now"] = testing::kTodoNow;
        json::value answer = callCore(session, "todos.followUp", args);
        ASSERT_TRUE(answer.is_object()) << json::serialize(args);
        EXPECT_EQ(answer.at("result"), c.result) << json::serialize(args);
        EXPECT_EQ(answer.at("patch"), c.patch) << json::serialize(args);
        EXPECT_EQ(answer.at("at"), c.at) << json::serialize(args);
        EXPECT_EQ(answer.at("suffix"), c.suffix) << json::serialize(args);
        // The line member is optional, so a missing one is compared as null, the way the cases
        // write it.
        const json::value* line = answer.as_object().if_contains("line");
        EXPECT_EQ(line ? *line : json::value(nullptr), c.line) << json::serialize(args);
    }
}

TEST(TodoSchedule, RemindSnoozeAndAccept) {
    api::Session session = planStore();
    json::object set = appliedAt(session, "todo.remind",
                                 {{"id", "todo:e"}, {"reminder", json::object{{"offset", -15}}}},
                                 testing::kTodoNow, "agent/claude");
    EXPECT_EQ(activityOf(set), "Set a reminder");
    EXPECT_FALSE(set.contains("toast"));
    EXPECT_EQ(testing::record(session, "todo:e").at("reminders"),
              (json::array{json::object{{"key", "r1"}, {"offset", -15}, {"accept", false}}}));
    EXPECT_EQ(callCore(session, "todos.view", R"({"id": "todo:e"})").at("accept"), false);
    EXPECT_EQ(activityOf(appliedAt(session, "todo.accept", {{"id", "todo:e"}})),
              "Accepted the reminder");
    EXPECT_TRUE(
        appliedAt(session, "todo.accept", {{"id", "todo:e"}}).at("changes").as_array().empty());

    json::object snoozed =
        appliedAt(session, "todo.snooze", {{"id", "todo:b"}, {"until", "2026-03-05T09:00"}});
    EXPECT_EQ(toastOf(snoozed), "Snoozed until tomorrow 09:00");
    EXPECT_EQ(testing::record(session, "todo:b").at("reminders").at(0).at("snoozed"),
              "2026-03-05T09:00:00");
    appliedAt(session, "todo.snooze", {{"id", "todo:e"}, {"until", "2026-03-12T18:30:00"}});
    EXPECT_EQ(callCore(session, "todos.view", R"({"id": "todo:e"})").at("reminder"),
              (json::object{{"offset", -15}}));
    // Removing the only reminder deletes the reminders field rather than leaving an empty array.
    json::object removed =
        appliedAt(session, "todo.remind", {{"id", "todo:b"}, {"reminder", nullptr}});
    EXPECT_EQ(activityOf(removed), "Removed the reminder");
    EXPECT_FALSE(testing::record(session, "todo:b").as_object().contains("reminders"));
    appliedAt(session, "todo.snooze", {{"id", "todo:b"}, {"until", "2026-03-05T09:00"}});
    EXPECT_EQ(
        testing::record(session, "todo:b").at("reminders"),
        (json::array{json::object{
            {"key", "r1"}, {"at", "2026-03-05T09:00:00"}, {"snoozed", "2026-03-05T09:00:00"}}}));

    std::string before = testing::snapshotText(session);
    struct Case {
        const char* op;
        json::object args;
        const char* expected;
    } cases[] = {
        {"todo.remind", {{"reminder", "tomorrow"}}, "invalid Bad reminder @reminder"},
        {"todo.remind", {{"reminder", json::object{}}}, "invalid Bad reminder @reminder"},
        {"todo.remind",
         {{"reminder", json::object{{"offset", "60"}}}},
         "invalid Bad reminder @reminder"},
        {"todo.remind",
         {{"reminder", json::object{{"at", "2026-02-30T09:00"}}}},
         "invalid Bad reminder @reminder"},
        {"todo.remind",
         {{"reminder", json::object{{"at", "2026-03-05T09:00"}, {"offset", 5}}}},
         "invalid Bad reminder @reminder"},
        {"todo.snooze", {{"until", "tomorrow"}}, "invalid Pick when @until"},
        {"todo.snooze", {{"until", "2026-02-30T09:00"}}, "invalid Pick when @until"},
        {"todo.snooze", {}, "invalid Pick when @until"},
    };
    for (const auto& c : cases) {
        json::object args = c.args;
        args["id"] = "todo:e";
        EXPECT_EQ(refusal(submitAt(session, c.op, args)), c.expected) << json::serialize(args);
    }
    EXPECT_EQ(testing::snapshotText(session), before);
}

TEST(TodoSchedule, CallsThatApplyASchedule) {
    api::Session session = planStore();
    struct Case {
        const char* id;
        json::object schedule;
        const char* calls; // "op args quiet" per call
    } cases[] = {
        {"todo:a",
         {{"day", "2026-03-06"},
          {"time", "17:00"},
          {"duration", 30},
          {"reminder", json::object{{"offset", -60}}}},
         ""},
        {"todo:a",
         {{"day", "2026-03-07"},
          {"time", "17:00"},
          {"duration", 60},
          {"reminder", json::object{{"offset", -15}}},
          {"repeat", "weekly"}},
         R"(todo.plan {"id":"todo:a","day":"2026-03-07","time":"17:00","duration":60} false; )"
         R"(todo.remind {"id":"todo:a","reminder":{"offset":-15}} true; )"
         R"(prop.set {"id":"todo:a","key":"repeat","value":"weekly"} true; )"},
        {"todo:a",
         {{"reminder", json::object{{"offset", -60}}}},
         R"(todo.unplan {"id":"todo:a"} false; )"},
        {"todo:b",
         {{"day", "2026-03-06"}, {"reminder", json::object{{"at", "2026-03-05T20:00"}}}},
         ""},
        {"todo:b",
         {{"day", "2026-03-06"}},
         R"(todo.remind {"id":"todo:b","reminder":null} false; )"},
        {"todo:e",
         {{"day", "2026-03-09"}, {"time", "08:00"}},
         R"(todo.plan {"id":"todo:e","day":"2026-03-09","time":"08:00"} false; )"},
    };
    for (const auto& c : cases) {
        json::value calls = callCore(
            session, "todo.scheduleCalls",
            json::object{{"id", c.id}, {"schedule", c.schedule}, {"now", testing::kTodoNow}});
        // Every call, including the last, ends with "; ", and an empty list gives an empty string.
        // This matches how the expected strings are written.
        std::string text;
        for (const auto& call : calls.as_array()) {
            text += std::string(call.at("op").as_string()) + " " +
                    json::serialize(call.at("args")) + " " +
                    (call.at("quiet").as_bool() ? "true" : "false") + "; ";
        }
        EXPECT_EQ(text, c.calls) << c.id << " " << json::serialize(c.schedule);
    }
}

// reminderOfChoice maps a picker key to a reminder relative to the given today. 1d is -1440, that
// is 24 times 60 minutes. evening needs a day and gives 18:00 the day before it. tomorrow9 is
// 09:00 on the day after today. custom, an unknown key and evening without a day give null.
// reminderKey maps back: a null reminder gives an empty key, named offsets give their key, and
// anything else gives custom.
TEST(TodoSchedule, ChoicesAndLabels) {
    api::Session session = planStore();
    struct Choice {
        const char* key;
        const char* day;
        json::value reminder;
    } choices[] = {
        {"start", nullptr, json::object{{"offset", 0}}},
        {"1d", nullptr, json::object{{"offset", -1440}}},
        {"evening", "2026-03-01", json::object{{"at", "2026-02-28T18:00:00"}}},
        {"evening", nullptr, nullptr},
        {"tomorrow9", nullptr, json::object{{"at", "2026-03-05T09:00:00"}}},
        {"custom", "2026-03-01", nullptr},
        {"", nullptr, nullptr},
    };
    for (const auto& c : choices) {
        json::object args{{"key", c.key}, {"today", "2026-03-04"}};
        if (c.day) {
            args["day"] = c.day;
        }
        EXPECT_EQ(callCore(session, "todos.reminderOfChoice", args), c.reminder) << c.key;
    }
    struct Key {
        json::value reminder;
        const char* key;
    } keys[] = {{nullptr, ""},
                {json::object{{"offset", -60}}, "1h"},
                {json::object{{"offset", -30}}, "custom"},
                {json::object{{"at", "2026-03-05T09:00:00"}}, "custom"},
                {json::object{{"offset", 0}}, "start"}};
    for (const auto& k : keys) {
        EXPECT_EQ(callCore(session, "todos.reminderKey", json::object{{"reminder", k.reminder}}),
                  k.key);
    }
    // Below 60 minutes the label stays in minutes. From 60 up it is hours, with a comma decimal
    // and at most two places, trailing zeros dropped: 90 gives 1,5, 135 gives 2,25, and 100/60 =
    // 1.666… rounds to 1,67.
    struct Label {
        double minutes;
        const char* label;
    } labels[] = {{0, "0 min"},  {45, "45 min"},  {59, "59 min"},  {60, "1 h"},
                  {90, "1,5 h"}, {135, "2,25 h"}, {100, "1,67 h"}, {600, "10 h"}};
    for (const auto& l : labels) {
        EXPECT_EQ(callCore(session, "durationLabel", json::object{{"minutes", l.minutes}}), l.label)
            << l.minutes;
    }
    EXPECT_EQ(callCore(session, "todos.describe", R"({"id": "todo:a", "today": "2026-03-05"})"),
              (json::object{{"title", "Call Alex"}, {"subtitle", "Todo · tomorrow 17:00"}}));
    EXPECT_EQ(callCore(session, "todos.choices").at("repeats").at(1),
              (json::object{{"key", "daily"}, {"label", "Every day"}}));
}

} // namespace
} // namespace wenlo::store

namespace wenlo::store {
namespace {

// A project's stored colour wins. For an id with no project behind it, the colour is derived from
// the id itself. The two non-ASCII cases show that the derivation depends on how many UTF-16 units
// a character takes.
TEST(TodoSchedule, ProjectColours) {
    api::Session session =
        testing::todoStore(json::array{testing::project("project:done", "Old", "plum", "Done")});
    struct Case {
        const char* id;
        const char* colour;
    } cases[] = {
        {"project:garden", "blue"}, // stored
        {"project:a", "plum"},      // no such project: by its id           {"project:c", "orange"},
                                    // {"project:f", "teal"},
        {"project:žito", "crimson"}, // one UTF-16 unit
        {"project:x🌱", "orange"},    // two UTF-16 units
    };
    // projectColor is called with ids that mostly do not exist in this store, which has only the
    // one done project passed in.
    for (const auto& c : cases) {
        EXPECT_EQ(testing::callCore(session, "projectColor", json::object{{"id", c.id}}), c.colour)
            << c.id;
    }
    // Garden is blue and House teal; Old is done: plum is the least used, first in order.
    EXPECT_EQ(testing::callCore(session, "proposedProjectColor"), "plum");
}

} // namespace
} // namespace wenlo::store
