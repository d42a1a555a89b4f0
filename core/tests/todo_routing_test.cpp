// Generic edits of todos become todo operations; a todo's people may hold an organisation.
#include "todo_fixtures.hpp"

namespace wenlo::store {
namespace {

using testing::appliedAt;
using testing::refusal;
using testing::submitAt;
using testing::todo;

TEST(TodoRouting, PropertySetsBecomeTodoOperations) {
    api::Session session = testing::todoStore(json::array{
        todo("todo:t", "Mow", {{"day", "2026-03-06"}},
             {{"reminders", json::array{json::object{{"key", "r1"}, {"offset", -60}}}}}),
        todo("todo:u", "Unplanned", {})});
    struct Step {
        const char* key;
        json::value value;
        const char* toast;
        const char* field; // where the value lands, as "place.key"
        json::value stored;
    } steps[] = {
        {"time", "17:00", "Planned Mow · Fri 6. 3. 17:00 · reminder 16:00", "time.start",
         "2026-03-06T17:00:00"},
        {"duration", 45, "Planned Mow · Fri 6. 3. 17:00–17:45 · reminder 16:00", "time.end",
         "2026-03-06T17:45:00"},
        {"repeat", "weekly", "", "task.repeat", "weekly"},
        {"deadline", "2026-03-09", "", "task.deadline", "2026-03-09"},
        {"text", "Mow the lawn", "", "title", "Mow the lawn"},
        {"day", "", "Unplanned Mow the lawn · reminder removed", "time", nullptr},
    };
    for (const auto& step : steps) {
        json::object result = appliedAt(
            session, "prop.set", {{"id", "todo:t"}, {"key", step.key}, {"value", step.value}});
        EXPECT_EQ(testing::toastOf(result), step.toast) << step.key;
        json::value read = testing::record(session, "todo:t");
        std::string field = step.field;
        std::size_t dot = field.find('.');
        const json::value* place = read.as_object().if_contains(field.substr(0, dot));
        const json::value* value = place && dot != std::string::npos
                                       ? place->as_object().if_contains(field.substr(dot + 1))
                                       : place;
        EXPECT_EQ(value ? *value : json::value(nullptr), step.stored) << step.key;
    }
    EXPECT_EQ(refusal(submitAt(session, "prop.set",
                               {{"id", "todo:u"}, {"key", "time"}, {"value", "10:00"}})),
              "invalid Set a day first @time");
}

TEST(TodoRouting, PeopleKeepAnOrganisation) {
    api::Session session = testing::todoStore();
    appliedAt(session, "todo.add", {{"id", "todo:t"}, {"text", "Invoice @acme"}});
    appliedAt(session, "link", {{"from", "todo:t"}, {"rel", "people"}, {"to", "person:alex"}});
    EXPECT_EQ(testing::record(session, "todo:t").at("links").at("people"),
              (json::array{"org:acme", "person:alex"}));
    EXPECT_EQ(refusal(submitAt(session, "link",
                               {{"from", "todo:t"}, {"rel", "people"}, {"to", "place:home"}})),
              "invalid That can't be the people @people");
}

} // namespace
} // namespace wenlo::store
