// The rules of the notes and wiki trees: folder names, locks, moves, page placement and titles,
// unique names, listing order and counts, and a note's property list.
#include "session_helpers.hpp"
#include "tree_fixtures.hpp"
#include "store/folder_rules.hpp"
#include "store/names.hpp"
#include "store/note_properties.hpp"

namespace wenlo::store {
namespace {

using testing::callCore;
using testing::makePerson;
using testing::makeRecord;
using testing::folder;
using testing::note;
using testing::place;
using testing::topic;

// Vault › Alpha › Beta, Vault › Cvet, Vault › Čaj, Vault › Dom, Vault › Žaba, Vault › Zebra;
// Places › Lake House (bound to place:lake); notes in Alpha; people Žan and Ana.
api::Session treeStore() {
    // The built-in folders used as parents (the notes inbox, wiki People and its subfolders) are
    // not in this array; the tests rely on the opened store already holding them. The archived
    // note, the folder bound to a place and the record carrying a handle each feed a later test.
    return testing::openWith(json::array{
        folder("folder:alpha", "Alpha", "notes", "folder:notes-inbox"),
        folder("folder:beta", "Beta", "notes", "folder:alpha"),
        folder("folder:cvet", "Cvet", "notes", "folder:notes-inbox"),
        folder("folder:caj", "Čaj", "notes", "folder:notes-inbox"),
        folder("folder:dom", "Dom", "notes", "folder:notes-inbox"),
        folder("folder:zaba", "Žaba", "notes", "folder:notes-inbox"),
        folder("folder:zebra", "Zebra", "notes", "folder:notes-inbox"),
        folder("folder:lake", "Lake House", "notes", "folder:notes-inbox", {{"bind", "place:lake"}}),
        place("place:lake", "Lake House"),
        note("note:old", "Old note", "folder:alpha", "2026-10-01T08:00:00"),
        note("note:new", "New note", "folder:alpha", "2026-10-05T08:00:00"),
        note("note:gone", "Gone note", "folder:alpha", "2026-10-09T08:00:00",
             {{"archived", "2026-10-10T08:00:00"}}),
        note("note:deep", "Deep note", "folder:beta", "2026-10-02T08:00:00"),
        makePerson("person:zan", "Žan Kos"), makePerson("person:ana", "Ana"),
        makeRecord("org:lincoln", "org", "Lincoln Inc",
                   {{"folder", "folder:wiki-people-organizations"}, {"handle", "lincoln"}}),
    });
}

// Folds an optional error into one string so a whole case is a single compare: "(passes)" when
// empty, otherwise code and message, plus " @field" only when the error names a field.
std::string refusal(const std::optional<engine::OpError>& error) {
    if (!error) {
        return "(passes)";
    }
    return error->code() + " " + error->what() + (error->field() ? " @" + *error->field() : "");
}

// Titles are trimmed and compared without case or diacritics, so "ALPHA " meets Alpha and "Caj"
// meets Čaj, yet the message repeats the title as typed. The except id lets a folder keep its own
// name, the same name passes under another parent, and an empty parent means the top of the given
// tree, where the wiki already has People and the notes tree does not.
TEST(FolderRules, FolderNames) {
    api::Session session = treeStore();
    const StoreState& state = *session.state();
    struct Case {
        const char* title;
        const char* parent;
        const char* tree;
        const char* except;
        const char* expected;
    } cases[] = {
        {"  ", "folder:notes-inbox", "notes", "", "invalid Name can't be empty. @title"},
        {"a/b", "folder:notes-inbox", "notes", "", "invalid Folder names can't contain /. @title"},
        {"ALPHA ", "folder:notes-inbox", "notes", "",
         "duplicate-title A folder called ALPHA  exists here. @title"},
        {"Caj", "folder:notes-inbox", "notes", "", "duplicate-title A folder called Caj exists here. @title"},
        {"Alpha", "folder:notes-inbox", "notes", "folder:alpha", "(passes)"},
        {"Alpha", "folder:beta", "notes", "", "(passes)"},
        {"People", "", "wiki", "", "duplicate-title A folder called People exists here. @title"},
        {"People", "", "notes", "", "(passes)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(folderNameCheck(state, c.title, c.parent, c.tree, c.except)), c.expected)
            << c.title << " in " << c.parent;
    }
}

// A missing id is also reported as locked. The inbox refuses deletion, and wiki People refuses
// even with deleting false. A folder bound to a place points to the place, and its advice changes
// with the deleting flag.
TEST(FolderRules, LocksAndBindings) {
    api::Session session = treeStore();
    const StoreState& state = *session.state();
    struct Case {
        const char* id;
        bool deleting;
        const char* expected;
    } cases[] = {
        {"folder:missing", false, "locked Folder not found."},
        {"folder:notes-inbox", true, "locked Captures land here."},
        {"folder:wiki-people", false, "locked Person pages live here."},
        {"folder:lake", false, "locked Belongs to Lake House. Rename the place instead."},
        {"folder:lake", true, "locked Belongs to Lake House. Delete the place instead."},
        {"folder:alpha", true, "(passes)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(folderLockCheck(state, c.id, c.deleting)), c.expected) << c.id;
    }
    // deletionGuard returns the bare message, with the same text as the delete case of
    // folderLockCheck.
    EXPECT_EQ(deletionGuard(state, *state.record("folder:lake")),
              "Belongs to Lake House. Delete the place instead.");
}

// The result is an optional message, not an error. The cases walk the rules one at a time: each
// uses a folder and target that clear the checks tried in the rows above it. A place id names a
// record that is not a folder, so it reads as "Target folder not found". The second Beta under
// Other exists only to trip the name clash.
TEST(FolderRules, MovesFirstFailingRuleWins) {
    api::Session session = testing::openWith(json::array{
        folder("folder:alpha", "Alpha", "notes", "folder:notes-inbox"),
        folder("folder:beta", "Beta", "notes", "folder:alpha"),
        folder("folder:other", "Other", "notes", "folder:notes-inbox"),
        folder("folder:twin", "Beta", "notes", "folder:other"),
        folder("folder:lake", "Lake", "notes", "folder:notes-inbox", {{"bind", "place:lake"}}),
        place("place:lake", "Lake"),
    });
    const StoreState& state = *session.state();
    struct Case {
        const char* folder;
        const char* target;
        const char* expected;
    } cases[] = {
        {"folder:nope", "folder:alpha", "Folder not found."},
        {"folder:notes-inbox", "folder:alpha", "Captures land here."},
        {"folder:lake", "folder:alpha", "Belongs to Lake. It moves with it."},
        {"folder:alpha", "", "Folders live inside Notes or Wiki."},
        {"folder:alpha", "place:lake", "Target folder not found."},
        {"folder:alpha", "folder:wiki-topics", "Folders stay in Notes."},
        {"folder:alpha", "folder:alpha", "A folder can't move into itself."},
        {"folder:alpha", "folder:beta", "A folder can't move into itself."},
        {"folder:alpha", "folder:notes-inbox", "Already here."},
        {"folder:beta", "folder:other", "A folder called Beta exists here."},
        {"folder:beta", "folder:notes-inbox", "(passes)"},
    };
    for (const auto& c : cases) {
        auto message = folderMoveCheck(state, c.folder, c.target);
        EXPECT_EQ(message.value_or("(passes)"), c.expected) << c.folder << " → " << c.target;
    }
}

// Mine has no parent, so it sits at the top of the wiki. Clients sits under People. Notes stay in
// the notes tree. Topics may go in the wiki but not under People. Persons must go under People,
// subfolders included, and organizations must go in its Organizations folder rather than People
// itself.
TEST(FolderRules, PagePlacement) {
    api::Session session = testing::openWith(json::array{
        folder("folder:mine", "Mine", "wiki", nullptr),
        folder("folder:clients", "Clients", "wiki", "folder:wiki-people"),
    });
    const StoreState& state = *session.state();
    struct Case {
        const char* kind;
        const char* target;
        const char* expected;
    } cases[] = {
        {"note", "folder:missing", "Folder not found."},
        {"note", "folder:wiki-topics", "Notes stay in Notes."},
        {"note", "folder:notes-inbox", "(passes)"},
        {"topic", "folder:notes-inbox", "Wiki pages stay in the Wiki."},
        {"topic", "folder:mine", "(passes)"},
        {"topic", "folder:clients", "Wiki pages go in Business, Places, Topics or your own folders."},
        {"person", "folder:clients", "(passes)"},
        {"person", "folder:mine", "People live in People."},
        {"org", "folder:wiki-people", "Organizations live in People › Organizations."},
        {"project", "folder:wiki-projects", "(passes)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placementCheck(state, c.kind, c.target).value_or("(passes)"), c.expected)
            << c.kind << " → " << c.target;
    }
}

// checkPageTitle returns the title trimmed with inner runs of spaces collapsed, or throws an
// OpError with code, message, field and hint. A clash ignores case and diacritics and counts
// archived pages. The hint first tries " · " plus the folder name ("new" with no folder), then
// counts up, skipping taken forms: "Plans · Vault" and "Plans 2" exist, so "plans" gets "plans 3".
TEST(FolderRules, PageTitlesAndHints) {
    api::Session session = testing::openWith(json::array{
        makePerson("person:zan", "Zan"),
        note("note:a", "Plans", "folder:notes-inbox", "2026-10-01T08:00:00"),
        note("note:b", "Plans · Vault", "folder:notes-inbox", "2026-10-01T08:00:00"),
        note("note:c", "Plans 2", "folder:notes-inbox", "2026-10-01T08:00:00"),
        topic("topic:t", "Garden", {{"archived", "2026-10-01T08:00:00"}}),
    });
    const StoreState& state = *session.state();
    struct Case {
        const char* title;
        const char* folder;
        const char* except;
        const char* expected;  // the title kept, or "code message @field hint"
    } cases[] = {
        {"  Žan ", "folder:notes-inbox", "", "duplicate-title A person called Zan exists @title Žan · Vault"},
        {"Žan", "", "", "duplicate-title A person called Zan exists @title Žan · new"},
        {"plans", "folder:notes-inbox", "", "duplicate-title A note called Plans exists @title plans 3"},
        {"GARDEN", "folder:notes-inbox", "", "duplicate-title A wiki page called Garden exists @title GARDEN · Vault"},
        {"Plans", "folder:notes-inbox", "note:a", "Plans"},
        {" New  idea ", "folder:notes-inbox", "", "New idea"},
        {" \t", "folder:notes-inbox", "", "invalid Name can't be empty @title "},
        {"", "folder:notes-inbox", "", "invalid Name can't be empty @title "},
    };
    for (const auto& c : cases) {
        // The outcome is either the kept title or the error flattened as code, message, field and
        // hint, so both results compare as strings.
        std::string outcome;
        try {
            outcome = checkPageTitle(state, c.title, c.folder, c.except);
        } catch (const engine::OpError& error) {
            outcome = error.code() + " " + error.what() + " @" + error.field().value_or("") + " " +
                      error.hint().value_or("");
        }
        EXPECT_EQ(outcome, c.expected) << c.title;
    }
    // Two hundred characters are accepted. Adding one more, a two-byte character, is refused.
    std::string longest(200, 'x');
    EXPECT_EQ(checkPageTitle(state, longest, "folder:notes-inbox"), longest);
    EXPECT_THROW(checkPageTitle(state, longest + "ž", "folder:notes-inbox"), engine::OpError);
}

// A folder under the inbox already uses the dir alpha, so the name gets "-2" unless that folder is
// the one excluded. At the wiki top level alpha is free. Slugs and keys behave the same way: a
// taken value gets "-2", and excluding the record that holds it gives the value back.
TEST(FolderRules, UniqueDirsSlugsAndKeys) {
    api::Session session = treeStore();
    const StoreState& state = *session.state();
    EXPECT_EQ(uniqueDir(state, "alpha", "folder:notes-inbox", "notes"), "alpha-2");
    EXPECT_EQ(uniqueDir(state, "alpha", "folder:notes-inbox", "notes", "folder:alpha"), "alpha");
    EXPECT_EQ(uniqueDir(state, "alpha", "", "wiki"), "alpha");
    EXPECT_EQ(uniqueNoteSlug(state, "old"), "old-2");
    EXPECT_EQ(uniqueNoteSlug(state, "fresh"), "fresh");
    EXPECT_EQ(uniqueKey(state, "handle", "lincoln"), "lincoln-2");
    EXPECT_EQ(uniqueKey(state, "handle", "lincoln", "org:lincoln"), "lincoln");
    EXPECT_EQ(uniqueKey(state, "tag", "lake-house"), "lake-house-2");
    EXPECT_EQ(uniqueKey(state, "tag", "zan"), "zan");
}

// Reduces records to ids so that listings compare as plain string vectors.
std::vector<std::string> ids(const std::vector<RecordPtr>& records) {
    std::vector<std::string> out;
    for (const auto& record : records) {
        out.push_back(record->id());
    }
    return out;
}

// Folders come before notes. Folders sort by title, with Č after C and Ž after Z, so Zebra
// precedes Žaba. Notes come newest first, and archived ones appear only when the third argument is
// true. folderCount counts live notes in the folder and all its subfolders: Alpha has new and old,
// plus deep in Beta, giving 3. The inbox has the same three below it.
TEST(FolderRules, ListingOrderAndCounts) {
    api::Session session = treeStore();
    const StoreState& state = *session.state();
    using List = std::vector<std::string>;
    EXPECT_EQ(ids(listing(state, "folder:notes-inbox")),
              (List{"folder:alpha", "folder:cvet", "folder:caj", "folder:dom", "folder:lake",
                    "folder:zebra", "folder:zaba"}));
    EXPECT_EQ(ids(listing(state, "folder:alpha")), (List{"folder:beta", "note:new", "note:old"}));
    EXPECT_EQ(ids(listing(state, "folder:alpha", true)),
              (List{"folder:beta", "note:gone", "note:new", "note:old"}));
    EXPECT_EQ(folderCount(state, "folder:alpha"), 3);
    EXPECT_EQ(folderCount(state, "folder:notes-inbox"), 3);

    // An explicit order comes first; records it does not list keep their order after it.
    api::Session ordered = testing::openWith(json::array{
        folder("folder:alpha", "Alpha", "notes", "folder:notes-inbox",
               {{"keldaOrder", json::array{"note:old", "folder:gone", "folder:beta"}}}),
        folder("folder:beta", "Beta", "notes", "folder:alpha"),
        note("note:old", "Old", "folder:alpha", "2026-10-01T08:00:00"),
        note("note:new", "New", "folder:alpha", "2026-10-05T08:00:00"),
        note("note:mid", "Mid", "folder:alpha", "2026-10-03T08:00:00"),
    });
    // The listed ids come first in the given order, and folder:gone, which does not exist, is
    // skipped. The rest follow in the usual newest-first order, new then mid.
    EXPECT_EQ(ids(listing(*ordered.state(), "folder:alpha")),
              (List{"note:old", "folder:beta", "note:new", "note:mid"}));

    // Wiki pages go by title.
    api::Session wiki = testing::openWith(json::array{
        topic("topic:b", "Čebele"), topic("topic:a", "Drevo"), topic("topic:c", "Cesta"),
    });
    // Čebele sorts between Cesta and Drevo, so the order is c, b, a.
    EXPECT_EQ(ids(listing(*wiki.state(), "folder:wiki-topics")),
              (List{"topic:c", "topic:b", "topic:a"}));
}

// a and b are each other's parent. The walks stop when they return to a folder already seen: the
// count for a is only its own note, the path stops at B, and the inbox is never reached. That is
// why a move into the inbox passes.
TEST(FolderRules, ParentCyclesEndTheWalks) {
    api::Session session = testing::openWith(json::array{
        folder("folder:a", "A", "notes", "folder:b"),
        folder("folder:b", "B", "notes", "folder:a"),
        note("note:x", "X", "folder:a", "2026-10-01T08:00:00"),
    });
    const StoreState& state = *session.state();
    EXPECT_EQ(folderCount(state, "folder:a"), 1);
    EXPECT_EQ(folderPathText(state, "folder:a"), "B › A");
    EXPECT_FALSE(isWithin(state, "folder:a", "folder:notes-inbox"));
    EXPECT_EQ(folderMoveCheck(state, "folder:a", "folder:notes-inbox").value_or("(passes)"),
              "(passes)");
}

// Valid types shown here are text, number, checkbox and date, and a leap day in a leap year counts
// as a real date. Names are compared trimmed and without case, and a repeated id gets the same
// message as a repeated name. A blank name, or one of 81 characters, is refused. Bad values
// include an impossible date, a number sent as a string, text over 4000 characters and the select
// type.
TEST(NoteProperties, ListRules) {
    auto property = [](const std::string& id, const std::string& name, const std::string& type,
                       json::value value) {
        return json::object{{"id", id}, {"name", name}, {"type", type}, {"value", value}};
    };
    json::array hundredAndOne;
    // Runs with i from 0 to 100 inclusive, making 101 properties, one over the limit.
    for (int i = 0; i <= 100; ++i) {
        hundredAndOne.push_back(property("p" + std::to_string(i), "P" + std::to_string(i), "checkbox", true));
    }
    struct Case {
        json::array list;
        const char* expected;
    } cases[] = {
        {{property("a", "Mood", "text", "ok"), property("b", "Score", "number", 4.5),
          property("c", "Done", "checkbox", false), property("d", "Due", "date", "2028-02-29")},
         "(valid)"},
        {hundredAndOne, "A note can have up to 100 properties"},
        {{property("a", "Mood", "text", "ok"), property("b", " mood ", "text", "x")},
         "Give each property a unique name, up to 80 characters"},
        {{property("a", "Mood", "text", "ok"), property("a", "Other", "text", "x")},
         "Give each property a unique name, up to 80 characters"},
        {{property("a", "  ", "text", "ok")}, "Give each property a unique name, up to 80 characters"},
        {{property("a", std::string(81, 'n'), "text", "ok")},
         "Give each property a unique name, up to 80 characters"},
        {{property("a", "Due", "date", "2026-02-30")}, "Enter a valid property value"},
        {{property("a", "Score", "number", "4")}, "Enter a valid property value"},
        {{property("a", "Note", "text", json::string(std::string(4001, 't')))}, "Enter a valid property value"},
        {{property("a", "Colour", "select", "red")}, "Enter a valid property value"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(notePropertiesProblem(c.list).value_or("(valid)"), c.expected)
            << json::serialize(c.list).substr(0, 120);
    }
    // A vault holding a bad list is refused when opened.
    api::Session session = testing::openBaseline();
    json::value snapshot = callCore(session, "snapshot");
    snapshot.as_object()["recs"].as_array().push_back(note(
        "note:p", "P", "folder:notes-inbox", "2026-10-01T08:00:00",
        {{"body", json::object{{"folder", "folder:notes-inbox"},
                               {"properties", json::array{property("a", "Due", "date", "2026-02-30")}}}}}));
    json::value opened = callCore(session, "open", json::object{{"snapshot", snapshot}});
    EXPECT_NE(json::serialize(opened).find("Enter a valid property value"), std::string::npos)
        << json::serialize(opened);
}

}  // namespace
}  // namespace wenlo::store
