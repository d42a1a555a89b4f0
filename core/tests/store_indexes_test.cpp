// The store's indexes of a state made from another by a few changes: they answer as the indexes of
// the same records loaded afresh, whether or not the earlier states were asked first.
#include "tree_fixtures.hpp"

#include "store/names.hpp"
#include "store/store_state.hpp"

#include <algorithm>

namespace wenlo::store {
namespace {

using testing::folder;
using testing::note;
using testing::topic;
using testing::withFields;

// A change of one record: the earlier state's record becomes `after` (nullopt: deleted).
Change changeOf(const StoreState& state, const std::string& id, std::optional<json::object> after) {
    Change change;
    change.id = id;
    change.recBefore = state.record(id);
    change.recAfter = after ? makeRecord(std::move(*after)) : nullptr;
    return change;
}

std::vector<std::string> idsOf(const std::vector<RecordPtr>& records) {
    std::vector<std::string> ids;
    for (const auto& record : records) {
        ids.push_back(record->id());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Every answer of the indexes for the keys that the records of both states use.
std::vector<std::string> answers(const StoreState& state, const std::vector<RecordPtr>& records) {
    std::vector<std::string> out;
    auto add = [&](const std::string& index, const std::string& key, const std::vector<RecordPtr>& found) {
        std::string line = index + " " + key + ":";
        for (const auto& id : idsOf(found)) {
            line += " " + id;
        }
        out.push_back(line);
    };
    for (const auto& record : records) {
        add("type", record->type(), state.ofType(record->type()));
        add("children", record->id(), state.childrenOf(record->id()));
        add("slug", std::string(record->text("slug")), state.withSlug(std::string(record->text("slug"))));
        add("slug", record->noteSlug(), state.withSlug(record->noteSlug()));
        add("title", record->normalTitle(), state.pagesTitled(record->normalTitle()));
    }
    add("children", "", state.childrenOf(""));
    return out;
}

std::vector<RecordPtr> recordsOf(const StoreState& state) {
    std::vector<RecordPtr> records;
    state.recs.forEach([&](const std::string&, const RecordPtr& record) { records.push_back(record); });
    return records;
}

TEST(StoreIndexes, StatesMadeByChangesAnswerAsIfLoaded) {
    std::vector<RecordPtr> loaded;
    for (auto value : {folder("folder:a", "Alpha", "notes", nullptr),
                       folder("folder:b", "Beta", "notes", "folder:a"),
                       note("note:1", "Plans", "folder:a", "2026-10-19T08:00:00"),
                       note("note:2", "Trips", "folder:b", "2026-10-19T09:00:00"),
                       note("note:3", "Plans", "folder:b", "2026-10-19T10:00:00"),
                       topic("topic:tea", "Tea")}) {
        loaded.push_back(makeRecord(value));
    }
    // Each step changes the state made by the one before; only the states of steps that
    // `compare` are asked, so the others pass their changes on to the next.
    struct Step {
        bool compare;
        std::vector<std::pair<std::string, std::optional<json::object>>> changes;
    } steps[] = {
        {true, {{"note:1", note("note:1", "Ideas", "folder:b", "2026-10-20T08:00:00")}}},
        {false, {{"note:4", note("note:4", "Plans", "folder:a", "2026-10-20T09:00:00")},
                 {"note:2", std::nullopt}}},
        {false, {{"folder:b", folder("folder:b", "Beta", "notes", nullptr)},
                 {"note:3", withFields(note("note:3", "Tea", "folder:a", "2026-10-20T10:00:00"),
                                       {{"body", json::object{{"folder", "folder:a"}, {"slug", "tea"}}}})}}},
        {true, {{"topic:tea", topic("topic:tea", "Green tea", {{"slug", "green-tea"}})},
                {"note:4", std::nullopt},
                {"note:4", note("note:4", "Back", "folder:b", "2026-10-21T08:00:00")}}},
    };
    StatePtr state = buildState(loaded, {}, 1);
    answers(*state, loaded);
    for (const auto& step : steps) {
        std::vector<Change> changes;
        StatePtr working = state;
        for (const auto& [id, after] : step.changes) {
            changes.push_back(changeOf(*working, id, after));
            working = applyChanges(*working, {changes.back()});
        }
        StatePtr next = applyChanges(*state, changes);
        std::vector<RecordPtr> records = recordsOf(*next);
        std::vector<RecordPtr> both = records;
        both.insert(both.end(), loaded.begin(), loaded.end());
        if (step.compare) {
            StatePtr fresh = buildState(records, {}, next->rev);
            EXPECT_EQ(answers(*next, both), answers(*fresh, both));
        }
        state = next;
        loaded = records;
    }
}

}  // namespace
}  // namespace wenlo::store
