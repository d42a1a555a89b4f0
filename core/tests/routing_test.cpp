// Routing: generic edits rewritten into the operations that own the data.
#include "engine/exec_op.hpp"
#include "engine/op_error.hpp"
#include "session_helpers.hpp"

namespace wenlo::engine {
namespace {

using testing::makePerson;
using testing::makeRecord;

store::StatePtr routingState() {
    json::object task = testing::todoFacet();
    task["day"] = "2026-10-20";
    task["duration"] = 45;
    std::vector<store::RecordPtr> records = {
        store::makeRecord(makeRecord("folder:notes-inbox", "folder", "Vault",
                                     {{"tree", "notes"}, {"parent", nullptr}, {"dir", "inbox"},
                                      {"role", "inbox"}, {"locked", true}})),
        store::makeRecord(makeRecord("todo:d1", "item", "Dated",
                                     {{"task", task}, {"links", json::object{{"project", "project:a"}, {"people", json::array{"person:ana"}}}}})),
        store::makeRecord(makeRecord("todo:u1", "item", "Undated", {{"task", testing::todoFacet()}})),
        store::makeRecord(makeRecord("event:g1", "item", "Standup",
                                     {{"time", json::object{{"start", "2026-10-21T09:00"}, {"end", "2026-10-21T09:30"},
                                                            {"allDay", false}, {"source", "google"}}}})),
        store::makeRecord(makePerson("person:ana", "Ana",
                                     json::object{{"emails", json::array{json::object{{"value", "old@x.si"}}}},
                                                  {"ids", json::array{"person:anka"}}})),
    };
    return store::buildState(records, {}, 1);
}

// Each call builds a fresh state, so no case depends on what another case routed or on the order
// of the table.
std::string route(const std::string& op, const json::object& args) {
    try {
        std::string out;
        for (const auto& step : routeCall(*routingState(), op, args)) {
            // Steps are joined by single spaces with none in front, so two steps read "a{…} b{…}".
            out += (out.empty() ? "" : " ") + step.op + json::serialize(step.args);
        }
        return out.empty() ? "(no steps)" : out;
    } catch (const OpError& error) {
        // Only OpError becomes text; any other exception escapes and fails the test.
        return std::string("error: ") + error.what();
    }
}

TEST(Routing, ItemEditsReachTheirOperations) {
    // One routing case: the generic operation, its arguments and the exact rendering that route
    // must return.
    struct Case {
        const char* op;
        json::object args;
        const char* steps;
    } cases[] = {
        {"prop.set", json::object{{"id", "todo:d1"}, {"key", "text"}, {"value", "Buy"}}, R"(todo.edit{"id":"todo:d1","text":"Buy"})"},
        {"prop.set", json::object{{"id", "todo:d1"}, {"key", "day"}, {"value", "2026-10-22"}},
         R"(todo.plan{"id":"todo:d1","day":"2026-10-22","time":null,"duration":45})"},
        {"prop.set", json::object{{"id", "todo:d1"}, {"key", "day"}, {"value", " "}}, R"(todo.unplan{"id":"todo:d1"})"},
        {"prop.set", json::object{{"id", "todo:d1"}, {"key", "time"}, {"value", "17:00"}},
         R"(todo.plan{"id":"todo:d1","day":"2026-10-20","time":"17:00","duration":45})"},
        {"prop.set", json::object{{"id", "todo:u1"}, {"key", "time"}, {"value", "17:00"}}, "error: Set a day first"},
        {"prop.set", json::object{{"id", "todo:d1"}, {"key", "duration"}, {"value", 30}},
         R"(task.set{"id":"todo:d1","duration":30})"},
        {"prop.set", json::object{{"id", "todo:d1"}, {"key", "event"}, {"value", "event:g1"}},
         R"(link.set{"id":"todo:d1","links":{"about":"event:g1"}})"},
        {"prop.set", json::object{{"id", "todo:u1"}, {"key", "notes"}, {"value", "Bring cake"}},
         R"(item.addFacet{"id":"todo:u1","facet":"body","value":{"folder":"folder:notes-inbox"},"body":"Bring cake"})"},
        {"prop.set", json::object{{"id", "todo:u1"}, {"key", "notes"}, {"value", ""}}, "(no steps)"},
        {"prop.set", json::object{{"id", "event:g1"}, {"key", "title"}, {"value", "X"}},
         "error: Events are read-only. Edit them in Google Calendar."},
        {"prop.set", json::object{{"id", "event:g1"}, {"key", "time"}, {"value", "10:00"}},
         R"(todo.plan{"id":"event:g1","day":"2026-10-21","time":"10:00","duration":30})"},
        {"prop.set", json::object{{"id", "person:anka"}, {"key", "email"}, {"value", " new@x.si "}},
         R"(people.field.set{"id":"person:ana","key":"emails","value":[{"value":"new@x.si"}]})"},
        {"link", json::object{{"from", "todo:d1"}, {"rel", "people"}, {"to", "person:bor"}},
         R"(link.set{"id":"todo:d1","links":{"people":["person:ana","person:bor"]}})"},
        {"unlink", json::object{{"from", "todo:d1"}, {"rel", "people"}},
         R"(link.set{"id":"todo:d1","links":{"people":[]}})"},
        {"link", json::object{{"from", "todo:d1"}, {"rel", "project"}, {"to", "project:b"}},
         "error: A todo has one project, and its context is another one. Change the context instead."},
        {"unlink", json::object{{"from", "todo:d1"}, {"rel", "context"}}, R"(link.set{"id":"todo:d1","context":null})"},
        {"item.rename", json::object{{"id", "person:anka"}, {"title", "X"}}, R"(item.rename{"id":"person:ana","title":"X"})"},
    };
    for (const auto& c : cases) {
        // The operation and its arguments are streamed so that a failure names its case.
        EXPECT_EQ(route(c.op, c.args), c.steps) << c.op << json::serialize(c.args);
    }
}

}  // namespace
}  // namespace wenlo::engine
