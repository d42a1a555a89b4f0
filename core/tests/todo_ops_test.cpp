// Todo operations: adding from a phrase, editing, statuses, moving, the task facet, planning and
// the todo's reminder.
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

json::value recordOf(api::Session& session, const std::string& id) {
    return testing::record(session, id);
}

TEST(TodoOps, AddReadsThePhrase) {
    api::Session session = testing::todoStore();
    std::string top(callCore(session, "todos.topRank").as_string());
    json::object result =
        appliedAt(session, "todo.add",
                  {{"id", "todo:call"}, {"text", "Call Alex #home fri 17:00 remind 1h"}});
    EXPECT_EQ(toastOf(result), "Added Call Alex · Home · Fri 6. 3. 17:00 · reminder 16:00");
    EXPECT_EQ(result.at("toast").at("name"), "Call Alex");
    EXPECT_EQ(activityOf(result), "Added Call Alex");
    json::value call = recordOf(session, "todo:call");
    EXPECT_EQ(call.at("type"), "item");
    EXPECT_EQ(call.at("slug"), "call");
    EXPECT_EQ(call.at("title"), "Call Alex");
    EXPECT_EQ(
        call.at("task"),
        (json::object{{"status", "todo"}, {"done", nullptr}, {"rank", top}, {"duration", 30}}));
    EXPECT_EQ(call.at("time"), (json::object{{"start", "2026-03-06T17:00:00"},
                                             {"end", "2026-03-06T17:30:00"},
                                             {"allDay", false},
                                             {"source", "vossa"}}));
    EXPECT_EQ(call.at("reminders"), (json::array{json::object{{"key", "r1"}, {"offset", -60}}}));
    EXPECT_EQ(call.at("links"), (json::object{{"place", "place:home"}}));
    EXPECT_EQ(callCore(session, "todos.reminderAt", R"({"id": "todo:call"})"),
              "2026-03-06T16:00:00");
}

TEST(TodoOps, AddWithDefaultsAndFields) {
    struct Case {
        const char* name;
        json::object args;
        json::object expected; // record places the new todo must have
        const char* toast;
    } cases[] = {
        {"a default time goes when the phrase names a day without one",
         {{"text", "Dentist tomorrow"},
          {"defaults", json::object{{"time", "08:00"}, {"context", "project:garden"}}}},
         {{"task", json::object{{"status", "todo"}, {"done", nullptr}, {"day", "2026-03-05"}}},
          {"links", json::object{{"project", "project:garden"}}}},
         "Added Dentist · Garden · tomorrow"},
        {"a phrase time without a day plans for today",
         {{"text", "Standup 9:30 @alex @acme"}},
         {{"title", "Standup @alex @acme"}},
         "Added Standup @alex @acme · today 09:30"},
        {"a project without a context becomes the context",
         {{"text", "Prune roses"},
          {"fields", json::object{{"project", "project:garden"}, {"deadline", "2026-03-20"}}}},
         {{"task", json::object{{"status", "todo"}, {"done", nullptr}, {"deadline", "2026-03-20"}}},
          {"links", json::object{{"project", "project:garden"}}}},
         "Added Prune roses · Garden · due Fri 20. 3."},
        {"a done todo is done now",
         {{"fields", json::object{{"text", "Paid rent"},
                                  {"status", "done"},
                                  {"people", json::array{"person:alex"}}}}},
         {{"task", json::object{{"status", "done"}, {"done", testing::kTodoNow}}},
          {"links", json::object{{"people", json::array{"person:alex"}}}}},
         "Added Paid rent · no date"},
        {"a phrase time plans today with 30 minutes",
         {{"text", "Walk 18:15 every day for 1,5 h"}},
         {{"time", json::object{{"start", "2026-03-04T18:15:00"},
                                {"end", "2026-03-04T19:45:00"},
                                {"allDay", false},
                                {"source", "vossa"}}}},
         "Added Walk · today 18:15"},
    };
    for (const auto& c : cases) {
        api::Session session = testing::todoStore();
        json::object args = c.args;
        args["id"] = "todo:new";
        json::object result = appliedAt(session, "todo.add", args);
        EXPECT_EQ(toastOf(result), c.toast) << c.name;
        json::value added = recordOf(session, "todo:new");
        for (const auto& [key, value] : c.expected) {
            json::value actual = added.at(key);
            if (key == "task") {
                actual.as_object().erase("rank");
            }
            EXPECT_EQ(actual, value) << c.name << ": " << key << " " << json::serialize(added);
        }
    }
    // Mentions stay in the title and add their people; only the first time counts.
    api::Session session = testing::todoStore();
    appliedAt(session, "todo.add",
              {{"id", "todo:standup"}, {"text", "Standup 9:30 with @alex and @acme at 10:15"}});
    json::value standup = recordOf(session, "todo:standup");
    EXPECT_EQ(standup.at("title"), "Standup with @alex and @acme at 10:15");
    EXPECT_EQ(standup.at("links").at("people"), (json::array{"person:alex", "org:acme"}));
    EXPECT_EQ(standup.at("time").at("start"), "2026-03-04T09:30:00");
}

TEST(TodoOps, AddWithNotesFilesANoteInTheInbox) {
    api::Session session = testing::todoStore();
    appliedAt(session, "todo.add",
              {{"id", "todo:trip"},
               {"fields", json::object{{"text", "Plan the trip"}, {"notes", "Bring maps"}}}});
    json::value trip = recordOf(session, "todo:trip");
    EXPECT_EQ(trip.at("slug"), "plan-the-trip");
    EXPECT_EQ(trip.at("body"), (json::object{{"folder", "folder:notes-inbox"}}));
    EXPECT_EQ(callCore(session, "body", R"({"id": "todo:trip"})").at("text"), "Bring maps");
    EXPECT_EQ(callCore(session, "todos.view", R"({"id": "todo:trip", "notes": true})").at("notes"),
              "Bring maps");
}

TEST(TodoOps, AddRefusalsChangeNothing) {
    api::Session session = testing::todoStore();
    std::string before = testing::snapshotText(session);
    struct Case {
        json::object args;
        const char* expected;
    } cases[] = {
        {{{"id", "project:x"}, {"text", "X"}}, "invalid Bad todo id"},
        {{{"id", "todo:x"}, {"text", "  "}}, "invalid A todo can't be empty @text"},
        {{{"id", "todo:x"}, {"text", "#home"}}, "invalid A todo can't be empty @text"},
        {{{"id", "todo:x"}, {"text", std::string(2001, 'x')}},
         "invalid A todo has at most 2000 characters @text"},
        {{{"id", "todo:x"}, {"text", "X"}, {"fields", json::object{{"day", "2026-02-30"}}}},
         "invalid Bad day @day"},
        {{{"id", "todo:x"}, {"text", "X"}, {"fields", json::object{{"deadline", "soon"}}}},
         "invalid Bad day @deadline"},
        {{{"id", "todo:x"}, {"text", "X"}, {"fields", json::object{{"status", "later"}}}},
         "invalid Bad status @status"},
        {{{"id", "todo:x"}, {"text", "X"}, {"fields", json::object{{"project", "place:home"}}}},
         "invalid Pick a project @project"},
        {{{"id", "todo:x"},
          {"text", "X #house"},
          {"fields", json::object{{"project", "project:garden"}}}},
         "invalid A todo has one project, and its context names another one. Pick one of them. "
         "@project"},
        {{{"id", "todo:x"}, {"text", "X"}, {"fields", json::object{{"reminder", "soon"}}}},
         "invalid Bad reminder @reminder"},
        {{{"id", "todo:x"},
          {"text", "X"},
          {"fields", json::object{{"reminder", json::object{{"offset", "60"}}}}}},
         "invalid Bad reminder @reminder"},
        {{{"id", "todo:x"},
          {"text", "X"},
          {"fields", json::object{{"reminder", json::object{{"at", "2026-02-30T09:00"}}}}}},
         "invalid Bad reminder @reminder"},
        {{{"id", "todo:x"}, {"text", "X"}, {"fields", json::object{{"time", "9:00"}}}},
         "invalid Bad time @time"},
        {{{"id", "todo:x"}, {"text", "X"}, {"defaults", "today"}},
         "invalid defaults must be an object @defaults"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(submitAt(session, "todo.add", c.args)), c.expected)
            << json::serialize(c.args);
    }
    EXPECT_EQ(testing::snapshotText(session), before);
}

TEST(TodoOps, NewTodosGoOnTopOfHandOrder) {
    api::Session baseline = testing::openBaseline();
    if (callCore(baseline, "todos.views").as_array().empty()) {
        EXPECT_EQ(callCore(baseline, "todos.topRank"), "a0");
    }
    api::Session session = testing::todoStore(
        json::array{todo("todo:b", "Unranked", {}), todo("todo:a", "Ranked", {{"rank", "a5"}})});
    appliedAt(session, "todo.add", {{"id", "todo:first"}, {"text", "First"}});
    appliedAt(session, "todo.add", {{"id", "todo:second"}, {"text", "Second"}});
    std::vector<std::string> order;
    json::value list = callCore(session, "todos.views");
    for (const auto& view : list.as_array()) {
        order.emplace_back(view.at("id").as_string());
    }
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], "todo:second");
    EXPECT_EQ(order[1], "todo:first");
    // "a0b…V" (the default key of todo:b) sorts before "a5".
    EXPECT_LT(std::find(order.begin(), order.end(), "todo:b"),
              std::find(order.begin(), order.end(), "todo:a"));
}

TEST(TodoOps, EditReadsMentionsAndTheLastTag) {
    api::Session session = testing::todoStore(json::array{
        todo("todo:t", "Call", {}, {{"links", json::object{{"project", "project:garden"}}}})});
    struct Step {
        const char* text;
        const char* title;
        json::value links;
    } steps[] = {
        {"Call @alex #home about #house", "Call @alex #home about",
         json::object{{"people", json::array{"person:alex"}}, {"project", "project:house"}}},
        {"Call @alex #home about", "Call @alex about",
         json::object{{"people", json::array{"person:alex"}}, {"place", "place:home"}}},
        {"Call @alex @acme #unknown", "Call @alex @acme #unknown",
         json::object{{"people", json::array{"person:alex", "org:acme"}}, {"place", "place:home"}}},
    };
    for (const auto& step : steps) {
        json::object result =
            appliedAt(session, "todo.edit", {{"id", "todo:t"}, {"text", step.text}});
        EXPECT_EQ(activityOf(result), "Edited the todo") << step.text;
        EXPECT_FALSE(result.contains("toast"));
        json::value record = recordOf(session, "todo:t");
        EXPECT_EQ(record.at("title"), step.title) << step.text;
        EXPECT_EQ(record.at("links"), step.links) << step.text;
    }
    // The same text again changes nothing.
    json::object same =
        appliedAt(session, "todo.edit", {{"id", "todo:t"}, {"text", "Call @alex @acme #unknown"}});
    EXPECT_TRUE(same.at("changes").as_array().empty());
    EXPECT_EQ(refusal(submitAt(session, "todo.edit", {{"id", "todo:t"}, {"text", " "}})),
              "invalid A todo can't be empty @text");
    EXPECT_EQ(refusal(submitAt(session, "todo.edit", {{"id", "place:home"}, {"text", "x"}})),
              "not-found Todo not found");
}

TEST(TodoOps, StatusesAndTheirToasts) {
    api::Session session = testing::todoStore(json::array{todo("todo:t", "Water the plants", {})});
    struct Step {
        const char* op;
        const char* status;
        const char* toast;
        const char* activity;
        const char* stored;
    } steps[] = {
        {"todo.status", "doing", "Moved Water the plants to Doing", "Moved to Doing", "doing"},
        {"todo.status", "doing", "", "", "doing"},
        {"task.setStatus", "done", "Done · Water the plants", "Completed Water the plants", "done"},
        {"todo.status", "waiting", "Reopened Water the plants · Waiting",
         "Reopened Water the plants", "waiting"},
        {"todo.move", "todo", "Moved Water the plants to To do", "Moved to To do", "todo"},
        {"todo.toggle", nullptr, "Done · Water the plants", "Completed Water the plants", "done"},
        {"todo.toggle", nullptr, "Reopened Water the plants", "Reopened Water the plants", "todo"},
    };
    for (const auto& step : steps) {
        json::object args{{"id", "todo:t"}};
        if (step.status) {
            args["status"] = step.status;
        }
        json::object result = appliedAt(session, step.op, args);
        EXPECT_EQ(toastOf(result), step.toast)
            << step.op << " " << (step.status ? step.status : "");
        EXPECT_EQ(activityOf(result), step.activity) << step.op;
        EXPECT_EQ(recordOf(session, "todo:t").at("task").at("status"), step.stored) << step.op;
    }
    EXPECT_EQ(refusal(submitAt(session, "todo.status", {{"id", "todo:t"}, {"status", "later"}})),
              "invalid Pick a status @status");
    EXPECT_EQ(refusal(submitAt(session, "todo.toggle", {{"id", "todo:none"}})),
              "not-found Todo not found");
    // Completing a done todo again keeps it done, with its time.
    appliedAt(session, "todo.status",
              {{"id", "todo:t"}, {"status", "done"}, {"at", "2026-03-04T09:00"}});
    json::object again = appliedAt(session, "todo.status", {{"id", "todo:t"}, {"status", "done"}});
    EXPECT_TRUE(again.at("changes").as_array().empty());
    EXPECT_EQ(recordOf(session, "todo:t").at("task").at("done"), "2026-03-04T09:00:00");
}

TEST(TodoOps, MoveChangesRankStatusAndProject) {
    api::Session session = testing::todoStore(json::array{
        todo("todo:t", "Fix the fence", {},
             {{"links", json::object{{"project", "project:garden"}}}}),
        todo("todo:p", "Sweep", {}, {{"links", json::object{{"place", "place:home"}}}})});
    json::object moved = appliedAt(
        session, "todo.move", {{"id", "todo:t"}, {"project", "project:house"}, {"rank", "a3"}});
    EXPECT_EQ(toastOf(moved), "Moved Fix the fence to House");
    EXPECT_EQ(activityOf(moved), "Changed the project");
    json::value fence = recordOf(session, "todo:t");
    EXPECT_EQ(fence.at("links"), (json::object{{"project", "project:house"}}));
    EXPECT_EQ(fence.at("task").at("rank"), "a3");

    json::object rankOnly = appliedAt(session, "task.move", {{"id", "todo:t"}, {"rank", "a2"}});
    EXPECT_EQ(toastOf(rankOnly), "");
    EXPECT_EQ(activityOf(rankOnly), "Moved");

    // A place context stays when the project changes; null means no project.
    appliedAt(session, "todo.move", {{"id", "todo:p"}, {"project", "project:garden"}});
    EXPECT_EQ(recordOf(session, "todo:p").at("links"),
              (json::object{{"project", "project:garden"}, {"place", "place:home"}}));
    json::object none = appliedAt(session, "todo.move", {{"id", "todo:t"}, {"project", nullptr}});
    EXPECT_EQ(toastOf(none), "Moved Fix the fence to No project");
    EXPECT_FALSE(recordOf(session, "todo:t").as_object().contains("links"));

    struct Case {
        json::object args;
        const char* expected;
    } cases[] = {
        {{{"id", "todo:t"}, {"rank", "a00"}}, "invalid Bad position @rank"},
        {{{"id", "todo:t"}, {"rank", 3}}, "invalid Bad position @rank"},
        {{{"id", "todo:t"}, {"status", "soon"}}, "invalid Pick a status @status"},
        {{{"id", "todo:t"}, {"project", "place:home"}}, "invalid Pick a project @project"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(submitAt(session, "todo.move", c.args)), c.expected)
            << json::serialize(c.args);
    }
}

TEST(TodoOps, TaskSetAndClear) {
    api::Session session = testing::todoStore(json::array{
        testing::note("note:n", "Reading list", "folder:notes-inbox", "2026-03-01T08:00:00"),
        testing::makeRecord("item:e", "item", "Dinner",
                            {{"time", json::object{{"start", "2026-03-07T19:00:00"},
                                                   {"end", "2026-03-07T21:00:00"},
                                                   {"allDay", false},
                                                   {"source", "vossa"}}}}),
        todo("todo:only", "Only a todo", {})});
    json::object made = appliedAt(session, "task.set",
                                  {{"id", "note:n"}, {"day", "2026-03-09"}, {"repeat", "weekly"}});
    EXPECT_EQ(toastOf(made), "Made Reading list a todo");
    EXPECT_EQ(activityOf(made), "Added to Todos");
    json::value task = recordOf(session, "note:n").at("task");
    EXPECT_EQ(task.at("day"), "2026-03-09");
    EXPECT_EQ(task.at("repeat"), "weekly");
    EXPECT_EQ(task.at("status"), "todo");

    json::object changed =
        appliedAt(session, "task.set", {{"id", "note:n"}, {"repeat", nullptr}, {"duration", 45}});
    EXPECT_EQ(toastOf(changed), "");
    EXPECT_EQ(activityOf(changed), "Changed the todo");
    EXPECT_FALSE(recordOf(session, "note:n").at("task").as_object().contains("repeat"));
    EXPECT_EQ(recordOf(session, "note:n").at("task").at("duration"), 45);

    struct Case {
        const char* id;
        json::object args;
        const char* expected;
    } refusals[] = {
        {"place:home", {}, "invalid Only items can be todos"},
        {"item:none", {}, "not-found Record not found"},
        {"note:n", {{"day", "2026-13-01"}}, "invalid Bad day @day"},
        {"note:n", {{"deadline", 5}}, "invalid Bad day @deadline"},
        {"note:n", {{"duration", 0}}, "invalid Bad duration @duration"},
        {"note:n", {{"duration", 1.5}}, "invalid Bad duration @duration"},
    };
    for (const auto& c : refusals) {
        json::object args = c.args;
        args["id"] = c.id;
        EXPECT_EQ(refusal(submitAt(session, "task.set", args)), c.expected)
            << json::serialize(args);
    }

    appliedAt(session, "task.set", {{"id", "item:e"}, {"day", "2026-03-01"}});
    EXPECT_FALSE(recordOf(session, "item:e").at("task").as_object().contains("day"));
    struct Clear {
        const char* id;
        const char* toast;
    } clears[] = {{"item:e", "Removed from Todos · now an event on Personal"},
                  {"note:n", "Removed from Todos · still in Notes"}};
    for (const auto& c : clears) {
        json::object result = appliedAt(session, "task.clear", {{"id", c.id}});
        EXPECT_EQ(toastOf(result), c.toast);
        EXPECT_EQ(activityOf(result), "Removed from Todos");
        EXPECT_FALSE(recordOf(session, c.id).as_object().contains("task"));
    }
    EXPECT_EQ(recordOf(session, "item:e").at("time").at("calendar"), "Personal");
    EXPECT_EQ(refusal(submitAt(session, "task.clear", {{"id", "todo:only"}})),
              "invalid The todo is all this item has. Delete it instead.");
}

} // namespace
} // namespace wenlo::store
