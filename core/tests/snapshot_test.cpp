// The store snapshot: baseline, validation, loading (current and legacy), the root rule.
#include "session_helpers.hpp"
#include "store/snapshot.hpp"

namespace wenlo::store {
namespace {

using testing::callCore;

// Serializes the baseline snapshot and parses the text back, so each case below can change its own
// fresh copy of the JSON without touching the others; the text must parse.
json::value baselineValue() { return parseJson(snapshotText(baselineSnapshot())).value(); }

// Keeps, in snapshot order, each record of type folder whose tree is notes; the vector is empty
// when there are none.
std::vector<RecordPtr> notesFolders(const Snapshot& snapshot) {
    std::vector<RecordPtr> folders;
    for (const auto& rec : snapshot.recs) {
        if (rec->type() == "folder" && rec->text("tree") == "notes") {
            folders.push_back(rec);
        }
    }
    return folders;
}

// Besides the single inbox folder, serializing, reloading under journal and serializing again must
// give the same text, so loading may not reorder fields or change any value of the baseline.
TEST(Baseline, HasOneNotesFolderTheVaultAndReloadsUnchanged) {
    Snapshot baseline = baselineSnapshot();
    auto folders = notesFolders(baseline);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0]->text("role"), "inbox");
    EXPECT_EQ(folders[0]->text("title"), "Vault");
    EXPECT_EQ(baseline.recs.size(), 9u);  // the vault, six wiki folders, the owner, the settings
    std::string text = snapshotText(baseline);
    EXPECT_EQ(snapshotText(loadSnapshot(parseJson(text).value(), "journal")), text);
}

// With the legacy flag the baseline has eight notes folders: folder:notes-inbox keeps the title
// Vault, and every other one has it as parent.
TEST(Baseline, LegacyFoldersAreRootedUnderTheVault) {
    Snapshot legacy = baselineSnapshot(true);
    auto folders = notesFolders(legacy);
    EXPECT_EQ(folders.size(), 8u);
    for (const auto& folder : folders) {
        if (folder->id() == "folder:notes-inbox") {
            EXPECT_EQ(folder->text("title"), "Vault");
            continue;
        }
        EXPECT_EQ(folder->text("parent"), "folder:notes-inbox") << folder->id();
        if (folder->id() == "folder:notes-daily") {
            // The daily folder has no role at all, while locked is present and false; the test
            // dereferences it, so it relies on locked being set.
            EXPECT_FALSE(folder->get("role"));
            EXPECT_FALSE(folder->get("locked")->as_bool());
        }
    }
}

// Each case starts from a fresh baseline copy, breaks one thing, and validateSnapshot must throw
// engine::OpError with exactly that message. A case that does not throw is reported by name; any
// other exception type escapes the loop and fails the test.
TEST(SnapshotValidation, RefusesBrokenSnapshotsWithTheirMessage) {
    struct Case {
        const char* name;
        std::function<void(json::object&)> breakIt;
        const char* message;
    } cases[] = {
        {"version", [](json::object& s) { s["version"] = 3; }, "Invalid Vossa vault"},
        {"schema", [](json::object& s) { s["meta"].as_object()["schemaVersion"] = 3; },
         "Invalid Vossa vault"},
        {"prefs", [](json::object& s) { s["prefs"] = json::array(); }, "Invalid Vossa vault"},
        {"duplicate id",
         [](json::object& s) {
             // Appending a copy of the first record gives two records with the same id.
             auto& recs = s["recs"].as_array();
             recs.push_back(recs[0]);
         },
         "Invalid record"},
        {"body of a missing record",
         [](json::object& s) { s["bodies"].as_array().push_back(json::array{"note:gone", "x"}); },
         "Invalid body"},
        {"body too long",
         [](json::object& s) {
             // A 500001-character body on an existing record is refused with the same message as a
             // body whose record is missing.
             s["bodies"].as_array().push_back(json::array{"person:me", std::string(500001, 'x')});
         },
         "Invalid body"},
        {"unknown type",
         [](json::object& s) { s["recs"].as_array()[0].as_object()["type"] = "gadget"; },
         "Invalid record: unknown type gadget"},
        {"task done rule",
         [](json::object& s) {
             // A task with status done but a null done field breaks the rule that the message
             // names.
             s["recs"].as_array().push_back(json::object{
                 {"id", "todo:x1"}, {"type", "item"}, {"slug", "x1"}, {"title", "Call"},
                 {"aliases", json::array()}, {"archived", nullptr},
                 {"created", "2026-10-19T00:00:00"}, {"updated", "2026-10-19T00:00:00"},
                 {"createdBy", "manual"}, {"updatedBy", "manual"},
                 {"task", json::object{{"status", "done"}, {"done", nullptr}}}});
         },
         "Invalid record: task.status: status done must match done"},
        {"folder order",
         [](json::object& s) {
             // The same id listed twice in the first record's keldaOrder is refused.
             s["recs"].as_array()[0].as_object()["keldaOrder"] = json::array{"note:a", "note:a"};
         },
         "Invalid folder order"},
    };
    for (const auto& c : cases) {
        json::value data = baselineValue();
        c.breakIt(data.as_object());
        try {
            validateSnapshot(data, "journal");
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const engine::OpError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.name;
        }
    }
}

// Loading keeps a field it does not know and writes it back out, while the recent list with 101
// entries is dropped entirely rather than cut short; other preferences, such as notes.rail,
// survive.
TEST(SnapshotLoading, KeepsUnknownFieldsAndDropsBadPreferences) {
    json::value data = baselineValue();
    auto& root = data.as_object();
    root["recs"].as_array()[0].as_object()["futureField"] = json::object{{"kept", true}};
    json::array recent;
    for (int i = 0; i < 101; ++i) {
        recent.emplace_back("note:" + std::to_string(i));
    }
    root["prefs"] = json::object{{"recent", recent}, {"notes.rail", "open"}};
    Snapshot loaded = loadSnapshot(data, "journal");
    EXPECT_TRUE(loaded.recs[0]->get("futureField"));
    EXPECT_FALSE(loaded.prefs.contains("recent"));
    EXPECT_EQ(loaded.prefs.at("notes.rail"), "open");
    std::string text = snapshotText(loaded);
    // The search is on compact text, so this depends on snapshotText writing no spaces.
    EXPECT_NE(text.find("\"futureField\":{\"kept\":true}"), std::string::npos);
}

// Notes in the legacy items form, loaded as notes, become item: records. Their slug comes from the
// title and the old id, as with zan-duro-a1, and falls back to item-a2 when the title gives
// nothing. The body carries the folder.
TEST(SnapshotLoading, LegacyNotesGetItemsBodiesAndImportFolders) {
    auto data = parseJson(R"({"items":[
        {"id":"a1","title":"Žan & Đuro","updated":1760832000000,"body":"Hello","folder":""},
        {"id":"a2","title":"?!","updated":1760832000000,"body":"Idea","folder":"Ideas"},
        {"id":"a3","title":"Trip","updated":1760832000000,"body":"Go","folder":"Travel"},
        {"id":"a4","title":"Back","updated":1760832000000,"body":"Home","folder":"Travel"}]})");
    Snapshot loaded = loadSnapshot(*data, "notes");
    StatePtr state = stateOf(loaded);
    RecordPtr first = state->record("item:a1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text("slug"), "zan-duro-a1");
    EXPECT_EQ(first->text("created"), "2025-10-19T02:00:00");  // Ljubljana summer time
    // An empty folder name lands in notes-inbox.
    EXPECT_EQ(first->object("body")->at("folder"), "folder:notes-inbox");
    EXPECT_EQ(state->bodyText("item:a1"), "Hello");
    EXPECT_EQ(state->record("item:a2")->text("slug"), "item-a2");
    EXPECT_EQ(state->record("item:a2")->object("body")->at("folder"), "folder:notes-ideas");
    // Both Travel notes must point to the same folder, whose record is titled Travel.
    auto travel = state->record("item:a3")->object("body")->at("folder");
    EXPECT_EQ(travel, state->record("item:a4")->object("body")->at("folder"));
    EXPECT_EQ(state->record(std::string(travel.as_string()))->text("title"), "Travel");
}

TEST(SnapshotLoading, LegacyTodosAndEvents) {
    auto data = parseJson(R"({"items":[
        {"id":"t1","title":"Pay","updated":1760832000000,"done":true,"date":"2025-10-20","body":""},
        {"id":"e1","title":"Meet","updated":1760832000000,"date":"2025-10-20T09:30","end":"2025-10-20T10:00","body":"Room 2"}]})");
    StatePtr todos = stateOf(loadSnapshot(*data, "todo"));
    const json::object* task = todos->record("item:t1")->object("task");
    EXPECT_EQ(task->at("status"), "done");
    EXPECT_EQ(task->at("day"), "2025-10-20");
    EXPECT_FALSE(todos->record("item:t1")->get("body"));
    StatePtr events = stateOf(loadSnapshot(*data, "calendar"));
    const json::object* time = events->record("item:e1")->object("time");
    EXPECT_EQ(time->at("start"), "2025-10-20T09:30:00");
    EXPECT_EQ(time->at("source"), "vossa");
    EXPECT_EQ(time->at("description"), "Room 2");
}

// The legacy flag is false for a current snapshot, true for a version 1 item list, and false when
// no snapshot is given.
TEST(SnapshotLoading, OpenSaysWhetherTheDataWasLegacy) {
    struct Case {
        const char* name;
        std::string args;
        bool legacy;
    };
    const Case cases[] = {
        {"current", R"({"snapshot":)" + json::serialize(baselineValue()) + "}", false},
        {"legacy", R"({"snapshot":{"version":1,"items":[{"id":"a1","title":"Milk","updated":1760832000000}]}})", true},
        {"baseline", "{}", false},
    };
    for (const auto& c : cases) {
        api::Session session;
        json::value answer = testing::callCore(session, "open", c.args);
        EXPECT_EQ(answer.at("legacy"), c.legacy) << c.name;
    }
    // Asked for current data only, legacy data is left unopened and the live store kept.
    api::Session session = testing::openBaseline();
    // A record created first makes it visible below whether the live store survived the refused
    // open.
    testing::applied(session, "item.create", json::object{{"id", "todo:kept"}, {"title", "Kept"}, {"facets", json::object{{"task", testing::todoFacet()}}}});
    json::value answer = testing::callCore(
        session, "open", R"({"currentOnly":true,"snapshot":{"version":1,"items":[]}})");
    // The whole answer must match, so a current-only open of legacy data reports nothing beyond
    // these two fields.
    EXPECT_EQ(answer, json::parse(R"({"legacy":true,"opened":false})"));
    EXPECT_FALSE(testing::record(session, "todo:kept").is_null());
}

// Each bad call must come back as an error object with a message: an unknown method, unparseable
// or non-object arguments, an unknown op, non-object op arguments, or a snapshot that is a number.
TEST(EntryPoint, MalformedInputIsAnsweredNeverCrashes) {
    api::Session session = testing::openBaseline();
    struct Case {
        const char* method;
        const char* args;
        const char* message;
    } cases[] = {
        {"nope", "{}", "Unknown method nope"},
        {"slugify", "{not json", "The arguments are not valid JSON"},
        {"slugify", "[1]", "The arguments must be an object"},
        {"submit", R"({"call":{"op":"no.such"}})", "Unknown op no.such"},
        {"submit", R"({"call":{"op":"item.rename","args":"x"}})", "Op arguments must be an object"},
        {"validateSnapshot", R"({"snapshot":5})", "Invalid Vossa vault"},
    };
    for (const auto& c : cases) {
        json::value answer = callCore(session, c.method, c.args);
        // The assert stops the test here, because the at lookups below would throw on an answer
        // that is not an object.
        ASSERT_TRUE(answer.is_object()) << c.method;
        EXPECT_EQ(answer.as_object().at("error").at("message"), c.message) << c.method << c.args;
    }
}

// A session that was never opened answers locked, even for a submit whose op has no arguments at
// all.
TEST(EntryPoint, ClosedSessionIsLocked) {
    api::Session session;
    json::value answer = callCore(session, "submit", R"({"call":{"op":"item.rename"}})");
    EXPECT_EQ(answer.at("error").at("code"), "locked");
    EXPECT_EQ(answer.at("error").at("message"), "Vault is locked");
}

}  // namespace
}  // namespace wenlo::store
