// Typed fields, relations, handles and tags of pages, an item's links, note properties and
// meeting notes.
#include "session_helpers.hpp"
#include "tree_fixtures.hpp"

namespace wenlo::store {
namespace {

using testing::applied;
using testing::callCore;
using testing::makePerson;
using testing::makeRecord;
using testing::note;
using testing::place;
using testing::submit;
using testing::topic;

// Turns an outcome into "(applied)" or "code message". An outcome that was not applied must hold
// an error with string code and message fields.
std::string outcomeOf(const json::object& outcome) {
    if (outcome.at("status") == "applied") {
        return "(applied)";
    }
    const auto& error = outcome.at("error").as_object();
    return std::string(error.at("code").as_string()) + " " + std::string(error.at("message").as_string());
}

// Reads a page's body text. An answer that is not an object becomes "(none)".
std::string textOf(api::Session& session, const std::string& id) {
    json::value text = callCore(session, "body", json::object{{"id", id}});
    return text.is_object() ? std::string(text.at("text").as_string()) : "(none)";
}

json::object project(const std::string& id, const std::string& title, const std::string& tag) {
    return makeRecord(id, "project", title, {{"folder", "folder:wiki-projects"}, {"tag", tag},
                                             {"status", "Active"}, {"color", "blue"}});
}

api::Session fieldsStore() {
    return testing::openWith(json::array{
        makePerson("person:ana", "Ana"),
        makePerson("person:bor", "Bor"),
        makeRecord("org:acme", "org", "Acme", {{"folder", "folder:wiki-people-organizations"}, {"handle", "acme"}}),
        project("project:garden", "Garden", "garden"),
        place("place:lake", "Lake"),
        topic("topic:bees", "Bees"),
        note("note:a", "Meeting", "folder:notes-inbox", "2026-10-01T08:00:00"),
        makeRecord("todo:t", "item", "Call @Ana about #garden", {{"task", testing::todoFacet()}}),
        makeRecord("todo:u", "item", "Water plants", {{"task", testing::todoFacet()}}),
    });
}

// The cases share one session and run in order. "1.234,56" is read with a dot for thousands and a
// comma for decimals, giving 1234.56, which is stored as 123456. A null value removes the key.
// Title and handle refuse direct edits. Client accepts an organisation but not a person.
TEST(PageFieldOps, PropertiesOfTypedPages) {
    api::Session session = fieldsStore();
    struct Case {
        const char* id;
        const char* key;
        json::value value;
        const char* expected;  // the stored value as JSON, "(removed)", or the refusal
    } cases[] = {
        {"project:garden", "rate", "1.234,56", "123456"},
        {"project:garden", "rate", nullptr, "(removed)"},
        {"project:garden", "status", "Paused", "\"Paused\""},
        {"project:garden", "status", "Nope", "invalid Choose one of Active, Paused, Done"},
        {"project:garden", "title", "X", "forbidden title changes only through its own action"},
        {"person:ana", "handle", "x", "forbidden handle changes only through its own action"},
        {"project:garden", "nope", "x", "invalid Unknown property nope"},
        {"project:garden", "client", "person:ana", "invalid Person can't be a Client"},
        {"project:garden", "client", "org:acme", "\"org:acme\""},
    };
    for (const auto& c : cases) {
        json::object outcome = submit(session, "prop.set", {{"id", c.id}, {"key", c.key}, {"value", c.value}});
        std::string got = outcomeOf(outcome);
        // After an applied change, reads the key back: a missing key is shown as "(removed)" and a
        // present one as its JSON.
        if (got == "(applied)") {
            json::value record = testing::record(session, c.id);
            const json::value* stored = record.as_object().if_contains(c.key);
            got = stored ? json::serialize(*stored) : "(removed)";
        }
        EXPECT_EQ(got, c.expected) << c.id << " " << c.key;
    }
    // The activity line names rate as its label, hourly rate.
    json::object changed = applied(session, "prop.set", {{"id", "project:garden"}, {"key", "rate"}, {"value", 5}});
    EXPECT_EQ(changed.at("activity").at(0).at("text"), "Changed hourly rate");
}

// The who field is the actor passed to submit. Client holds a single id, so unlinking it leaves
// nothing. Sources is a list: each link appends, an unlink with a to removes that one id, and an
// unlink without a to leaves an empty list.
TEST(PageFieldOps, RelationsLinkAndUnlink) {
    api::Session session = fieldsStore();
    struct Case {
        const char* op;
        json::object args;
        const char* who;
        const char* expected;  // the relation afterwards as JSON, or the refusal
    } cases[] = {
        {"link", {{"from", "project:garden"}, {"rel", "status"}, {"to", "org:acme"}}, "ravik",
         "invalid status is not a relation of project"},
        {"link", {{"from", "project:garden"}, {"rel", "client"}, {"to", "person:ana"}}, "ravik",
         "invalid Person can't be linked as Client"},
        {"link", {{"from", "project:garden"}, {"rel", "client"}, {"to", "org:acme"}}, "ravik", "\"org:acme\""},
        {"unlink", {{"from", "project:garden"}, {"rel", "client"}}, "ravik", "(none)"},
        {"link", {{"from", "topic:bees"}, {"rel", "sources"}, {"to", "person:ana"}}, "agent/wiki", "[\"person:ana\"]"},
        {"link", {{"from", "topic:bees"}, {"rel", "sources"}, {"to", "note:a"}}, "agent/wiki",
         "[\"person:ana\",\"note:a\"]"},
        {"unlink", {{"from", "topic:bees"}, {"rel", "sources"}, {"to", "person:ana"}}, "agent/wiki", "[\"note:a\"]"},
        {"unlink", {{"from", "topic:bees"}, {"rel", "sources"}}, "agent/wiki", "[]"},
    };
    for (const auto& c : cases) {
        std::string got = outcomeOf(submit(session, c.op, c.args, c.who));
        if (got == "(applied)") {
            json::value record = testing::record(session, std::string(c.args.at("from").as_string()));
            const json::value* stored = record.as_object().if_contains(std::string(c.args.at("rel").as_string()));
            // An absent relation and a null relation both read back as "(none)".
            got = stored && !stored->is_null() ? json::serialize(*stored) : "(none)";
        }
        EXPECT_EQ(got, c.expected) << c.op << " " << json::serialize(c.args);
    }
    // Linking the client that is already linked applies but records no changes.
    json::object linked = applied(session, "link", {{"from", "project:garden"}, {"rel", "client"}, {"to", "org:acme"}});
    EXPECT_EQ(linked.at("activity").at(0).at("text"), "Linked client Acme");
    EXPECT_TRUE(applied(session, "link", {{"from", "project:garden"}, {"rel", "client"}, {"to", "org:acme"}})
                    .at("changes").as_array().empty());
    EXPECT_EQ(applied(session, "unlink", {{"from", "project:garden"}, {"rel", "client"}}).at("activity").at(0).at("text"),
              "Removed client");
}

TEST(PageFieldOps, ContextOfAnItem) {
    api::Session session = fieldsStore();
    struct Case {
        json::value context;
        const char* expected;  // the links afterwards, or the refusal
    } cases[] = {
        {"project:garden", R"({"project":"project:garden"})"},
        {"place:lake", R"({"place":"place:lake"})"},
        {nullptr, "(none)"},
        {"project:garden", R"({"project":"project:garden"})"},
        {nullptr, "(none)"},
        {"project:nope", "invalid Linked record not found"},
        {"person:ana", "invalid A context is a project or a place"},
    };
    for (const auto& c : cases) {
        std::string got = outcomeOf(submit(session, "link.set", {{"id", "todo:u"}, {"context", c.context}}));
        if (got == "(applied)") {
            json::value record = testing::record(session, "todo:u");
            const json::value* links = record.as_object().if_contains("links");
            // Links that are absent read back as "(none)", which is how a cleared context shows.
            got = links ? json::serialize(*links) : "(none)";
        }
        EXPECT_EQ(got, c.expected) << json::serialize(c.context);
    }
    // A place keeps the project of an item that had a place before.
    applied(session, "link.set", {{"id", "todo:u"}, {"links", json::object{{"project", "project:garden"}, {"place", "place:lake"}}}});
    applied(session, "link.set", {{"id", "todo:u"}, {"context", "place:lake"}});
    EXPECT_EQ(testing::record(session, "todo:u").at("links"),
              (json::object{{"project", "project:garden"}, {"place", "place:lake"}}));
    applied(session, "link.set", {{"id", "todo:u"}, {"context", nullptr}});
    EXPECT_EQ(testing::record(session, "todo:u").at("links"), (json::object{{"project", "project:garden"}}));
    EXPECT_EQ(outcomeOf(submit(session, "link.set", {{"id", "person:ana"}, {"context", nullptr}})),
              "invalid Ana isn't a todo, event or note");
    // Setting the same people list a second time changes nothing.
    json::object people = applied(session, "link.set", {{"id", "todo:u"}, {"links", json::object{{"people", json::array{"person:bor"}}}}});
    EXPECT_EQ(people.at("activity").at(0).at("text"), "Changed links");
    EXPECT_TRUE(applied(session, "link.set", {{"id", "todo:u"}, {"links", json::object{{"people", json::array{"person:bor"}}}}})
                    .at("changes").as_array().empty());
}

TEST(PageFieldOps, HandlesAndTagsWithTheirReferences) {
    api::Session session = fieldsStore();
    // The topic's body is written by agent/wiki. The key.change assertions further down expect
    // that body to be regenerated rather than rewritten.
    applied(session, "body.set", {{"id", "note:a"}, {"body", "Met @ana and @anabel at #garden"}});
    applied(session, "body.set", {{"id", "topic:bees"}, {"body", "Ask @ana"}}, "agent/wiki");
    struct Case {
        const char* id;
        const char* key;
        const char* expected;
    } cases[] = {
        {"note:a", "x", "invalid Only people, organizations, projects and places have a handle or tag"},
        {"person:ana", "  ", "invalid Use letters, digits and dashes"},
        {"person:ana", "@", "invalid Use letters, digits and dashes"},
        {"person:ana", "9lives", "invalid Use letters, digits and dashes"},
        {"person:ana", "@Bor", "duplicate-title @bor is taken"},
        {"project:garden", "#lake", "duplicate-title #lake is taken"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcomeOf(submit(session, "key.change", {{"id", c.id}, {"key", c.key}})), c.expected) << c.key;
    }
    json::object changed = applied(session, "key.change", {{"id", "person:ana"}, {"key", "@Ana  Maria"}});
    EXPECT_EQ(testing::record(session, "person:ana").at("handle"), "ana-maria");
    EXPECT_EQ(changed.at("toast").at("text"), "Changed @ana to @ana-maria in 2 places");
    EXPECT_EQ(changed.at("activity").at(0).at("text"), "Changed @ana to @ana-maria");
    // The agent-written topic is not rewritten. Instead it is listed for regeneration, so its text
    // still says @ana.
    EXPECT_EQ(changed.at("regenerate"), (json::array{"topic:bees"}));
    EXPECT_EQ(textOf(session, "note:a"), "Met @ana-maria and @anabel at #garden");
    EXPECT_EQ(textOf(session, "topic:bees"), "Ask @ana");
    EXPECT_EQ(testing::record(session, "todo:t").at("title"), "Call @ana-maria about #garden");
    // Changing the handle to the value it already has records no changes.
    EXPECT_TRUE(applied(session, "key.change", {{"id", "person:ana"}, {"key", "ana-maria"}}).at("changes").as_array().empty());

    json::object tagged = applied(session, "key.change", {{"id", "project:garden"}, {"key", "#Yard"}});
    EXPECT_EQ(tagged.at("toast").at("text"), "Changed #garden to #yard in 2 places");
    EXPECT_EQ(textOf(session, "note:a"), "Met @ana-maria and @anabel at #yard");
    applied(session, "undo", {{"txId", tagged.at("txId")}});
    EXPECT_EQ(textOf(session, "note:a"), "Met @ana-maria and @anabel at #garden");
    EXPECT_EQ(testing::record(session, "project:garden").at("tag"), "garden");
}

TEST(PageFieldOps, NoteProperties) {
    api::Session session = fieldsStore();
    // A null base means the property is being added fresh.
    json::object mood{{"id", "p1"}, {"name", "Mood"}, {"type", "text"}, {"value", "calm"}};
    json::object added = applied(session, "notes.property.set",
                                 {{"id", "note:a"}, {"key", "p1"}, {"base", nullptr}, {"property", mood}});
    EXPECT_EQ(added.at("activity").at(0).at("text"), "Updated property Mood");
    json::object other{{"id", "p2"}, {"name", " mood "}, {"type", "text"}, {"value", "x"}};
    json::object badDate{{"id", "p2"}, {"name", "Due"}, {"type", "date"}, {"value", "2026-02-30"}};
    struct Case {
        json::object args;
        const char* expected;
    } cases[] = {
        {{{"id", "note:a"}, {"key", "p1"}, {"base", nullptr}, {"property", mood}},
         "conflict This property changed in another window. Your draft is still here."},
        {{{"id", "note:a"}, {"key", "p3"}, {"base", nullptr}, {"property", other}}, "invalid Invalid property"},
        {{{"id", "note:a"}, {"key", "p2"}, {"base", nullptr}, {"property", other}},
         "invalid Give each property a unique name, up to 80 characters"},
        {{{"id", "note:a"}, {"key", "p2"}, {"base", nullptr}, {"property", badDate}}, "invalid Enter a valid property value"},
        {{{"id", "todo:t"}, {"key", "p2"}, {"base", nullptr}}, "not-found Note not found"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcomeOf(submit(session, "notes.property.set", c.args)), c.expected) << json::serialize(c.args);
    }
    // Omitting the property and passing the current value as base removes it, which leaves an
    // empty properties list.
    json::object removed = applied(session, "notes.property.set", {{"id", "note:a"}, {"key", "p1"}, {"base", mood}});
    EXPECT_EQ(removed.at("activity").at(0).at("text"), "Removed note property");
    EXPECT_EQ(testing::record(session, "note:a").at("body").at("properties"), json::array());
}

// Builds an event item whose end equals its start. Keys in extra are added to the time object, and
// ones already there are overwritten.
json::object event(const std::string& id, const std::string& title, const std::string& start,
                   json::object extra = {}) {
    json::object time{{"start", start}, {"end", start}, {"allDay", false}, {"source", "vossa"}};
    for (auto& [key, value] : extra) {
        time[key] = value;
    }
    return makeRecord(id, "item", title, {{"time", time}});
}

// A meeting note for an event without a description is written onto the event record itself. The
// event gets a body with title "Standup · 3. 11.", the note id in ids and the title as an alias.
// Asking again for the same event changes nothing and navigates to the same page.
TEST(PageFieldOps, MeetingNotes) {
    api::Session session = testing::openWith(json::array{
        event("event:a", "Standup", "2026-11-03T09:00:00"),
        event("event:b", "Review", "2026-11-04T09:00:00", {{"description", "Agenda"}}),
        event("event:c", "Lunch", "2026-11-05T12:00:00"),
        note("note:taken", "Lunch · 5. 11.", "folder:notes-inbox", "2026-10-01T08:00:00"),
    });
    json::object first = applied(session, "note.meeting", {{"eventId", "event:a"}, {"id", "note:m1"}});
    EXPECT_EQ(first.at("toast").at("text"), "Created Standup · 3. 11.");
    EXPECT_EQ(first.at("nav"), "#/notes/standup-3-11");
    json::value standup = testing::record(session, "event:a");
    EXPECT_EQ(standup.at("body"), (json::object{{"folder", "folder:notes-inbox"}, {"title", "Standup · 3. 11."},
                                               {"slug", "standup-3-11"}}));
    EXPECT_EQ(standup.at("ids"), (json::array{"note:m1"}));
    EXPECT_EQ(standup.at("aliases"), (json::array{"Standup · 3. 11."}));
    EXPECT_EQ(textOf(session, "event:a"), "# Standup · 3. 11.\n\n");
    json::object again = applied(session, "note.meeting", {{"eventId", "event:a"}, {"id", "note:m9"}});
    EXPECT_TRUE(again.at("changes").as_array().empty());
    EXPECT_EQ(again.at("nav"), "#/notes/standup-3-11");

    // An event with a description gets a separate note record whose about link points at the
    // event. Asking again navigates to that same note.
    json::object own = applied(session, "note.meeting", {{"eventId", "event:b"}, {"id", "note:m2"}});
    EXPECT_EQ(testing::record(session, "note:m2").at("links").at("about"), "event:b");
    EXPECT_EQ(own.at("nav"), "#/notes/review-4-11");
    EXPECT_EQ(applied(session, "note.meeting", {{"eventId", "event:b"}, {"id", "note:m8"}}).at("nav"),
              "#/notes/review-4-11");

    // "Lunch · 5. 11." is already taken by note:taken, so the year is added to the title. An
    // eventId that names a note is refused as not found.
    json::object taken = applied(session, "note.meeting", {{"eventId", "event:c"}, {"id", "note:m3"}});
    EXPECT_EQ(taken.at("toast").at("text"), "Created Lunch · 5. 11. 2026");
    EXPECT_EQ(outcomeOf(submit(session, "note.meeting", {{"eventId", "note:taken"}, {"id", "note:m4"}})),
              "not-found Event not found");
}

}  // namespace
}  // namespace wenlo::store
