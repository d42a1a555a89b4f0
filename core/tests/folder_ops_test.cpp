// Folder operations and filing, moving and placing pages and folders in the notes tree.
#include "session_helpers.hpp"
#include "tree_fixtures.hpp"

namespace wenlo::store {
namespace {

using testing::applied;
using testing::callCore;
using testing::folder;
using testing::makePerson;
using testing::makeRecord;
using testing::note;
using testing::place;
using testing::submit;
using testing::topic;

// Vault › Alpha › Beta; Vault › Bees (dir "beta"); Vault › Cvet; Vault › Lake (bound to a place);
// notes Old and New in Alpha, an archived one too; a todo; a person.
api::Session notesTree() {
    return testing::openWith(json::array{
        folder("folder:alpha", "Alpha", "notes", "folder:notes-inbox"),
        folder("folder:beta", "Beta", "notes", "folder:alpha"),
        folder("folder:bees", "Bees", "notes", "folder:notes-inbox", {{"dir", "beta"}}),
        folder("folder:cvet", "Cvet", "notes", "folder:notes-inbox"),
        folder("folder:lake", "Lake", "notes", "folder:notes-inbox", {{"bind", "place:lake"}}),
        place("place:lake", "Lake"),
        note("note:old", "Old note", "folder:alpha", "2026-10-01T08:00:00"),
        note("note:new", "New note", "folder:alpha", "2026-10-05T08:00:00"),
        note("note:gone", "Gone note", "folder:alpha", "2026-10-09T08:00:00",
             {{"archived", "2026-10-10T08:00:00"}}),
        makeRecord("todo:t", "item", "Call", {{"task", testing::todoFacet()}}),
        makePerson("person:ana", "Ana"),
    });
}

std::string outcomeText(const json::object& outcome) {
    if (outcome.at("status") == "applied") {
        return "(applied)";
    }
    const auto& error = outcome.at("error").as_object();
    std::string text = std::string(error.at("code").as_string()) + " " +
                       std::string(error.at("message").as_string());
    if (const auto* field = error.if_contains("field")) {
        text += " @" + std::string(field->as_string());
    }
    return text;
}

// Every case here must be refused and none may change anything. The cases share one session, so a
// case that was wrongly applied would alter the tree the later cases see. The snapshot comparison
// at the end catches any such change.
TEST(FolderOps, Refusals) {
    api::Session session = notesTree();
    json::value before = callCore(session, "snapshot");
    // Each case holds the operation name, its arguments, and the outcomeText string the refusal
    // must produce.
    struct Case {
        const char* op;
        json::object args;
        const char* expected;
    } cases[] = {
        {"folder.create", {{"id", "folder:n"}, {"tree", "trash"}, {"title", "X"}}, "invalid Pick Notes or Wiki @tree"},
        {"folder.create", {{"id", "note:n"}, {"tree", "notes"}, {"title", "X"}}, "invalid Bad folder id @id"},
        {"folder.create", {{"id", "folder:n"}, {"tree", "notes"}, {"title", "X"}, {"parent", "folder:nope"}},
         "not-found folder not found"},
        {"folder.create", {{"id", "folder:n"}, {"tree", "notes"}, {"title", "X"}, {"parent", "folder:wiki-topics"}},
         "invalid Folders stay in Notes. @parent"},
        {"folder.create", {{"id", "folder:n"}, {"tree", "notes"}, {"title", " alpha "}},
         "duplicate-title A folder called alpha exists here. @title"},
        {"folder.create", {{"id", "folder:n"}, {"tree", "notes"}, {"title", "a/b"}},
         "invalid Folder names can't contain /. @title"},
        {"folder.create", {{"id", "folder:n"}, {"tree", "wiki"}, {"title", "Mine"}},
         "forbidden Wiki text is written by the wiki agent. Write a note instead."},
        {"folder.rename", {{"id", "folder:notes-inbox"}, {"title", "Home"}}, "locked Captures land here."},
        {"folder.rename", {{"id", "folder:lake"}, {"title", "Pond"}},
         "locked Belongs to Lake. Rename the place instead."},
        {"folder.rename", {{"id", "folder:alpha"}, {"title", "CVET"}},
         "duplicate-title A folder called CVET exists here. @title"},
        {"folder.rename", {{"id", "note:old"}, {"title", "X"}}, "not-found folder not found"},
        {"folder.move", {{"id", "folder:alpha"}, {"parent", "folder:notes-inbox"}}, "invalid Already here. @parent"},
        {"folder.move", {{"id", "folder:alpha"}, {"parent", "folder:beta"}},
         "locked A folder can't move into itself. @parent"},
        {"folder.move", {{"id", "folder:alpha"}, {"parent", "folder:wiki-topics"}}, "locked Folders stay in Notes. @parent"},
        {"folder.move", {{"id", "folder:lake"}, {"parent", "folder:cvet"}},
         "locked Belongs to Lake. It moves with it. @parent"},
        {"folder.delete", {{"id", "folder:notes-inbox"}}, "locked Captures land here."},
        {"folder.delete", {{"id", "folder:lake"}}, "locked Belongs to Lake. Delete the place instead."},
        {"page.move", {{"ids", json::array{"folder:alpha"}}, {"folder", "folder:notes-inbox"}}, "locked Already here."},
        {"page.move", {{"ids", json::array()}, {"folder", "folder:cvet"}}, "invalid Nothing to move @ids"},
        {"page.move", {{"ids", "note:old"}, {"folder", "folder:nope"}}, "not-found folder not found"},
        {"page.move", {{"ids", "person:ana"}, {"folder", "folder:cvet"}}, "locked Wiki pages stay in the Wiki."},
        {"page.move", {{"ids", json::array{"note:old", "todo:t"}}, {"folder", "folder:cvet"}},
         "invalid Only pages and folders move between folders @ids"},
        {"body.file", {{"id", "todo:t"}, {"folder", "folder:cvet"}}, "invalid Only notes are filed in folders @id"},
        {"body.file", {{"id", "note:old"}, {"folder", "folder:wiki-topics"}}, "invalid Pick a Notes folder @folder"},
        {"kelda.tree.place", {{"id", "note:nope"}, {"folder", "folder:cvet"}}, "not-found Record not found"},
        {"kelda.tree.place", {{"id", "note:old"}, {"folder", "folder:wiki-topics"}}, "invalid Pick a Notes folder @folder"},
        {"kelda.tree.place", {{"id", "note:old"}, {"folder", "folder:nope"}}, "invalid Pick a Notes folder @folder"},
        {"kelda.tree.place", {{"id", "todo:t"}, {"folder", "folder:cvet"}}, "invalid Only notes and folders can move"},
        {"kelda.tree.place", {{"id", "folder:alpha"}, {"folder", "folder:beta"}},
         "invalid A folder can't move into itself."},
        {"kelda.tree.place", {{"id", "note:gone"}, {"folder", "folder:cvet"}}, "invalid Invalid placement"},
        {"kelda.tree.place", {{"id", "note:old"}, {"folder", "folder:alpha"}, {"before", "note:new"}, {"after", "folder:beta"}},
         "invalid Invalid placement"},
        {"kelda.tree.place", {{"id", "note:old"}, {"folder", "folder:alpha"}, {"before", "note:gone"}},
         "conflict The destination changed. Try dragging again."},
    };
    // Among the cases, page.move takes ids as a single string as well as an array.
    // kelda.tree.place reports an unknown folder as "Pick a Notes folder" rather than not-found.
    // It also refuses an archived note, a request naming both before and after, and a before that
    // names an archived sibling, which it reports as a conflict.
    for (const auto& c : cases) {
        // The streamed op and serialized args only label a failing case, so it can be told apart
        // from its neighbours.
        EXPECT_EQ(outcomeText(submit(session, c.op, c.args)), c.expected)
            << c.op << " " << json::serialize(c.args);
    }
    // Only the "recs" part of the snapshot is compared, so parts of the snapshot outside the
    // records are not held to this check.
    EXPECT_EQ(callCore(session, "snapshot").at("recs"), before.at("recs"));
}

// One session runs create, rename, move and undo in order, so each step sees the tree the previous
// step left.
TEST(FolderOps, CreateRenameAndMove) {
    api::Session session = notesTree();
    // No id and no parent are passed, and the result shows the folder lands under
    // folder:notes-inbox. The title is trimmed to "alpha.", which does not clash with "Alpha" as a
    // title. Its dir still comes out "alpha-2" because Alpha already holds dir "alpha".
    json::object created = applied(session, "folder.create",
                                   {{"tree", "notes"}, {"title", "  alpha.  "}});
    ASSERT_TRUE(created.contains("nav"));
    std::string nav(created.at("nav").as_string());
    // The new id is rebuilt from the last path segment of nav; for example, "#/notes/f/abc" gives
    // "folder:abc".
    std::string id = "folder:" + nav.substr(nav.rfind('/') + 1);
    // rfind with start position 0 can only match at index 0, so this is a starts-with test on nav.
    EXPECT_EQ(nav.rfind("#/notes/f/", 0), 0u);
    EXPECT_EQ(created.at("toast").at("text"), "Created folder alpha.");
    EXPECT_EQ(created.at("toast").at("undo"), true);
    EXPECT_EQ(created.at("activity").at(0).at("text"), "Created folder alpha.");
    json::value folder = testing::record(session, id);
    EXPECT_EQ(folder.at("parent"), "folder:notes-inbox");
    EXPECT_EQ(folder.at("dir"), "alpha-2");
    // The slug equals the same last nav segment used to rebuild the id.
    EXPECT_EQ(folder.at("slug"), json::value(nav.substr(nav.rfind('/') + 1)));
    EXPECT_EQ(folder.at("locked"), false);

    // The title is trimmed before use. The dir checked below stays "alpha", so a rename keeps the
    // folder's dir.
    json::object renamed = applied(session, "folder.rename", {{"id", "folder:alpha"}, {"title", " Archive "}});
    EXPECT_EQ(renamed.at("toast").at("text"), "Renamed to Archive");
    EXPECT_EQ(renamed.at("activity").at(0).at("text"), "Renamed folder Alpha to Archive");
    EXPECT_EQ(testing::record(session, "folder:alpha").at("dir"), "alpha");
    // Renaming to the current title still applies, but with an empty changes list, rather than
    // being refused.
    EXPECT_TRUE(applied(session, "folder.rename", {{"id", "folder:alpha"}, {"title", "Archive"}})
                    .at("changes").as_array().empty());

    // Vault is how folder:notes-inbox is named in messages. Beta's dir becomes "beta-2" because
    // Bees, already in that folder, uses dir "beta".
    json::object moved = applied(session, "folder.move", {{"id", "folder:beta"}, {"parent", "folder:notes-inbox"}});
    EXPECT_EQ(moved.at("toast").at("text"), "Moved Beta to Vault");
    EXPECT_EQ(moved.at("activity").at(0).at("text"), "Moved folder Beta to Vault");
    EXPECT_EQ(testing::record(session, "folder:beta").at("parent"), "folder:notes-inbox");
    EXPECT_EQ(testing::record(session, "folder:beta").at("dir"), "beta-2");

    // Undo by txId restores both the parent and the original dir in one step.
    applied(session, "undo", {{"txId", moved.at("txId")}});
    EXPECT_EQ(testing::record(session, "folder:beta").at("parent"), "folder:alpha");
    EXPECT_EQ(testing::record(session, "folder:beta").at("dir"), "beta");
}

// The ids list has note:old twice, so four entries name three distinct records. The toast count
// and the activity list both reflect three, one activity entry per record.
TEST(FolderOps, MovesKeepUpdatedAndCountEachRecordOnce) {
    api::Session session = notesTree();
    json::object moved = applied(session, "page.move",
                                 {{"ids", json::array{"note:old", "note:new", "note:old", "folder:beta"}},
                                  {"folder", "folder:cvet"}});
    EXPECT_EQ(moved.at("toast").at("text"), "Moved 3 pages to Cvet");
    EXPECT_EQ(moved.at("activity").as_array().size(), 3u);
    EXPECT_EQ(moved.at("activity").at(0).at("text"), "Moved Old note to Cvet");
    json::value old = testing::record(session, "note:old");
    EXPECT_EQ(old.at("body").at("folder"), "folder:cvet");
    // A move leaves the note's updated timestamp as it was in the fixture.
    EXPECT_EQ(old.at("updated"), "2026-10-01T08:00:00");
    EXPECT_EQ(testing::record(session, "folder:beta").at("parent"), "folder:cvet");

    // Moving a note to the folder it is already in is a quiet no-op with no toast and no changes.
    // In contrast, the Refusals cases show a folder passed to page.move with its current folder is
    // refused as "Already here."
    json::object again = applied(session, "page.move", {{"ids", "note:old"}, {"folder", "folder:cvet"}});
    EXPECT_FALSE(again.contains("toast"));
    EXPECT_TRUE(again.at("changes").as_array().empty());
    json::object one = applied(session, "page.move", {{"ids", "note:old"}, {"folder", "folder:alpha"}});
    // A single-record move names the note in the toast, whereas the three-record move above gives
    // only a count.
    EXPECT_EQ(one.at("toast").at("text"), "Moved Old note to Alpha");

    // body.file files one note. Its toast and activity name only the destination, not the note.
    json::object filed = applied(session, "body.file", {{"id", "note:new"}, {"folder", "folder:alpha"}});
    EXPECT_EQ(filed.at("toast").at("text"), "Moved to Alpha");
    EXPECT_EQ(filed.at("activity").at(0).at("text"), "Moved to Alpha");
    EXPECT_EQ(testing::record(session, "note:new").at("body").at("folder"), "folder:alpha");
}

// Returns a folder's keldaOrder ids in order. at() needs the key to exist, which is why the last
// check in PlacementInTheTree tests for its absence with contains instead.
std::vector<std::string> orderOf(api::Session& session, const std::string& folderId) {
    std::vector<std::string> ids;
    json::value folder = testing::record(session, folderId);
    for (const auto& id : folder.at("keldaOrder").as_array()) {
        ids.emplace_back(id.as_string());
    }
    return ids;
}

// Placement uses kelda.tree.place. before and after are the ids of siblings the moved record is
// placed next to, and the resulting order is read back from the folder's keldaOrder.
TEST(FolderOps, PlacementInTheTree) {
    using List = std::vector<std::string>;
    api::Session session = notesTree();
    struct Case {
        json::object args;
        List alpha;
    } cases[] = {
        {{{"id", "note:old"}, {"folder", "folder:alpha"}, {"before", "folder:beta"}},
         {"note:old", "folder:beta", "note:new"}},
        {{{"id", "folder:beta"}, {"folder", "folder:alpha"}, {"after", "note:new"}},
         {"note:old", "note:new", "folder:beta"}},
        {{{"id", "note:new"}, {"folder", "folder:alpha"}}, {"note:old", "folder:beta", "note:new"}},
    };
    // The cases build on each other in one session. First, Old goes before Beta, giving [old,
    // beta, new]. Next, Beta goes after New, giving [old, new, beta]. Last, New goes with no
    // anchor and ends up last, giving [old, beta, new].
    for (const auto& c : cases) {
        applied(session, "kelda.tree.place", c.args);
        EXPECT_EQ(orderOf(session, "folder:alpha"), c.alpha) << json::serialize(c.args);
    }
    // Into another folder: moved there, out of the old order, `updated` kept; one undo step.
    json::object placed = applied(session, "kelda.tree.place",
                                  {{"id", "note:old"}, {"folder", "folder:cvet"}});
    // The toast says "Reorganized" and the placement is activity entry 1, so at least two activity
    // entries are logged for this single undoable step.
    EXPECT_EQ(placed.at("toast").at("text"), "Reorganized Old note");
    EXPECT_EQ(placed.at("activity").at(1).at("text"), "Placed Old note in Cvet");
    // Old is removed from Alpha's order while the remaining ids keep their relative order.
    EXPECT_EQ(orderOf(session, "folder:alpha"), (List{"folder:beta", "note:new"}));
    EXPECT_EQ(orderOf(session, "folder:cvet"), (List{"note:old"}));
    json::value old = testing::record(session, "note:old");
    EXPECT_EQ(old.at("body").at("folder"), "folder:cvet");
    EXPECT_EQ(old.at("updated"), "2026-10-01T08:00:00");
    // The note keeps its updated timestamp but the destination folder receives a new one.
    EXPECT_EQ(testing::record(session, "folder:cvet").at("updated"), "2026-10-19T08:00:00");
    applied(session, "undo", {{"txId", placed.at("txId")}});
    EXPECT_EQ(testing::record(session, "note:old").at("body").at("folder"), "folder:alpha");
    EXPECT_EQ(orderOf(session, "folder:alpha"), (List{"note:old", "folder:beta", "note:new"}));
    // Undo removes Cvet's keldaOrder key entirely instead of leaving an empty list.
    EXPECT_FALSE(testing::record(session, "folder:cvet").as_object().contains("keldaOrder"));
}

// Each case seeds its own records, deletes one folder as the given actor, and checks the activity
// text and nav. It then checks where each listed record ends up. An empty folder id in placed
// means the record should end with a null location, that is, at a root.
TEST(FolderOps, DeletionSaysWhereEverythingGoes) {
    struct Case {
        const char* name;
        json::array records;
        const char* deleted;
        const char* who;
        const char* logged;
        const char* nav;
        // The first record of every case is the folder being deleted; the toast check depends on
        // that ordering.
        std::vector<std::pair<std::string, std::string>> placed;  // id → its folder afterwards
    } cases[] = {
        {"empty", {folder("folder:x", "Empty", "notes", "folder:notes-inbox")}, "folder:x", "ravik",
         "Deleted folder Empty", "#/notes/f/notes-inbox", {}},
        {"notes and a folder below the root",
         {folder("folder:x", "Trip", "notes", "folder:notes-inbox"),
          folder("folder:y", "Photos", "notes", "folder:x"),
          note("note:a", "A", "folder:x", "2026-10-01T08:00:00"),
          note("note:b", "B", "folder:x", "2026-10-01T08:00:00", {{"archived", "2026-10-02T08:00:00"}})},
         "folder:x", "ravik", "Delete Trip. Its 2 notes and 1 folder move to Vault.",
         "#/notes/f/notes-inbox",
         {{"folder:y", "folder:notes-inbox"}, {"note:a", "folder:notes-inbox"}, {"note:b", "folder:notes-inbox"}}},
        {"a question in the title",
         {folder("folder:x", "Why? Because", "notes", "folder:notes-inbox"),
          note("note:a", "A", "folder:x", "2026-10-01T08:00:00")},
         "folder:x", "ravik", "Delete Why? Because. Its 1 note moves to Vault.", "#/notes/f/notes-inbox",
         {{"note:a", "folder:notes-inbox"}}},
        {"only folders",
         {folder("folder:x", "Trip", "notes", "folder:notes-inbox"),
          folder("folder:y", "Photos", "notes", "folder:x"), folder("folder:z", "Maps", "notes", "folder:x")},
         "folder:x", "ravik", "Delete Trip. Its 2 folders move to Vault.", "#/notes/f/notes-inbox",
         {{"folder:y", "folder:notes-inbox"}}},
        {"a root of the wiki, by the wiki agent",
         {folder("folder:x", "Mine", "wiki", nullptr), folder("folder:y", "Sub", "wiki", "folder:x"),
          topic("topic:a", "Bees", {{"folder", "folder:x"}}), topic("topic:b", "Ants", {{"folder", "folder:x"}})},
         "folder:x", "agent/wiki", "Delete Mine. Its 2 pages move to Wiki › Topics and its 1 folder to Wiki.",
         "#/wiki", {{"folder:y", ""}, {"topic:a", "folder:wiki-topics"}}},
    };
    // A fresh session per case keeps the cases independent of one another.
    for (const auto& c : cases) {
        api::Session session = testing::openWith(c.records);
        // The actor is passed as the fourth argument. In the wiki case it is agent/wiki, and the
        // Refusals cases show that wiki writes under the default actor are forbidden.
        json::object deleted = applied(session, "folder.delete", {{"id", c.deleted}}, c.who);
        EXPECT_EQ(deleted.at("activity").at(0).at("text"), c.logged) << c.name;
        // The toast is always "Deleted folder <title>", even when the activity text spells out
        // where the contents went.
        EXPECT_EQ(deleted.at("toast").at("text"),
                  json::value("Deleted folder " + std::string(c.records[0].at("title").as_string())))
            << c.name;
        EXPECT_EQ(deleted.at("nav"), c.nav) << c.name;
        EXPECT_TRUE(testing::record(session, c.deleted).is_null()) << c.name;
        for (const auto& [id, folderId] : c.placed) {
            json::value record = testing::record(session, id);
            // Each record type keeps its location in a different field: folders use parent, items
            // use body.folder, and other records, such as topics, use a top-level folder field.
            json::value where = record.at("type") == "folder" ? record.at("parent")
                                : record.at("type") == "item" ? record.at("body").at("folder")
                                                              : record.at("folder");
            // An empty expected id maps to JSON null. For example, the wiki subfolder Sub becomes
            // a root of the Wiki.
            EXPECT_EQ(where, folderId.empty() ? json::value(nullptr) : json::value(folderId))
                << c.name << ": " << id;
        }
        // Undo is submitted as the same actor that performed the delete.
        applied(session, "undo", {{"txId", deleted.at("txId")}}, c.who);
        // After undo, every seeded record must be back with its title and with its parent, folder
        // or body exactly as seeded. This includes the archived note and the deleted folder
        // itself.
        for (const auto& record : c.records) {
            const auto& id = record.at("id").as_string();
            EXPECT_EQ(testing::record(session, std::string(id)).at("title"), record.at("title"))
                << c.name << ": " << id;
            for (const char* key : {"parent", "folder", "body"}) {
                if (record.as_object().contains(key)) {
                    EXPECT_EQ(testing::record(session, std::string(id)).at(key), record.at(key))
                        << c.name << ": " << id << " " << key;
                }
            }
        }
    }
}

// Bulk selections are validated as a whole before anything acts. A single bad entry refuses the
// entire request, and the unchanged snapshot at the end proves nothing was applied.
TEST(FolderOps, SelectionsAreCheckedWholeFirst) {
    api::Session session = notesTree();
    json::value before = callCore(session, "snapshot");
    json::array tooMany;
    // The loop runs from 0 to 1000 inclusive, which yields 1001 entries, one past the limit named
    // in the message.
    for (int i = 0; i <= 1000; ++i) {
        tooMany.emplace_back("note:old");
    }
    struct Case {
        const char* op;
        json::object args;
        const char* expected;
    } cases[] = {
        {"notes.bulk", {{"ids", json::array()}, {"action", "archive"}}, "invalid Select between 1 and 1000 notes @ids"},
        {"notes.bulk", {{"ids", tooMany}, {"action", "archive"}}, "invalid Select between 1 and 1000 notes @ids"},
        {"notes.bulk", {{"ids", json::array{"note:old"}}, {"action", "burn"}}, "invalid Select between 1 and 1000 notes @ids"},
        {"notes.bulk", {{"ids", json::array{"note:old", "folder:beta"}}, {"action", "archive"}},
         "invalid Only notes can be selected @ids"},
        {"notes.bulk", {{"ids", json::array{"note:old", "note:nope"}}, {"action", "archive"}}, "not-found Record not found"},
        {"notes.sidebar.bulk", {{"ids", json::array{"note:old"}}, {"action", "restore"}},
         "invalid Select between 1 and 1000 entries @ids"},
        {"notes.sidebar.bulk", {{"ids", json::array{"note:old", "folder:wiki-topics"}}, {"action", "delete"}},
         "invalid Only Notes folders can be selected @ids"},
        {"notes.sidebar.bulk", {{"ids", json::array{"note:old", "folder:beta"}}, {"action", "archive"}},
         "invalid Select notes without folders to archive @ids"},
        {"notes.sidebar.bulk", {{"ids", json::array{"note:old", "todo:t"}}, {"action", "delete"}},
         "invalid Only notes and folders can be selected @ids"},
        {"notes.sidebar.bulk", {{"ids", json::array{"note:old", "folder:lake"}}, {"action", "delete"}},
         "locked Belongs to Lake. Delete the place instead."},
    };
    for (const auto& c : cases) {
        // The serialized args are cut to 80 characters because the 1001-entry array would
        // otherwise flood the failure message.
        EXPECT_EQ(outcomeText(submit(session, c.op, c.args)), c.expected) << c.op << " " << json::serialize(c.args).substr(0, 80);
    }
    EXPECT_EQ(callCore(session, "snapshot").at("recs"), before.at("recs"));
}

// Each bulk action is one transaction, so a single undo by its txId reverses the whole selection.
TEST(FolderOps, SelectionsActInOneStep) {
    api::Session session = notesTree();
    // A folder and a note inside it: only the folder moves, the note goes with it.
    json::object moved = applied(session, "notes.sidebar.bulk",
                                 {{"ids", json::array{"folder:alpha", "note:old"}}, {"action", "move"},
                                  {"folder", "folder:cvet"}});
    // The count is 1 because note:old sits inside the selected folder:alpha. The note is dropped
    // from the selection and travels with its folder.
    EXPECT_EQ(moved.at("toast").at("text"), "Moved 1 selected items");
    EXPECT_EQ(testing::record(session, "folder:alpha").at("parent"), "folder:cvet");
    // The note stays filed in Alpha, which is now located under Cvet.
    EXPECT_EQ(testing::record(session, "note:old").at("body").at("folder"), "folder:alpha");

    json::object deleted = applied(session, "notes.bulk",
                                   {{"ids", json::array{"note:old", "note:new", "note:old"}}, {"action", "delete"}});
    // Three ids with note:old repeated delete two notes.
    EXPECT_EQ(deleted.at("toast").at("text"), "Deleted 2 notes");
    EXPECT_EQ(deleted.at("toast").at("undo"), true);
    EXPECT_TRUE(testing::record(session, "note:new").is_null());
    applied(session, "undo", {{"txId", deleted.at("txId")}});
    EXPECT_EQ(testing::record(session, "note:old").at("title"), "Old note");
    EXPECT_EQ(testing::record(session, "note:new").at("title"), "New note");

    json::object archived = applied(session, "notes.sidebar.bulk",
                                    {{"ids", json::array{"note:old", "note:new"}}, {"action", "archive"}});
    // notes.sidebar.bulk reports "selected items" where notes.bulk reports "notes".
    EXPECT_EQ(archived.at("toast").at("text"), "Archived 2 selected items");
    EXPECT_FALSE(testing::record(session, "note:new").at("archived").is_null());

    json::object removed = applied(session, "notes.sidebar.bulk",
                                   {{"ids", json::array{"folder:beta", "note:old"}}, {"action", "delete"}});
    // note:old is filed in Alpha, not inside Beta, so both entries count and both records are
    // removed.
    EXPECT_EQ(removed.at("toast").at("text"), "Deleted 2 selected items");
    EXPECT_TRUE(testing::record(session, "folder:beta").is_null());
    EXPECT_TRUE(testing::record(session, "note:old").is_null());
    applied(session, "undo", {{"txId", removed.at("txId")}});
    // One undo restores both records to their places: Beta back under Alpha and Old back in Alpha.
    EXPECT_EQ(testing::record(session, "folder:beta").at("parent"), "folder:alpha");
    EXPECT_EQ(testing::record(session, "note:old").at("body").at("folder"), "folder:alpha");
}

}  // namespace
}  // namespace wenlo::store
