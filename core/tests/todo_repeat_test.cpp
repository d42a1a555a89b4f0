// Completing a repeating todo creates the next one, once.
#include "todo_fixtures.hpp"

namespace wenlo::store {
namespace {

using testing::appliedAt;
using testing::callCore;
using testing::todo;

std::vector<std::string> idsTitled(api::Session& session, const std::string& text) {
    std::vector<std::string> ids;
    json::value list = callCore(session, "todos.views");
    for (const auto& view : list.as_array()) {
        if (view.at("text") == text.c_str()) {
            ids.emplace_back(view.at("id").as_string());
        }
    }
    return ids;
}

TEST(TodoRepeat, TheNextOneFollowsTheRepeatRule) {
    struct Case {
        const char* repeat;
        json::value day;
        const char* next;
    } cases[] = {
        {"monthly", "2026-01-31", "2026-02-28"}, {"monthly", "2028-01-31", "2028-02-29"},
        {"yearly", "2028-02-29", "2029-02-28"},  {"weekly", "2026-02-27", "2026-03-06"},
        {"daily", "2026-12-31", "2027-01-01"},   {"daily", nullptr, "2026-03-05"},
        {"weekly", nullptr, "2026-03-11"},
    };
    for (const auto& c : cases) {
        json::object task{{"repeat", c.repeat}, {"rank", "a7"}, {"deadline", "2026-01-31"}};
        if (!c.day.is_null()) {
            task["day"] = c.day;
        }
        api::Session session = testing::todoStore(json::array{todo("todo:rent", "Pay rent", task)});
        appliedAt(session, "todo.toggle", {{"id", "todo:rent"}, {"nextId", "todo:next"}});
        json::value next = callCore(session, "todos.view", R"({"id": "todo:next"})");
        ASSERT_TRUE(next.as_object().contains("day")) << json::serialize(next);
        EXPECT_EQ(next.at("day"), c.next) << c.repeat << " " << json::serialize(c.day);
        EXPECT_EQ(next.at("rank"), "a7");
        EXPECT_EQ(next.at("status"), "todo");
        EXPECT_EQ(next.at("repeat"), c.repeat);
        EXPECT_FALSE(next.as_object().contains("deadline"));
    }
}

TEST(TodoRepeat, CarriesWhatRepeatsAndLeavesTheRest) {
    api::Session session = testing::todoStore(json::array{
        todo(
            "todo:yoga", "Yoga", {{"repeat", "weekly"}, {"duration", 60}},
            {{"time", json::object{{"start", "2026-03-02T07:00:00"},
                                   {"end", "2026-03-02T08:00:00"},
                                   {"allDay", false},
                                   {"source", "vossa"}}},
             {"links", json::object{{"people", json::array{"person:alex"}},
                                    {"place", "place:home"},
                                    {"about", "project:garden"}}},
             {"reminders", json::array{json::object{
                               {"key", "x"}, {"offset", -10}, {"fired", "2026-03-02T06:50:00"}}}}}),
        todo(
            "todo:bills", "Bills", {{"repeat", "monthly"}, {"day", "2026-03-01"}},
            {{"reminders", json::array{json::object{{"key", "r1"}, {"at", "2026-03-01T08:00:00"}}}},
             {"body", json::object{{"folder", "folder:notes-inbox"}}}})});
    json::object result =
        appliedAt(session, "todo.toggle", {{"id", "todo:yoga"}, {"nextId", "todo:yoga2"}});
    EXPECT_EQ(testing::toastOf(result), "Done · Yoga");
    json::value yoga = testing::record(session, "todo:yoga2");
    EXPECT_EQ(yoga.at("slug"), "yoga2");
    EXPECT_EQ(yoga.at("time"), (json::object{{"start", "2026-03-09T07:00:00"},
                                             {"end", "2026-03-09T08:00:00"},
                                             {"allDay", false},
                                             {"source", "vossa"}}));
    EXPECT_EQ(yoga.at("links"), (json::object{{"people", json::array{"person:alex"}},
                                              {"place", "place:home"},
                                              {"about", "project:garden"}}));
    EXPECT_EQ(yoga.at("reminders"), (json::array{json::object{{"key", "r1"}, {"offset", -10}}}));

    // An absolute reminder stays behind; a todo with notes becomes what the next one is about.
    appliedAt(session, "todo.toggle", {{"id", "todo:bills"}, {"nextId", "todo:bills2"}});
    json::value bills = testing::record(session, "todo:bills2");
    EXPECT_FALSE(bills.as_object().contains("reminders"));
    EXPECT_FALSE(bills.as_object().contains("body"));
    EXPECT_EQ(bills.at("links"), (json::object{{"about", "todo:bills"}}));
    EXPECT_EQ(bills.at("task").at("day"), "2026-04-01");
}

TEST(TodoRepeat, CompletingAgainMakesNoSecondOne) {
    for (bool givenId : {true, false}) {
        api::Session session = testing::todoStore(
            json::array{todo("todo:water", "Water", {{"repeat", "daily"}, {"day", "2026-03-04"}})});
        json::object args{{"id", "todo:water"}};
        if (givenId) {
            args["nextId"] = "todo:water2";
        }
        appliedAt(session, "todo.toggle", args);
        appliedAt(session, "todo.toggle", args); // reopens
        EXPECT_EQ(testing::record(session, "todo:water").at("task").at("status"), "todo");
        json::object done = args;
        done["status"] = "done";
        appliedAt(session, "todo.status", done);
        std::vector<std::string> ids = idsTitled(session, "Water");
        EXPECT_EQ(ids.size(), 2u) << givenId;
        if (givenId) {
            EXPECT_NE(std::find(ids.begin(), ids.end(), "todo:water2"), ids.end());
        }
    }
}

TEST(TodoRepeat, UndoingTheCompletionRemovesTheNextOne) {
    api::Session session = testing::todoStore(
        json::array{todo("todo:water", "Water", {{"repeat", "daily"}, {"day", "2026-03-04"}})});
    json::object done = appliedAt(session, "todo.toggle", {{"id", "todo:water"}});
    EXPECT_EQ(idsTitled(session, "Water").size(), 2u);
    appliedAt(session, "undo", {{"txId", done.at("txId")}});
    EXPECT_EQ(idsTitled(session, "Water"), std::vector<std::string>{"todo:water"});
    EXPECT_EQ(testing::record(session, "todo:water").at("task").at("done"), nullptr);
}

} // namespace
} // namespace wenlo::store
