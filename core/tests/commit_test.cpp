// The commit's pure half: batches, meta, activity coalescing, notebook operations, revisions,
// and prepare/accept/discard.
#include "engine/commit.hpp"
#include "session_helpers.hpp"

namespace wenlo::engine {
namespace {

using testing::applied;
using testing::callCore;
using testing::errorMessage;
using testing::submit;

// Reads the session's snapshot text back through the parser and returns its meta object; value()
// throws if the text does not parse.
json::object meta(api::Session& session) {
    return store::parseJson(store::snapshotText(session.snapshot())).value().at("meta").as_object();
}

// Only verb, time and text vary while subject, tx and actor stay fixed, so whether two entries
// merge depends on those three.
json::object activity(const char* verb, const char* at, const char* text = "Changed x") {
    return json::object{{"verb", verb}, {"subject", "person:me"}, {"text", text},
                        {"tx", "t"},    {"at", at},               {"actor", "ravik@mac"}};
}

// Trace: 10:00:00 and 10:04:59 merge into one entry with the later time; 10:10:00, more than five
// minutes on, starts a second, the "Changed y" text a third, and the two "created" entries stay
// apart, giving 5. The 5100 further entries then leave the log at its cap of 5000.
TEST(Activity, CoalescesEditsWithinFiveMinutesAndKeeps5000) {
    std::vector<store::PiecePtr> log;
    appendActivity(log, {activity("edited", "2026-10-20T10:00:00")});
    appendActivity(log, {activity("edited", "2026-10-20T10:04:59")});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]->value().at("at"), "2026-10-20T10:04:59");
    appendActivity(log, {activity("edited", "2026-10-20T10:10:00")});
    appendActivity(log, {activity("edited", "2026-10-20T10:10:01", "Changed y")});
    appendActivity(log, {activity("created", "2026-10-20T10:10:02")});
    appendActivity(log, {activity("created", "2026-10-20T10:10:03")});
    EXPECT_EQ(log.size(), 5u);
    std::vector<json::object> many(5100, activity("created", "2026-10-20T11:00:00"));
    appendActivity(log, many);
    EXPECT_EQ(log.size(), 5000u);
}

TEST(Commit, NoChangeNoCommitAndNotebookWrites) {
    api::Session session = testing::openBaseline();
    applied(session, "item.create", json::object{{"id", "todo:c1"}, {"title", "A"},
                                                 {"facets", json::object{{"task", testing::todoFacet()}}}});
    EXPECT_EQ(meta(session).at("rev"), 1);
    EXPECT_EQ(meta(session).at("writes"), 1);
    // Renaming to the unchanged title commits nothing, so rev and writes stay put.
    applied(session, "item.rename", json::object{{"id", "todo:c1"}, {"title", "A"}});
    EXPECT_EQ(meta(session).at("rev"), 1);
    EXPECT_EQ(meta(session).at("writes"), 1);
    json::object view{{"id", "v1"}, {"name", "Open"}, {"query", "is:open"}, {"folder", ""},
                      {"pinned", false}, {"sort", "updated"}};
    // A saved-view write raises writes to 2 but not rev, and it shows in the snapshot's notebook
    // section.
    applied(session, "kelda.view.put", json::object{{"view", view}});
    EXPECT_EQ(meta(session).at("rev"), 1);
    EXPECT_EQ(meta(session).at("writes"), 2);
    json::value snapshot = callCore(session, "snapshot");
    EXPECT_EQ(snapshot.at("notebook").at("views").at(0).at("name"), "Open");
    // A name made only of a blank is refused.
    view["name"] = " ";
    EXPECT_EQ(errorMessage(submit(session, "kelda.view.put", json::object{{"view", view}})), "Invalid saved view");
}

TEST(Commit, AttachmentsBelongToTheirNote) {
    api::Session session = testing::openBaseline();
    for (const char* id : {"note:p1", "note:p2"}) {
        applied(session, "item.create",
                json::object{{"id", id}, {"title", id},
                             {"facets", json::object{{"body", json::object{{"folder", "folder:notes-inbox"}}}}}});
    }
    // The data is four base64 characters without padding, which matches size 3.
    json::object asset{{"id", "a1"}, {"note", "note:p1"}, {"name", "x.txt"}, {"mime", "text/plain"},
                       {"added", "2026-10-20T10:00:00"}, {"size", 3}, {"data", "YWJj"}};
    applied(session, "kelda.asset.put", json::object{{"id", "note:p1"}, {"asset", asset}});
    // The same asset moved to another note is refused, removal through the wrong note cannot find
    // it, a size that disagrees with the data is refused, and an unknown note answers "Note not
    // found".
    json::object moved = asset;
    moved["note"] = "note:p2";
    EXPECT_EQ(errorMessage(submit(session, "kelda.asset.put", json::object{{"id", "note:p2"}, {"asset", moved}})),
              "Attachment belongs to another note");
    EXPECT_EQ(errorMessage(submit(session, "kelda.asset.remove", json::object{{"id", "note:p2"}, {"assetId", "a1"}})),
              "Attachment not found");
    json::object wrongSize = asset;
    wrongSize["size"] = 4;
    EXPECT_EQ(errorMessage(submit(session, "kelda.asset.put", json::object{{"id", "note:p1"}, {"asset", wrongSize}})),
              "Invalid attachment (maximum 8 MiB per file)");
    EXPECT_EQ(errorMessage(submit(session, "kelda.asset.put", json::object{{"id", "note:none"}, {"asset", asset}})),
              "Note not found");
}

TEST(Commit, AttachmentDataIsBase64OfItsSize) {
    api::Session session = testing::openBaseline();
    applied(session, "item.create",
            json::object{{"id", "note:p1"}, {"title", "P"},
                         {"facets", json::object{{"body", json::object{{"folder", "folder:notes-inbox"}}}}}});
    // Four characters without padding stand for 3 bytes, one "=" for 2 and "==" for 1; missing
    // padding, three "=", padding in the middle, a character outside the alphabet, and correct
    // data with the wrong size are all refused.
    const struct {
        const char* data;
        int size;
        bool valid;
    } cases[] = {
        {"YWJj", 3, true},  {"YWI=", 2, true},   {"YQ==", 1, true},  {"YWI", 2, false},
        {"Y===", 1, false}, {"YW=j", 3, false},  {"YW!j", 3, false}, {"YWJj", 2, false},
    };
    for (const auto& c : cases) {
        json::object asset{{"id", "a1"}, {"note", "note:p1"}, {"name", "x.bin"},
                           {"mime", "application/octet-stream"}, {"added", "2026-10-20T10:00:00"},
                           {"size", c.size}, {"data", c.data}};
        json::object outcome =
            submit(session, "kelda.asset.put", json::object{{"id", "note:p1"}, {"asset", asset}});
        EXPECT_EQ(outcome.at("status") == "applied", c.valid) << c.data << " " << c.size;
    }
}

TEST(Commit, PrepareDiscardAndAccept) {
    api::Session session = testing::openBaseline();
    json::object call{{"op", "item.create"},
                      {"args", json::object{{"id", "todo:q1"}, {"title", "Later"},
                                            {"facets", json::object{{"task", testing::todoFacet()}}}}}};
    // prepare answers the snapshot text the change would produce without applying it, so after
    // discard the record is absent.
    json::value prepared = callCore(session, "prepare", json::object{{"call", call}});
    std::string text(prepared.at("snapshotText").as_string());
    EXPECT_NE(text.find("todo:q1"), std::string::npos);
    EXPECT_TRUE(store::parseJson(text).has_value());
    callCore(session, "discard");
    EXPECT_TRUE(testing::record(session, "todo:q1").is_null());
    callCore(session, "prepare", json::object{{"call", call}});
    // prepare followed by accept applies the change, and the one new record brings the count of
    // recs to 10.
    callCore(session, "accept");
    EXPECT_EQ(testing::record(session, "todo:q1").at("title"), "Later");
    EXPECT_EQ(callCore(session, "snapshot").as_object().at("recs").as_array().size(), 10u);
}

// Saving in the background: changes accepted while a held text is being stored survive its
// success; a failure returns the store to what was last stored, and their undo entries go too.
TEST(Commit, HoldStoredAndRestore) {
    api::Session session = testing::openBaseline();
    auto create = [&](const std::string& id) {
        json::object call{{"op", "item.create"},
                          {"args", json::object{{"id", id}, {"title", id},
                                                {"facets", json::object{{"task", testing::todoFacet()}}}}}};
        // With both text options false, the answer is checked only for `committed` and for the
        // txId that undo uses later.
        json::value prepared = callCore(session, "prepare", json::object{{"call", call}, {"text", false}, {"inlineText", false}});
        EXPECT_EQ(prepared.at("committed"), true);
        callCore(session, "accept");
        return std::string(prepared.at("result").at("txId").as_string());
    };
    auto exists = [&](const std::string& id) { return !testing::record(session, id).is_null(); };

    create("todo:h1");
    std::string held(callCore(session, "hold").at("snapshotText").as_string());
    EXPECT_NE(held.find("todo:h1"), std::string::npos);
    std::string second = create("todo:h2");  // accepted while the held text is being stored
    // stored makes the held text, which has h1 but not h2, the restore point.
    callCore(session, "stored");
    create("todo:h3");
    // A second text, with h2 and h3, is held, and restore then drops everything since the last
    // stored point, keeping only h1.
    callCore(session, "hold");
    callCore(session, "restore");  // storing the second text failed

    EXPECT_TRUE(exists("todo:h1"));
    EXPECT_FALSE(exists("todo:h2"));
    EXPECT_FALSE(exists("todo:h3"));
    // Undoing h2's transaction fails with the same message as a transaction that never existed, so
    // its undo entry went with the restore.
    EXPECT_EQ(testing::errorMessage(testing::submit(session, "undo", json::object{{"txId", second}})),
              testing::errorMessage(testing::submit(session, "undo", json::object{{"txId", "tx-never"}})));
    // After restore nothing is held, so stored is refused.
    EXPECT_EQ(callCore(session, "stored").at("error").at("message"), "Nothing is held for storing");

    // The restore point stays what was last stored.
    create("todo:h4");
    // No hold precedes this restore, and h4 is dropped all the same.
    callCore(session, "restore");
    EXPECT_FALSE(exists("todo:h4"));
    EXPECT_TRUE(exists("todo:h1"));
}

TEST(Commit, PreferencesAndMetaAreStoredWithTheNextSave) {
    api::Session session = testing::openBaseline();
    // storeInfo reflects both changes at once, before any save.
    callCore(session, "setPrefs", json::object{{"prefs", json::object{{"theme", "dark"}}}});
    callCore(session, "setMeta", json::object{{"fields", json::object{{"device", "desk"}}}});
    json::value info = callCore(session, "storeInfo");
    EXPECT_EQ(info.at("prefs"), (json::object{{"theme", "dark"}}));
    EXPECT_EQ(info.at("meta").at("device"), "desk");
    std::string held(callCore(session, "hold").at("snapshotText").as_string());
    // The held text carries the prefs as a compact JSON member.
    EXPECT_NE(held.find(R"("prefs":{"theme":"dark"})"), std::string::npos);
    callCore(session, "stored");

    callCore(session, "setPrefs", json::object{{"prefs", json::object{{"theme", "light"}}}});
    callCore(session, "hold");
    // Restore also brings the prefs back to the stored "dark", not only the records.
    callCore(session, "restore");
    EXPECT_EQ(callCore(session, "storeInfo").at("prefs"), (json::object{{"theme", "dark"}}));

    // A meta change to schemaVersion is refused, and the version 4 already there is kept.
    json::value refused = callCore(session, "setMeta", json::object{{"fields", json::object{{"schemaVersion", 5}}}});
    EXPECT_EQ(refused.at("error").at("message"), "Invalid Vossa vault");
    EXPECT_EQ(callCore(session, "storeInfo").at("meta").at("schemaVersion"), 4);
}

TEST(Commit, RefusedCommitKeepsTheStore) {
    api::Session session = testing::openBaseline();
    // A body of 400001 characters, one over the limit the message names, is refused.
    json::object refused = submit(session, "product.record.create",
                                  json::object{{"id", "note:big"}, {"title", "Big"},
                                               {"body", std::string(400001, 'x')},
                                               {"details", json::object{{"date", "2026-10-20"}, {"mood", "Calm"}, {"tags", ""}}}});
    EXPECT_EQ(errorMessage(refused), "Text must be at most 400,000 characters");
    EXPECT_TRUE(testing::record(session, "note:big").is_null());
    // writes stays 0, so the refused commit left no write behind.
    EXPECT_EQ(meta(session).at("writes"), 0);
}

}  // namespace
}  // namespace wenlo::engine

namespace wenlo::engine {
namespace {

// Submits body.set for note:h1 at an explicit time, so the test, not the clock, decides the
// revision timing.
json::object bodySet(api::Session& session, const std::string& text, const std::string& at) {
    json::object call{{"op", "body.set"},
                      {"args", json::object{{"id", "note:h1"}, {"body", text}}},
                      {"at", at}};
    return testing::callCore(session, "submit", json::object{{"call", call}}).as_object();
}

// Counts the revisions in the notebook's history; a snapshot without a notebook section counts 0.
std::size_t revisions(api::Session& session) {
    json::value snapshot = testing::callCore(session, "snapshot");
    const json::value* notebook = snapshot.as_object().if_contains("notebook");
    return notebook ? notebook->at("history").as_array().size() : 0;
}

TEST(Commit, RevisionsOfNoteTexts) {
    api::Session session = testing::openBaseline();
    json::object create{{"op", "item.create"},
                        {"args", json::object{{"id", "note:h1"}, {"title", "Diary"}, {"body", "v1"},
                                              {"facets", json::object{{"body", json::object{{"folder", "folder:notes-inbox"}}}}}}},
                        {"at", "2026-10-20T10:00:00"}};
    testing::callCore(session, "submit", json::object{{"call", create}});
    // Creating the note with body v1 makes no revision; replacing it with v2 at 10:01 stores v1 as
    // the first.
    ASSERT_EQ(bodySet(session, "v2", "2026-10-20T10:01:00").at("status"), "applied");
    EXPECT_EQ(revisions(session), 1u);  // the earlier text "v1"
    ASSERT_EQ(bodySet(session, "v3", "2026-10-20T10:02:00").at("status"), "applied");
    EXPECT_EQ(revisions(session), 1u);  // within five minutes of the last revision
    // v1 at 10:03 is within five minutes of the 10:01 revision but still adds one.
    ASSERT_EQ(bodySet(session, "v1", "2026-10-20T10:03:00").at("status"), "applied");
    EXPECT_EQ(revisions(session), 2u);  // restores the text of a revision
    ASSERT_EQ(bodySet(session, "v4", "2026-10-20T10:09:00").at("status"), "applied");
    EXPECT_EQ(revisions(session), 3u);  // more than five minutes later
    // The third revision holds the text that v4 replaced, "v1", stamped with the time of that
    // edit, 10:09.
    json::value last = testing::callCore(session, "snapshot").at("notebook").at("history").at(2);
    EXPECT_EQ(last.at("body"), "v1");
    EXPECT_EQ(last.at("title"), "Diary");
    EXPECT_EQ(last.at("at"), "2026-10-20T10:09:00");

    // A body of 600000 characters is refused and the stored text stays "v4"; the body call takes
    // its arguments as a JSON text string.
    json::object tooLong = bodySet(session, std::string(600000, 'x'), "2026-10-20T10:10:00");
    EXPECT_EQ(testing::errorMessage(tooLong), "Invalid body");
    EXPECT_EQ(testing::callCore(session, "body", R"({"id":"note:h1"})").at("text"), "v4");
}

}  // namespace
}  // namespace wenlo::engine
