// What the todo screens read is kept from one store state to the next: after every edit it must
// be what a store opened afresh on the same records answers.
#include "todo_fixtures.hpp"

namespace wenlo::store {
namespace {

using testing::appliedAt;
using testing::callCore;
using testing::todo;

// The hand-ordered views and the top key, as this session answers them and as a session opened
// on its snapshot does.
void expectSameAsReopened(api::Session& session, const std::string& step) {
    // A second session opened on this session's snapshot rebuilds everything from the same
    // records. Any view this session keeps up to date edit by edit must therefore equal the one
    // computed from scratch.
    api::Session reopened;
    reopened.open(callCore(session, "snapshot"), "journal");
    EXPECT_EQ(callCore(session, "todos.views"), callCore(reopened, "todos.views")) << step;
    EXPECT_EQ(callCore(session, "todos.topRank"), callCore(reopened, "todos.topRank")) << step;
}

TEST(TodosAfterEdits, ViewsAndTopKeyFollowEachEdit) {
    api::Session session = testing::todoStore(json::array{
        todo("todo:rent", "Pay rent",
             {{"repeat", "weekly"}, {"rank", "a7"}, {"day", "2026-03-04"}}),
        todo("todo:call", "Call", {{"rank", "a3"}}), todo("todo:plain", "Unranked", {})});
    expectSameAsReopened(session, "opened");
    struct Step {
        const char* op;
        json::object args;
    } steps[] = {
        {"todo.add", {{"id", "todo:new"}, {"text", "Ask @alex #home fri 17:00 remind 1h"}}},
        {"todo.add", {{"id", "todo:newer"}, {"text", "Water plants"}}},
        {"todo.move", {{"id", "todo:plain"}, {"rank", "a0"}}},
        {"item.rename", {{"id", "todo:call"}, {"title", "Call the bank"}}},
        {"todo.toggle", {{"id", "todo:rent"}, {"nextId", "todo:rent-next"}}},
        {"todo.plan", {{"id", "todo:call"}, {"day", "2026-03-06"}, {"time", "09:00"}}},
        {"delete", {{"id", "todo:newer"}}},
        {"todo.toggle", {{"id", "todo:rent"}}},
    };
    for (const auto& step : steps) {
        appliedAt(session, step.op, step.args);
        expectSameAsReopened(session, std::string(step.op) + " " + json::serialize(step.args));
    }
}

// Phrases resolve @ handles and # tags against the keys records have at the moment of the add.
// After key.change, the new keys reach the same person and project. The old keys no longer
// resolve, which leaves people empty and no context.
TEST(TodosAfterEdits, PhrasesReadHandlesAndTagsAsTheyAreNow) {
    api::Session session = testing::todoStore();
    auto linksOf = [&](const char* id) {
        return callCore(session, "todos.view", json::object{{"id", id}});
    };
    appliedAt(session, "todo.add", {{"id", "todo:one"}, {"text", "Ask @alex #garden"}});
    EXPECT_EQ(linksOf("todo:one").at("people"), (json::array{"person:alex"}));
    EXPECT_EQ(linksOf("todo:one").at("context"), "project:garden");

    appliedAt(session, "key.change", {{"id", "person:alex"}, {"key", "sasha"}});
    appliedAt(session, "key.change", {{"id", "project:garden"}, {"key", "yard"}});
    appliedAt(session, "todo.add", {{"id", "todo:two"}, {"text", "Ask @sasha #yard"}});
    EXPECT_EQ(linksOf("todo:two").at("people"), (json::array{"person:alex"}));
    EXPECT_EQ(linksOf("todo:two").at("context"), "project:garden");
    appliedAt(session, "todo.add", {{"id", "todo:three"}, {"text", "Ask @alex #garden"}});
    EXPECT_EQ(linksOf("todo:three").at("people"), json::array());
    EXPECT_FALSE(linksOf("todo:three").as_object().contains("context"));
}

} // namespace
} // namespace wenlo::store
