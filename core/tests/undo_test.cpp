// Undo and redo: the field-by-field reversal, the toasts, the journal's limit.
#include "engine/reversal.hpp"
#include "session_helpers.hpp"

namespace wenlo::engine {
namespace {

using testing::applied;
using testing::callCore;
using testing::errorMessage;
using testing::record;
using testing::submit;
using testing::todoFacet;

store::RecordPtr item(json::object fields) {
    json::object value{{"id", "todo:u1"}, {"type", "item"}, {"slug", "u1"}, {"title", "Pay"},
                       {"task", todoFacet()}};
    for (auto& [key, field] : fields) {
        value[key] = field;
    }
    return store::makeRecord(std::move(value));
}

store::Change recordChange(store::RecordPtr before, store::RecordPtr after) {
    store::Change change;
    change.id = "todo:u1";
    change.recBefore = std::move(before);
    change.recAfter = std::move(after);
    return change;
}

// A null current gives a state with no records, which is how the tests model an id that no longer
// exists.
store::StatePtr stateWith(const store::RecordPtr& current) {
    return store::buildState(current ? std::vector<store::RecordPtr>{current}
                                     : std::vector<store::RecordPtr>{},
                             {}, 1);
}

// The time and actor are fixed, so the tests can check the updatedBy that the reversal writes.
Reversal undoAgainst(const store::Change& change, const store::RecordPtr& current) {
    return reverseChanges({change}, *stateWith(current), "2026-10-20T10:00:00", "ravik@mac",
                          Direction::Undo);
}

// Undo works field by field against the current record. A field is restored only while it still
// holds the changed value, and fields outside the change, like the later day, stay as they are.
// Once the title has moved on, the lone changed field is counted in skipped and no change is
// produced.
TEST(Reversal, KeepsFieldsChangedSince) {
    auto before = item({{"title", "Pay"}});
    auto after = item({{"title", "Pay rent"}});
    json::object laterTask = todoFacet();
    laterTask["day"] = "2026-10-21";
    // Renamed, then the day changed: undo brings the title back and keeps the day.
    Reversal kept = undoAgainst(recordChange(before, after), item({{"title", "Pay rent"}, {"task", laterTask}}));
    ASSERT_EQ(kept.changes.size(), 1u);
    EXPECT_EQ(kept.changes[0].recAfter->text("title"), "Pay");
    EXPECT_EQ(kept.changes[0].recAfter->object("task")->at("day"), "2026-10-21");
    EXPECT_EQ(kept.changes[0].recAfter->text("updatedBy"), "ravik@mac");
    EXPECT_EQ(kept.skipped, 0);
    // Renamed again elsewhere: nothing changes, one field skipped.
    Reversal skipped = undoAgainst(recordChange(before, after), item({{"title", "Pay bills"}}));
    EXPECT_TRUE(skipped.changes.empty());
    EXPECT_EQ(skipped.skipped, 1);
}

// Undoing a creation deletes the record whatever was edited since. Undoing a deletion is skipped
// when the id exists again. Otherwise it puts back a record equal to the one deleted.
TEST(Reversal, CreationsAndDeletions) {
    auto created = item({});
    // Undo of a creation deletes the record even after edits.
    Reversal removed = undoAgainst(recordChange(nullptr, created), item({{"title", "Edited"}}));
    ASSERT_EQ(removed.changes.size(), 1u);
    EXPECT_FALSE(removed.changes[0].recAfter);
    // Undo of a deletion after the id was created again: skipped.
    Reversal again = undoAgainst(recordChange(created, nullptr), item({{"title", "New"}}));
    EXPECT_TRUE(again.changes.empty());
    EXPECT_EQ(again.skipped, 1);
    // Undo of a deletion: the record comes back exactly.
    Reversal back = undoAgainst(recordChange(created, nullptr), nullptr);
    ASSERT_EQ(back.changes.size(), 1u);
    EXPECT_EQ(back.changes[0].recAfter, created);
}

// Reminders are reversed per key, not as a whole array. Undoing the addition of r1 keeps r2, which
// was added later. When no reminders remain, the field is dropped rather than left as an empty
// array.
TEST(Reversal, RemindersByKey) {
    json::object r1{{"key", "r1"}, {"at", "2026-10-20T09:00"}};
    json::object r2{{"key", "r2"}, {"at", "2026-10-21T09:00"}};
    auto before = item({});
    auto after = item({{"reminders", json::array{r1}}});
    // Another reminder was added since: undo removes only the first.
    Reversal reversal = undoAgainst(recordChange(before, after), item({{"reminders", json::array{r1, r2}}}));
    ASSERT_EQ(reversal.changes.size(), 1u);
    const json::value* reminders = reversal.changes[0].recAfter->get("reminders");
    ASSERT_TRUE(reminders);
    ASSERT_EQ(reminders->as_array().size(), 1u);
    EXPECT_EQ(reminders->as_array()[0].at("key"), "r2");
    // Removing the last reminder removes the field.
    Reversal empty = undoAgainst(recordChange(before, after), after);
    ASSERT_EQ(empty.changes.size(), 1u);
    EXPECT_FALSE(empty.changes[0].recAfter->get("reminders"));
}

TEST(UndoOps, ToastsJournalAndRedo) {
    api::Session session = testing::openBaseline();
    json::object created = applied(session, "item.create",
                                   json::object{{"id", "todo:j1"}, {"title", "Water plants"},
                                                {"facets", json::object{{"task", todoFacet()}}}});
    json::object renamed = applied(session, "item.rename", json::object{{"id", "todo:j1"}, {"title", "Water"}});
    applied(session, "item.rename", json::object{{"id", "todo:j1"}, {"title", "Water all"}});
    // The undone rename was overwritten by a later one, so its only field is kept and the title
    // stays at the newest value. The toast counts the kept field and offers no further undo.
    json::object undo = applied(session, "undo", json::object{{"txId", renamed.at("txId")}});
    EXPECT_EQ(undo.at("toast").at("text"), "Undone · 1 field changed since; kept");
    EXPECT_EQ(undo.at("toast").at("undo"), false);
    EXPECT_EQ(undo.at("undoable"), false);
    EXPECT_EQ(record(session, "todo:j1").at("title"), "Water all");

    json::object undoCreate = applied(session, "undo", json::object{{"txId", created.at("txId")}});
    EXPECT_EQ(undoCreate.at("toast").at("text"), "Undone: Created Water plants");
    EXPECT_EQ(undoCreate.at("activity").at(0).at("verb"), "undid");
    EXPECT_EQ(undoCreate.at("activity").at(0).at("text"), "Undid Created Water plants");
    EXPECT_TRUE(record(session, "todo:j1").is_null());
    // Redoing the undone creation restores the record with a toast of its own but adds no activity
    // entry, unlike the undo.
    json::object redo = applied(session, "redo", json::object{{"txId", created.at("txId")}});
    EXPECT_EQ(redo.at("toast").at("text"), "Redone: Created Water plants");
    EXPECT_TRUE(redo.at("activity").as_array().empty());
    EXPECT_EQ(record(session, "todo:j1").at("title"), "Water plants");

    EXPECT_EQ(errorMessage(submit(session, "undo", json::object{{"txId", "never-seen-tx"}})),
              "Undo is no longer available");
}

// One creation and 257 renames make 258 results. Keeping the last 256 covers renames 2 to 257
// only, so the first rename's txId has dropped out and its undo is refused.
TEST(UndoOps, JournalKeeps256Results) {
    api::Session session = testing::openBaseline();
    applied(session, "item.create", json::object{{"id", "todo:k1"}, {"title", "t0"},
                                                 {"facets", json::object{{"task", todoFacet()}}}});
    std::string first;
    for (int i = 1; i <= 257; ++i) {
        json::object result = applied(session, "item.rename",
                                      json::object{{"id", "todo:k1"}, {"title", "t" + std::to_string(i)}});
        if (i == 1) {
            first = std::string(result.at("txId").as_string());
        }
    }
    EXPECT_EQ(errorMessage(submit(session, "undo", json::object{{"txId", first}})),
              "Undo is no longer available");
}

TEST(UndoOps, RefusedReversalChangesNothing) {
    api::Session session = testing::openBaseline();
    applied(session, "item.create", json::object{{"id", "todo:r1"}, {"title", "Keep"},
                                                 {"facets", json::object{{"task", todoFacet()}}}});
    json::object added = applied(session, "item.addFacet",
                                 json::object{{"id", "todo:r1"}, {"facet", "body"},
                                              {"value", json::object{{"folder", "folder:notes-inbox"}}}});
    // Removing the task leaves the body as the item's only facet. This is what makes undoing the
    // body addition a reversal the store refuses.
    applied(session, "item.removeFacet", json::object{{"id", "todo:r1"}, {"facet", "task"}});
    // Undoing the added note would leave the item with nothing: refused, nothing changes.
    json::object refused = submit(session, "undo", json::object{{"txId", added.at("txId")}});
    EXPECT_EQ(errorMessage(refused), "todo:r1 needs a body, task, time or reminder; remove it with item.delete");
    EXPECT_TRUE(record(session, "todo:r1").at("body").is_object());
}

}  // namespace
}  // namespace wenlo::engine
