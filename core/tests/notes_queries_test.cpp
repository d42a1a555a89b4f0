// The queries of the notes tree and of pages: folder lists, a folder's entries, move targets,
// deletion plans, page actions and the page header.
#include "session_helpers.hpp"
#include "tree_fixtures.hpp"

namespace wenlo::views {
namespace {

namespace json = boost::json;
using testing::applied;
using testing::callCore;
using testing::folder;
using testing::makePerson;
using testing::makeRecord;
using testing::note;
using testing::place;
using testing::topic;

// Vault › Alpha › Beta; Vault › Čaj; Vault › Cvet; notes in Alpha and Vault; Topics › Bees.
api::Session treeStore() {
    // Seeds a session with the listed records. Every folder here hangs under folder:notes-inbox,
    // which the folder list shows as the root titled Vault. Note:gone carries an archived time, so
    // listings that skip archived entries leave it out.
    return testing::openWith(json::array{
        folder("folder:alpha", "Alpha", "notes", "folder:notes-inbox"),
        folder("folder:beta", "Beta", "notes", "folder:alpha"),
        folder("folder:caj", "Čaj", "notes", "folder:notes-inbox"),
        folder("folder:cvet", "Cvet", "notes", "folder:notes-inbox"),
        note("note:old", "Old note", "folder:alpha", "2026-10-01T08:00:00"),
        note("note:new", "New note", "folder:alpha", "2026-10-05T08:00:00"),
        note("note:gone", "Gone note", "folder:alpha", "2026-10-09T08:00:00", {{"archived", "2026-10-10T08:00:00"}}),
        note("note:deep", "Deep note", "folder:beta", "2026-10-02T08:00:00"),
        note("note:top", "Top note", "folder:notes-inbox", "2026-10-02T08:00:00"),
        topic("topic:bees", "Bees"),
        makePerson("person:ana", "Ana"),
    });
}

// Joins the value under key from each array entry with " | ". Strings appear without quotes and
// other values in their JSON form, so depth 2 becomes "2" and null becomes "null". The list must
// be an array and every entry must hold the key; otherwise as_array or at throws and the test
// fails.
std::string column(const json::value& list, const char* key) {
    std::string out;
    for (const auto& entry : list.as_array()) {
        const json::value& value = entry.at(key);
        out += (out.empty() ? "" : " | ") +
               (value.is_string() ? std::string(value.as_string()) : json::serialize(value));
    }
    return out;
}

// The notes tree comes back depth-first, with each folder directly before its children. Counts
// match the direct, unarchived children. Vault's 4 are Alpha, Čaj, Cvet and Top note; Alpha's 3
// are Beta, New note and Old note; Gone note is archived and is not counted. Cvet comes before Čaj
// even though Čaj was seeded first.
TEST(NotesQueries, FolderList) {
    api::Session session = treeStore();
    json::value notes = callCore(session, "folders.list", json::object{{"tree", "notes"}});
    EXPECT_EQ(column(notes, "id"), "folder:notes-inbox | folder:alpha | folder:beta | folder:cvet | folder:caj");
    EXPECT_EQ(column(notes, "depth"), "0 | 1 | 2 | 1 | 1");
    EXPECT_EQ(column(notes, "count"), "4 | 3 | 1 | 0 | 0");
    EXPECT_EQ(column(notes, "path"), "Vault | Vault › Alpha | Vault › Alpha › Beta | Vault › Cvet | Vault › Čaj");
    // The root is the only entry with a null parent. It is locked and has the role inbox. Its
    // route is built from the part of the id after "folder:".
    EXPECT_EQ(notes.at(0), (json::object{{"id", "folder:notes-inbox"}, {"title", "Vault"}, {"parent", nullptr},
                                         {"depth", 0}, {"path", "Vault"}, {"locked", true}, {"role", "inbox"},
                                         {"count", 4}, {"route", "#/notes/f/notes-inbox"}}));
    // A parent is given by folder id, not by title.
    EXPECT_EQ(notes.at(2).at("parent"), "folder:alpha");

    // A dragged order is the tree's order too.
    applied(session, "kelda.tree.place", {{"id", "folder:caj"}, {"folder", "folder:notes-inbox"}, {"before", "folder:alpha"}});
    notes = callCore(session, "folders.list", json::object{{"tree", "notes"}});
    EXPECT_EQ(column(notes, "id"), "folder:notes-inbox | folder:caj | folder:alpha | folder:beta | folder:cvet");

    // The wiki tree holds only the baseline folders, which come in this fixed order.
    json::value wiki = callCore(session, "folders.list", json::object{{"tree", "wiki"}});
    EXPECT_EQ(column(wiki, "title"), "Business | People | Organizations | Places | Projects | Topics");
}

// Without any placement, Alpha lists its subfolder first and then its notes, newest first: New
// note (10-05) comes before Old note (10-01). Gone note is archived, so it is skipped.
TEST(NotesQueries, FolderChildrenFollowThePlacementOrder) {
    api::Session session = treeStore();
    json::value children = callCore(session, "folders.children", json::object{{"id", "folder:alpha"}});
    EXPECT_EQ(column(children.at("entries"), "id"), "folder:beta | note:new | note:old");
    // A folder entry carries the number of its own unarchived children, here 1 for Deep note. Its
    // updated time comes from the fixture, not from the seeded notes.
    EXPECT_EQ(children.at("entries").at(0),
              (json::object{{"id", "folder:beta"}, {"kind", "folder"}, {"type", "folder"}, {"title", "Beta"},
                            {"route", "#/notes/f/beta"}, {"updated", "2026-10-19T08:00:00"}, {"archived", false},
                            {"count", 1}}));
    // A note's route drops the "note:" prefix from its id.
    EXPECT_EQ(children.at("entries").at(1).at("route"), "#/notes/new");
    EXPECT_EQ(children.at("entries").at(1).at("type"), "note");
    EXPECT_EQ(children.at("folder").at("path"), "Vault › Alpha");

    // With archived set to true, Gone note (10-09) appears, sorted by date between Beta and New
    // note.
    json::value all = callCore(session, "folders.children", json::object{{"id", "folder:alpha"}, {"archived", true}});
    EXPECT_EQ(column(all.at("entries"), "id"), "folder:beta | note:gone | note:new | note:old");

    // The cases run in order on the same session, so each one starts from the order left by the
    // case before. Old note moves to the front, ahead of Beta. Top note moves over from Vault and
    // lands right after Beta. Beta, placed with neither before nor after, goes to the end.
    struct Case {
        json::object place;
        const char* order;
    } cases[] = {
        {{{"id", "note:old"}, {"folder", "folder:alpha"}, {"before", "folder:beta"}}, "note:old | folder:beta | note:new"},
        {{{"id", "note:top"}, {"folder", "folder:alpha"}, {"after", "folder:beta"}},
         "note:old | folder:beta | note:top | note:new"},
        {{{"id", "folder:beta"}, {"folder", "folder:alpha"}}, "note:old | note:top | note:new | folder:beta"},
    };
    for (const auto& c : cases) {
        applied(session, "kelda.tree.place", c.place);
        json::value placed = callCore(session, "folders.children", json::object{{"id", "folder:alpha"}});
        EXPECT_EQ(column(placed.at("entries"), "id"), c.order) << json::serialize(c.place);
    }
    // Asking for the children of a note id is answered with an error, not with entries.
    EXPECT_EQ(callCore(session, "folders.children", json::object{{"id", "note:old"}}).at("error").at("message"),
              "folder not found");
}

// Targets leave out the current folder, and for a folder they also leave out the folder itself and
// its subtree. Moving Alpha leaves only Cvet and Čaj, since Vault is current and Beta is inside
// Alpha. Two items in different folders have no shared current folder, so both Vault and Alpha
// drop out. The heading uses the title for a single item and a count for several.
TEST(NotesQueries, MoveTargets) {
    api::Session session = treeStore();
    struct Case {
        json::array ids;
        const char* heading;
        const char* tree;
        json::value current;
        const char* targets;
    } cases[] = {
        {{"note:old"}, "Move \"Old note\" to…", "notes", "folder:alpha",
         "Vault | Vault › Alpha › Beta | Vault › Cvet | Vault › Čaj"},
        {{"folder:alpha"}, "Move \"Alpha\" to…", "notes", "folder:notes-inbox", "Vault › Cvet | Vault › Čaj"},
        {{"note:old", "note:top"}, "Move 2 items to…", "notes", nullptr,
         "Vault › Alpha › Beta | Vault › Cvet | Vault › Čaj"},
        {{"person:ana"}, "Move \"Ana\" to…", "wiki", "folder:wiki-people", "People › Organizations"},
        {{"topic:bees"}, "Move \"Bees\" to…", "wiki", "folder:wiki-topics", "Business"},
    };
    for (const auto& c : cases) {
        json::value answer = callCore(session, "folders.moveTargets", json::object{{"ids", c.ids}});
        EXPECT_EQ(answer.at("heading"), c.heading);
        EXPECT_EQ(answer.at("tree"), c.tree) << json::serialize(c.ids);
        // When the answer has no current key, the case expects null.
        const json::value* current = answer.as_object().if_contains("current");
        EXPECT_EQ(current ? current->at("id") : json::value(nullptr), c.current) << json::serialize(c.ids);
        EXPECT_EQ(column(answer.at("targets"), "path"), c.targets) << json::serialize(c.ids);
    }
    // The shared folder and each target carry what the picker shows of them.
    json::value one = callCore(session, "folders.moveTargets", json::object{{"ids", json::array{"note:deep"}}});
    EXPECT_EQ(one.at("current"), (json::object{{"id", "folder:beta"}, {"title", "Beta"},
                                               {"path", "Vault › Alpha › Beta"}, {"depth", 2}}));
    EXPECT_EQ(one.at("targets").at(1), (json::object{{"id", "folder:alpha"}, {"title", "Alpha"},
                                                     {"path", "Vault › Alpha"}, {"depth", 1}}));
}

// The inbox refuses deletion. An empty folder gets a sentence but no confirm dialog. A folder with
// content counts its direct notes (2) and subfolders (1) and says they move to its parent, Vault.
// A "?" is always added after the title, which is how "Why? Not?" comes about.
TEST(NotesQueries, FolderDeletePlans) {
    api::Session session = testing::openWith(json::array{
        folder("folder:empty", "Empty", "notes", "folder:notes-inbox"),
        folder("folder:why", "Why? Not", "notes", "folder:notes-inbox"),
        folder("folder:sub", "Sub", "notes", "folder:why"),
        note("note:a", "A", "folder:why", "2026-10-01T08:00:00"),
        note("note:b", "B", "folder:why", "2026-10-01T08:00:00"),
    });
    struct Case {
        const char* id;
        const char* expected;
    } cases[] = {
        {"folder:notes-inbox", R"({"refusal":"Captures land here."})"},
        {"folder:empty", R"({"sentence":"Delete Empty?","confirm":null})"},
        {"folder:why",
         R"({"sentence":"Delete Why? Not? Its 2 notes and 1 folder move to Vault.","confirm":{"title":"Delete Why? Not?","text":"Its 2 notes and 1 folder move to Vault.","text2":"Nothing is deleted except the folder.","confirm":"Delete folder"}})"},
    };
    for (const auto& c : cases) {
        // The answers are compared as serialized strings, so the key order of each answer matters
        // as well as its content.
        EXPECT_EQ(json::serialize(callCore(session, "folders.deletePlan", json::object{{"id", c.id}})), c.expected);
    }
}

TEST(NotesQueries, PageDeletePlans) {
    api::Session session = testing::openWith(json::array{
        note("note:trip", "Trip", "folder:notes-inbox", "2026-10-01T08:00:00"),
        note("note:plain", "Plain", "folder:notes-inbox", "2026-10-01T08:00:00"),
        note("note:l1", "Packing", "folder:notes-inbox", "2026-10-01T08:00:00"),
        note("note:l2", "Budget", "folder:notes-inbox", "2026-10-01T08:00:00"),
        makeRecord("todo:t", "item", "Call", {{"task", testing::todoFacet()},
                                               {"body", json::object{{"folder", "folder:notes-inbox"}}}}),
    });
    applied(session, "body.set", {{"id", "note:l1"}, {"body", "See [[Trip]]"}});
    applied(session, "body.set", {{"id", "note:l2"}, {"body", "For [[Trip]] too"}});
    applied(session, "body.set", {{"id", "todo:t"}, {"body", "# Call\n\nAsk about dates"}});
    struct Case {
        const char* id;
        const char* expected;
    } cases[] = {
        {"note:plain", R"({"confirm":null})"},
        {"person:me", R"({"refusal":"This is you. It can't be deleted."})"},
        {"note:trip",
         R"({"confirm":{"title":"Delete Trip?","text":"2 pages link here (Packing, Budget); their links turn into broken links.","confirm":"Delete","alt":{"label":"Archive instead","action":"archive"}}})"},
        {"todo:t",
         R"({"confirm":{"title":"Delete Call?","text":"Its note is deleted with it.","confirm":"Delete","alt":{"label":"Archive instead","action":"archive"}}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::serialize(callCore(session, "pages.deletePlan", json::object{{"id", c.id}})), c.expected) << c.id;
    }
}

// Here the session is reopened from a baseline snapshot that uses legacy folders. A place is then
// created with a bound folder, and a note is filed in that folder.
TEST(NotesQueries, BoundFolderDeletionInALegacyVault) {
    api::Session session;
    session.open(std::nullopt, "journal");
    json::value legacy = callCore(session, "baselineSnapshot", json::object{{"legacyFolders", true}});
    callCore(session, "open", json::object{{"snapshot", legacy}});
    json::object made = applied(session, "page.create",
                                {{"type", "place"}, {"id", "place:lake"}, {"title", "Lake"}, {"boundFolderId", "folder:lake"}});
    applied(session, "page.create", {{"type", "note"}, {"id", "note:n"}, {"title", "Dock"}, {"folder", "folder:lake"}});
    // Deleting the place keeps the note in the bound folder, shown as Vault › Places › Lake, and
    // that folder becomes a normal folder. The alternative action moves the note up to Vault ›
    // Places.
    EXPECT_EQ(json::serialize(callCore(session, "pages.deletePlan", json::object{{"id", "place:lake"}})),
              R"({"confirm":{"title":"Delete Lake?","text":"","confirm":"Delete","text2":"Delete keeps its 1 note in Vault › Places › Lake; the folder becomes a normal folder.","alt":{"label":"Move note to Vault › Places","action":"move"}}})");
    // The bound folder itself cannot be deleted while its place exists.
    EXPECT_EQ(json::serialize(callCore(session, "folders.deletePlan", json::object{{"id", "folder:lake"}})),
              R"({"refusal":"Belongs to Lake. Delete the place instead."})");
}

// note.daily creates the note for that date, whose id is note: followed by the date. This is the
// page read later in this test.
TEST(NotesQueries, PageActionsAndHeader) {
    api::Session session = testing::openWith(json::array{
        note("note:a", "Trip", "folder:notes-inbox", "2026-10-01T08:00:00"),
        place("place:lake", "Lake"),
    });
    applied(session, "note.daily", {{"date", "2026-11-03"}});
    struct Case {
        const char* id;
        const char* ids;
        const char* disabled;
    } cases[] = {
        {"note:a", "rename | move | archive | copy-link | delete", ""},
        {"place:lake", "rename | move | archive | copy-link | delete", "Places live in their home folder"},
        {"person:me", "rename | move | archive | copy-link | delete", "This is you. It can't be archived."},
        {"folder:notes-inbox", "rename | move | copy-link | delete", ""},
    };
    // Every page shows the same five actions in the same order. A folder shows no archive action.
    for (const auto& c : cases) {
        json::value actions = callCore(session, "pages.actions", json::object{{"id", c.id}});
        EXPECT_EQ(column(actions, "id"), c.ids) << c.id;
        // Keeps the text of the last action that has a disabled reason. The cases expect at most
        // one such action per page.
        std::string disabled;
        for (const auto& action : actions.as_array()) {
            if (const auto* text = action.as_object().if_contains("disabled")) {
                disabled = std::string(text->as_string());
            }
        }
        EXPECT_EQ(disabled, c.disabled) << c.id;
    }
    json::value actions = callCore(session, "pages.actions", json::object{{"id", "note:a"}});
    // Delete is the fifth action. It is marked as dangerous and bound to Mod+Backspace.
    EXPECT_EQ(actions.at(4), (json::object{{"id", "delete"}, {"label", "Delete…"}, {"kbd", "Mod+Backspace"}, {"danger", true}}));
    applied(session, "page.archive", {{"id", "note:a"}});
    // Once the note is archived, the third action, archive, is labelled Restore.
    EXPECT_EQ(callCore(session, "pages.actions", json::object{{"id", "note:a"}}).at(2).at("label"), "Restore");

    // The daily note's title is formatted from its date. It is locked against renaming, lives in
    // Vault, and its route uses the date.
    json::value daily = callCore(session, "pages.view", json::object{{"id", "note:2026-11-03"}});
    EXPECT_EQ(daily.at("title"), "Tue 3 Nov");
    EXPECT_EQ(daily.at("typeLabel"), "Note");
    EXPECT_EQ(daily.at("folder"), "folder:notes-inbox");
    EXPECT_EQ(daily.at("folderPath"), "Vault");
    EXPECT_EQ(daily.at("lock"), "Daily notes are named by their date.");
    EXPECT_EQ(daily.at("archived"), nullptr);
    EXPECT_EQ(daily.at("route"), "#/notes/2026-11-03");
    // An archived ordinary note has no lock, and its archived field is a string rather than null.
    json::value archived = callCore(session, "pages.view", json::object{{"id", "note:a"}});
    EXPECT_FALSE(archived.as_object().contains("lock"));
    EXPECT_TRUE(archived.at("archived").is_string());
}

// Person and organisation pages both route under #/people: person:me goes to me and the
// organisation to its handle. Places, projects and topics route under their own bases.
TEST(NotesQueries, PageRoutes) {
    api::Session session = testing::openWith(json::array{
        place("place:lake", "Lake"), topic("topic:bees", "Bees"),
        makeRecord("org:acme", "org", "Acme", {{"folder", "folder:wiki-people-organizations"}, {"handle", "acme"}}),
        makeRecord("project:garden", "project", "Garden", {{"folder", "folder:wiki-projects"}, {"tag", "garden"},
                                                          {"status", "Active"}, {"color", "blue"}}),
    });
    struct Case {
        const char* id;
        const char* route;
    } cases[] = {
        {"person:me", "#/people/me"}, {"org:acme", "#/people/acme"}, {"place:lake", "#/places/lake"},
        {"project:garden", "#/projects/garden"}, {"topic:bees", "#/wiki/bees"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(callCore(session, "pages.view", json::object{{"id", c.id}}).at("route"), c.route);
    }
}

}  // namespace
}  // namespace wenlo::views
