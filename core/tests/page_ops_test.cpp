// Creating and renaming pages, the note editor's title, and daily notes.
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

// Flattens an outcome into one comparable line. An applied outcome gives "(applied)". Otherwise
// the line is the error code, a space, the message, then " @field" and " hint ..." only when those
// keys exist. For example, code invalid, message "Name can't be empty" and field title give
// "invalid Name can't be empty @title".
std::string refusalText(const json::object& outcome) {
    // Any status other than "applied" is read as a refusal, so the outcome must then carry an
    // error object, or at() throws.
    if (outcome.at("status") == "applied") {
        return "(applied)";
    }
    const auto& error = outcome.at("error").as_object();
    std::string text = std::string(error.at("code").as_string()) + " " +
                       std::string(error.at("message").as_string());
    // Both suffixes are optional: if_contains yields null when the key is absent, so a refusal
    // with no field, such as the not-found case for notes.title.set, ends right after its message.
    if (const auto* field = error.if_contains("field")) {
        text += " @" + std::string(field->as_string());
    }
    if (const auto* hint = error.if_contains("hint")) {
        text += " hint " + std::string(hint->as_string());
    }
    return text;
}

// Reads a record's text through the core "body" call. An object answer gives its text field. Any
// other answer is serialized, so a mismatch shows the raw value in the failure message.
std::string bodyOf(api::Session& session, const std::string& id) {
    json::value text = callCore(session, "body", json::object{{"id", id}});
    return text.is_object() ? std::string(text.at("text").as_string()) : json::serialize(text);
}

// Shared fixture for the create tests. It holds a person for the duplicate-title check, a note
// titled Plans in the inbox, a wiki folder "folder:mine" for the folder rules, and an item with an
// externally sourced time range that a new note can be linked to.
api::Session pagesStore() {
    return testing::openWith(json::array{
        makePerson("person:zan", "Zan"),
        note("note:plans", "Plans", "folder:notes-inbox", "2026-10-01T08:00:00"),
        folder("folder:mine", "Mine", "wiki", nullptr),
        makeRecord("item:event", "item", "Standup",
                   {{"time", json::object{{"start", "2026-11-03T09:00:00"}, {"end", "2026-11-03T09:30:00"},
                                          {"allDay", false}, {"source", "google"}}}}),
    });
}

// Each case is a page.create that must be refused, compared through refusalText. Together they
// show the checks: a page type, an id prefix matching the type, notes only in Notes, people only
// in People, a title that must differ from existing titles after trimming and ignoring the accent
// (" Žan " clashes with an existing person), a folder that exists, and a name that isn't blank.
// The "plans" case also clashes with the note Plans, but it is refused for its unknown folder, so
// the folder check comes first.
TEST(PageOps, CreateRefusals) {
    api::Session session = pagesStore();
    struct Case {
        json::object args;
        const char* expected;
    } cases[] = {
        {{{"type", "folder"}, {"id", "folder:x"}, {"title", "X"}}, "invalid folder is not a page type @type"},
        {{{"type", "note"}, {"id", "topic:x"}, {"title", "X"}}, "invalid Bad id @id"},
        {{{"type", "note"}, {"id", "note:x"}, {"title", "X"}, {"folder", "folder:wiki-topics"}},
         "invalid Notes stay in Notes. @folder"},
        {{{"type", "person"}, {"id", "person:x"}, {"title", "X"}, {"folder", "folder:mine"}},
         "invalid People live in People. @folder"},
        {{{"type", "note"}, {"id", "note:x"}, {"title", " Žan "}},
         "duplicate-title A person called Zan exists @title hint Žan · Vault"},
        {{{"type", "note"}, {"id", "note:x"}, {"title", "plans"}, {"folder", "folder:nope"}},
         "invalid Folder not found. @folder"},
        {{{"type", "note"}, {"id", "note:x"}, {"title", "  "}}, "invalid Name can't be empty @title"},
    };
    // The serialized args go into the failure message, so a failing case can be told apart from
    // the others.
    for (const auto& c : cases) {
        EXPECT_EQ(refusalText(submit(session, "page.create", c.args)), c.expected)
            << json::serialize(c.args);
    }
}

// Creates a note linked to the event. The title " Trip  plans " is trimmed and its inner spaces
// collapsed to "Trip plans". The slug "trip-plans" comes from that title and appears in nav.
TEST(PageOps, CreateNotes) {
    api::Session session = pagesStore();
    json::object created = applied(session, "page.create",
                                   {{"type", "note"}, {"id", "note:trip"}, {"title", " Trip  plans "},
                                    {"props", json::object{{"event", "item:event"}}}});
    EXPECT_EQ(created.at("toast").at("text"), "Created Trip plans");
    EXPECT_EQ(created.at("activity").at(0).at("text"), "Created Trip plans");
    EXPECT_EQ(created.at("nav"), "#/notes/trip-plans");
    json::value trip = testing::record(session, "note:trip");
    // A note is stored with record type "item", and its body defaults to the inbox folder.
    EXPECT_EQ(trip.at("type"), "item");
    EXPECT_EQ(trip.at("body"), (json::object{{"folder", "folder:notes-inbox"}}));
    // The "event" prop given at creation lands as links.about on the stored record.
    EXPECT_EQ(trip.at("links").at("about"), "item:event");
    // Without a given body, the new text is the title as a heading followed by a blank line.
    EXPECT_EQ(bodyOf(session, "note:trip"), "# Trip plans\n\n");

    // A given slug is made a slug, and unique among items.
    struct Case {
        const char* slug;
        const char* stored;
    } cases[] = {{"a/b c", "a-b-c"}, {"A/B C", "a-b-c-2"}, {"  ", "untitled"}, {"trip-plans", "trip-plans-2"}};
    // n gives each case its own id and title, so no case is refused as a duplicate title.
    int n = 0;
    for (const auto& c : cases) {
        std::string id = "note:s" + std::to_string(++n);
        json::object made = applied(session, "page.create",
                                    {{"type", "note"}, {"id", id}, {"title", "Slug " + std::to_string(n)},
                                     {"slug", c.slug}, {"body", "kept"}});
        EXPECT_EQ(testing::record(session, id).at("slug"), c.stored) << c.slug;
        EXPECT_EQ(made.at("nav"), json::value(std::string("#/notes/") + c.stored)) << c.slug;
        // A body passed to page.create replaces the default heading.
        EXPECT_EQ(bodyOf(session, id), "kept");
    }
}

// Each page type gets its own defaults. The person's handle comes out as ana-2, not the "taken"
// passed in props, because person:ana already exists. Both orgs get their lowercased first word as
// handle. The place gets tag lake, kind Other and gray. The project's tag garden clashes with
// project:a, so it gets garden-2; it also gets color plum and a toast that names the type.
TEST(PageOps, CreateWikiPagesWithTheirDefaults) {
    api::Session session = testing::openWith(json::array{
        makePerson("person:ana", "Ana Kos"),
        makeRecord("project:a", "project", "Garden", {{"folder", "folder:wiki-projects"}, {"tag", "garden"},
                                                        {"status", "Active"}, {"color", "blue"}}),
    });
    struct Case {
        const char* type;
        const char* title;
        json::object props;
        json::object expected;  // fields the new record must have
        const char* toast;
    } cases[] = {
        {"person", "Ana Novak", {{"email", "ana@example.com"}, {"handle", "taken"}},
         {{"handle", "ana-2"}, {"tags", json::array()}, {"email", "ana@example.com"},
          {"folder", "folder:wiki-people"}},
         "Created Ana Novak"},
        {"org", "Lincoln Inc", {}, {{"handle", "lincoln"}, {"folder", "folder:wiki-people-organizations"}},
         "Created Lincoln Inc"},
        {"org", "Incubator d.o.o.", {}, {{"handle", "incubator"}}, "Created Incubator d.o.o."},
        {"place", "Lake House", {}, {{"tag", "lake"}, {"kind", "Other"}, {"color", "gray"},
                                     {"sharedMeters", false}, {"units", json::array()}},
         "Created Lake House"},
        {"project", "Garden shed", {}, {{"tag", "garden-2"}, {"status", "Active"}, {"color", "plum"}},
         "Created project Garden shed"},
        {"topic", "Bees", {}, {{"sources", json::array()}, {"folder", "folder:wiki-topics"}}, "Created Bees"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Ids run person:n1 to topic:n6 in table order, which is why the topic body is read from
        // topic:n6 below.
        std::string id = std::string(c.type) + ":n" + std::to_string(++n);
        // The third argument is "agent/wiki" only for the topic; every other type is created with
        // "ravik".
        json::object made = applied(session, "page.create",
                                    {{"type", c.type}, {"id", id}, {"title", c.title}, {"props", c.props}},
                                    std::string_view(c.type) == "topic" ? "agent/wiki" : "ravik");
        EXPECT_EQ(made.at("toast").at("text"), c.toast);
        json::value record = testing::record(session, id);
        for (const auto& [key, value] : c.expected) {
            EXPECT_EQ(record.at(key), value) << c.title << " " << key;
        }
    }
    EXPECT_EQ(bodyOf(session, "topic:n6"), "# Bees\n\n");
    // A person page gets no body at all, so the body call answers null.
    EXPECT_EQ(callCore(session, "body", json::object{{"id", "person:n1"}}), nullptr);
}

// A vault opened from a snapshot built with legacyFolders set gets an extra record when a place is
// created. That record is bound to the place, sits under folder:notes-places and carries the same
// title.
TEST(PageOps, PlacesAndProjectsOfALegacyVaultGetABoundFolder) {
    api::Session session;
    session.open(std::nullopt, "journal");
    // Opens an empty session, then replaces its contents with the legacy baseline snapshot.
    json::value legacy = callCore(session, "baselineSnapshot", json::object{{"legacyFolders", true}});
    callCore(session, "open", json::object{{"snapshot", legacy}});
    json::object made = applied(session, "page.create",
                                {{"type", "place"}, {"id", "place:lake"}, {"title", "Lake"}});
    json::value created;
    // Picks the change whose id is not the place itself. If there were several, the last one would
    // win; the assertions expect exactly the bound folder.
    for (const auto& change : made.at("changes").as_array()) {
        if (change.at("id") != "place:lake") {
            created = change.at("after");
        }
    }
    ASSERT_TRUE(created.is_object());
    EXPECT_EQ(created.at("bind"), "place:lake");
    EXPECT_EQ(created.at("parent"), "folder:notes-places");
    EXPECT_EQ(created.at("title"), "Lake");
    // A project with boundFolderId set to null and an explicit wiki folder is accepted in the same
    // vault.
    EXPECT_EQ(refusalText(submit(session, "page.create",
                                 {{"type", "project"}, {"id", "project:x"}, {"title", "X"}, {"boundFolderId", nullptr},
                                  {"folder", "folder:wiki-projects"}})),
              "(applied)");

    // Renaming the place also renames its bound record, looked up by the id read from the change.
    applied(session, "page.rename", {{"id", "place:lake"}, {"title", "Pond"}});
    EXPECT_EQ(testing::record(session, std::string(created.at("id").as_string())).at("title"), "Pond");
}

// Rename refusals. A note whose body holds a date is locked. An item with an externally sourced
// time is read-only. "plans" clashes with the note Plans ignoring case, and the hint echoes the
// typed title. A blank title is refused. A folder is not a page.
TEST(PageOps, Rename) {
    api::Session session = testing::openWith(json::array{
        note("note:a", "Café", "folder:notes-inbox", "2026-10-01T08:00:00", {{"aliases", json::array{"Coffee"}}}),
        note("note:b", "Plans", "folder:notes-inbox", "2026-10-01T08:00:00"),
        note("note:day", "Tue 3 Nov", "folder:notes-inbox", "2026-10-01T08:00:00",
             {{"body", json::object{{"folder", "folder:notes-inbox"}, {"date", "2026-11-03"}}}}),
        // An outside event with a note of its own text.
        makeRecord("item:event", "item", "Standup",
                   {{"time", json::object{{"start", "2026-11-03T09:00:00"}, {"end", "2026-11-03T09:30:00"},
                                          {"allDay", false}, {"source", "google"}}},
                    {"body", json::object{{"folder", "folder:notes-inbox"}}}}),
    });
    struct Case {
        const char* id;
        const char* title;
        const char* expected;
    } cases[] = {
        {"note:day", "Other", "locked Daily notes are named by their date. @title"},
        {"item:event", "Other", "forbidden Events are read-only. Edit them in Google Calendar. @title"},
        {"note:a", "plans", "duplicate-title A note called Plans exists @title hint plans · Vault"},
        {"note:a", " ", "invalid Name can't be empty @title"},
        {"folder:notes-inbox", "X", "invalid Only pages can be renamed @id"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusalText(submit(session, "page.rename", {{"id", c.id}, {"title", c.title}})), c.expected)
            << c.id;
    }
    // Renaming to the title the note already has is applied with an empty change list.
    EXPECT_TRUE(applied(session, "page.rename", {{"id", "note:a"}, {"title", "Café"}}).at("changes").as_array().empty());
}

// Each case gets a fresh session. Case 1: a heading on the first non-blank line is rewritten even
// though it reads "cafe", while the later "# Café" in the text stays. Case 2: a heading below
// other text is left alone. In both cases the old title is appended to the aliases. Case 3:
// addAlias false keeps the old title out, and the alias equal to the new title ignoring case is
// dropped. Case 4: a change only in case adds nothing, drops the "Café" alias and keeps Bar.
TEST(PageOps, RenameRewritesTheHeadingAndKeepsAliases) {
    struct Case {
        const char* text;
        json::array aliases;
        const char* title;
        json::value addAlias;
        const char* textAfter;
        json::array aliasesAfter;
    } cases[] = {
        {"\n  # cafe\n\nBody # Café", {"Coffee"}, "Tea room", nullptr, "\n  # Tea room\n\nBody # Café",
         {"Coffee", "Café"}},
        {"Intro\n# Café\n", {}, "Tea room", nullptr, "Intro\n# Café\n", {"Café"}},
        {"# Café", {"Tea Room"}, "Tea room", false, "# Tea room", {}},
        {"# Café", {"Café", "Bar"}, "CAFÉ", nullptr, "# CAFÉ", {"Bar"}},
    };
    for (const auto& c : cases) {
        api::Session session = testing::openWith(json::array{
            note("note:a", "Café", "folder:notes-inbox", "2026-10-01T08:00:00", {{"aliases", c.aliases}})});
        applied(session, "body.set", {{"id", "note:a"}, {"body", c.text}});
        json::object args{{"id", "note:a"}, {"title", c.title}};
        // addAlias is sent only when the case sets one; null leaves the default behaviour.
        if (!c.addAlias.is_null()) {
            args["addAlias"] = c.addAlias;
        }
        json::object renamed = applied(session, "page.rename", args);
        EXPECT_EQ(renamed.at("toast").at("text"), json::value(std::string("Renamed to ") + c.title));
        EXPECT_EQ(renamed.at("activity").at(0).at("text"), json::value(std::string("Renamed Café to ") + c.title));
        // The route stays "#/notes/a" whatever the new title.
        EXPECT_EQ(renamed.at("nav"), "#/notes/a");
        EXPECT_EQ(bodyOf(session, "note:a"), c.textAfter) << c.text;
        EXPECT_EQ(testing::record(session, "note:a").at("aliases"), c.aliasesAfter) << c.text;
        EXPECT_EQ(testing::record(session, "note:a").at("title"), c.title);
    }
}

// notes.title.set compares base with the current title exactly: "Cafe" against "Café" is a
// conflict. An id that isn't a note is not-found with no field. A missing title counts as empty.
TEST(PageOps, NoteTitleFieldChecksItsBase) {
    api::Session session = testing::openWith(json::array{
        note("note:a", "Café", "folder:notes-inbox", "2026-10-01T08:00:00")});
    EXPECT_EQ(refusalText(submit(session, "notes.title.set", {{"id", "note:a"}, {"base", "Cafe"}, {"title", "Tea"}})),
              "conflict This title changed in another window. Your draft is still here. @title");
    EXPECT_EQ(refusalText(submit(session, "notes.title.set", {{"id", "folder:notes-inbox"}, {"base", ""}, {"title", "Tea"}})),
              "not-found Note not found");
    EXPECT_EQ(refusalText(submit(session, "notes.title.set", {{"id", "note:a"}, {"base", "Café"}})),
              "invalid Name can't be empty @title");
    json::object renamed = applied(session, "notes.title.set", {{"id", "note:a"}, {"base", "Café"}, {"title", "Tea"}});
    EXPECT_EQ(renamed.at("toast").at("text"), "Renamed to Tea");
    // Undo by txId puts back both the title and the empty alias list, so the alias added by the
    // rename is undone too.
    applied(session, "undo", {{"txId", renamed.at("txId")}});
    EXPECT_EQ(testing::record(session, "note:a").at("title"), "Café");
    EXPECT_EQ(testing::record(session, "note:a").at("aliases"), json::array());
}

// note.daily creates one note per date, with id "note:" plus the date and a date in its body. The
// short title gets the year when "Tue 3 Nov" is taken, and " 2" when the version with the year is
// taken too. The slug is the date unless an entry already has it, as for 2026-11-05, which then
// becomes -2. "5 Nov" does not clash with "Thu 5 Nov".
TEST(PageOps, DailyNotes) {
    api::Session session = testing::openWith(json::array{
        note("note:y", "Tue 3 Nov", "folder:notes-inbox", "2026-10-01T08:00:00"),
        note("note:w", "Wed 4 Nov", "folder:notes-inbox", "2026-10-01T08:00:00"),
        note("note:w2", "Wed 4 Nov 2026", "folder:notes-inbox", "2026-10-01T08:00:00"),
        // A journal entry made earlier, slugged by its date.
        note("entry:5", "5 Nov", "folder:notes-inbox", "2026-10-01T08:00:00", {{"slug", "2026-11-05"}}),
    });
    struct Case {
        const char* date;
        const char* title;
        const char* slug;
        const char* heading;
    } cases[] = {
        {"2026-11-02", "Mon 2 Nov", "2026-11-02", "# Monday, 2 November 2026\n\n"},
        {"2026-11-03", "Tue 3 Nov 2026", "2026-11-03", "# Tuesday, 3 November 2026\n\n"},
        {"2026-11-04", "Wed 4 Nov 2026 2", "2026-11-04", "# Wednesday, 4 November 2026\n\n"},
        {"2026-11-05", "Thu 5 Nov", "2026-11-05-2", "# Thursday, 5 November 2026\n\n"},
    };
    for (const auto& c : cases) {
        std::string id = std::string("note:") + c.date;
        json::object opened = applied(session, "note.daily", {{"date", c.date}});
        EXPECT_EQ(opened.at("nav"), json::value(std::string("#/notes/") + c.slug)) << c.date;
        EXPECT_EQ(opened.at("activity").at(0).at("text"), json::value(std::string("Created ") + c.title));
        json::value daily = testing::record(session, id);
        EXPECT_EQ(daily.at("title"), c.title);
        EXPECT_EQ(daily.at("slug"), c.slug);
        EXPECT_EQ(daily.at("body"), (json::object{{"folder", "folder:notes-inbox"}, {"date", c.date}}));
        EXPECT_EQ(bodyOf(session, id), c.heading);
        // A second call for the same date creates nothing and leads to the same route.
        json::object again = applied(session, "note.daily", {{"date", c.date}});
        EXPECT_TRUE(again.at("changes").as_array().empty());
        EXPECT_EQ(again.at("nav"), opened.at("nav"));
    }
    // Refused: a day that doesn't exist, an unpadded month or day, and an empty string.
    for (const char* bad : {"2026-02-30", "2026-1-5", ""}) {
        EXPECT_EQ(refusalText(submit(session, "note.daily", {{"date", bad}})), "invalid Bad date @date") << bad;
    }
}

}  // namespace
}  // namespace wenlo::store
