// Record rules through the session: field values, relations between people, impact, names.
#include "session_helpers.hpp"

namespace wenlo::store {
namespace {

using testing::applied;
using testing::callCore;
using testing::errorMessage;
using testing::makePerson;
using testing::makeRecord;
using testing::submit;

api::Session peopleStore() {
    json::object project = makeRecord("project:garden", "project", "Garden",
                                      {{"folder", "folder:wiki-projects"}, {"tag", "garden"},
                                       {"status", "Active"}, {"color", "green"}, {"client", "org:acme"}});
    json::object org = makeRecord("org:acme", "org", "Acme d.o.o.",
                                  {{"folder", "folder:wiki-people-organizations"}, {"handle", "acme"},
                                   {"short", "Acme"}, {"taxId", "SI12345678"}});
    json::object todo = makeRecord("todo:t1", "item", "Call Ana",
                                   {{"task", testing::todoFacet()},
                                    {"links", json::object{{"people", json::array{"person:ana"}}}}});
    return testing::openWith(json::array{
        makePerson("person:ana", "Ana Novak", {{"relations", json::array{json::object{{"kind", "child"}, {"to", "person:bor"}}}}}),
        makePerson("person:bor", "Bor Novak", {{"ids", json::array{"person:old-bor"}}}),
        makePerson("person:fam", "The Novak Family"), org, project, todo});
}

// coerceFieldValue turns input into a stored value, a removal, or a message, judged by the field's
// kind. "1.234,56" becomes 123456 and 1999.6 becomes 2000. A decimal comma gives 14.5. Tags split
// on commas with blanks dropped, and all blank means remove, as does an empty email. Status must
// be one of the listed choices. A link must name an existing record of the right type. A former id
// resolves to the current one. An unknown key is refused.
TEST(FieldValues, CoerceByKind) {
    api::Session session = peopleStore();
    struct Case {
        const char* type;
        const char* key;
        json::value value;
        const char* expected;  // JSON of {value} / {remove}, or the error message
    } cases[] = {
        {"project", "rate", "1.234,56", R"({"value":123456})"},
        {"project", "rate", 1999.6, R"({"value":2000})"},
        {"project", "rate", "lots", "Enter an amount like 1.234,56"},
        {"org", "paymentTerms", "14,5", R"({"value":1.45E1})"},
        {"org", "paymentTerms", "x", "Enter a number"},
        {"todo", "day", "2026-10-21", R"({"value":"2026-10-21"})"},
        {"todo", "day", "someday", "Enter a date like 23. 10. or fri"},
        {"todo", "time", "17:00", R"({"value":"17:00"})"},
        {"todo", "time", "25:00", "Enter a time like 17:00"},
        {"place", "sharedMeters", "yes", R"({"value":true})"},
        {"place", "sharedMeters", "no", R"({"value":false})"},
        {"person", "tags", " a, ,b ", R"({"value":["a","b"]})"},
        {"person", "tags", " , ", R"({"remove":true})"},
        {"person", "email", "", R"({"remove":true})"},
        {"project", "status", "Paused", R"({"value":"Paused"})"},
        {"project", "status", "Later", "Choose one of Active, Paused, Done"},
        {"person", "org", "org:acme", R"({"value":"org:acme"})"},
        {"person", "org", "person:bor", "Person can't be a Organization"},
        {"person", "org", "org:none", "Linked record not found"},
        {"todo", "people", json::array{"person:old-bor"}, R"({"value":["person:bor"]})"},
        {"person", "shoe", "44", "Unknown property shoe"},
    };
    for (const auto& c : cases) {
        json::value answer = callCore(session, "coerceFieldValue",
                                      json::object{{"type", c.type}, {"key", c.key}, {"value", c.value}, {"today", "2026-10-20"}});
        // An answer with an error shows only its message; any other answer is compared as its
        // whole serialized JSON.
        std::string shown = answer.as_object().contains("error")
                                ? std::string(answer.at("error").at("message").as_string())
                                : json::serialize(answer);
        EXPECT_EQ(shown, c.expected) << c.type << "." << c.key;
    }
}

// person:bor can't add person:ana as a parent, because person:ana already lists person:bor as her
// child. The kind must be known, the target must be named, a person can't be linked to themselves,
// and a removal needs an existing index. A relation to someone outside the store takes a trimmed
// name and a label.
TEST(Relations, InverseAndRules) {
    api::Session session = peopleStore();
    struct Case {
        json::object args;
        const char* message;
    } cases[] = {
        {json::object{{"id", "person:bor"}, {"kind", "parent"}, {"to", "person:ana"}}, "Ana Novak already lists you as their child"},
        {json::object{{"id", "person:bor"}, {"kind", "pal"}, {"to", "person:ana"}}, "Pick a kind of relation"},
        {json::object{{"id", "person:bor"}, {"kind", "friend"}}, "Pick a person"},
        {json::object{{"id", "person:bor"}, {"kind", "friend"}, {"to", "person:bor"}}, "A person can't be related to themselves"},
        {json::object{{"id", "person:bor"}, {"index", 3}, {"remove", true}}, "Relation not found"},
        {json::object{{"id", "person:bor"}, {"remove", true}}, "Which relation?"},
        {json::object{{"id", "org:acme"}, {"kind", "friend"}, {"name", "X"}}, "person not found"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorMessage(submit(session, "relation.set", c.args)), c.message);
    }
    applied(session, "relation.set", json::object{{"id", "person:bor"}, {"kind", "friend"}, {"name", "  Cene  "}, {"label", "school"}});
    json::value bor = testing::record(session, "person:bor");
    EXPECT_EQ(json::serialize(bor.at("relations")), R"([{"kind":"friend","name":"Cene","label":"school"}])");
    applied(session, "relation.set", json::object{{"id", "person:bor"}, {"index", 0}, {"remove", true}});
    // Removing the only relation drops the relations field entirely rather than leaving an empty
    // array.
    EXPECT_FALSE(testing::record(session, "person:bor").as_object().contains("relations"));
}

TEST(Records, NamesImpactAndGuards) {
    api::Session session = peopleStore();
    auto ask = [&](const char* method, const char* id) { return callCore(session, method, json::object{{"id", id}}); };
    EXPECT_EQ(ask("shortName", "person:ana"), "Ana");
    EXPECT_EQ(ask("shortName", "person:fam"), "The Novak Family");
    EXPECT_EQ(ask("shortName", "org:acme"), "Acme");
    EXPECT_EQ(ask("displayTitle", "settings:main"), "Settings");
    EXPECT_EQ(ask("displayTitle", "todo:gone"), "Deleted");
    EXPECT_EQ(ask("resolve", "person:old-bor").at("id"), "person:bor");
    EXPECT_EQ(ask("routeOf", "todo:t1"), "#/todos/t1");
    EXPECT_EQ(ask("routeOf", "folder:wiki-topics"), "#/wiki/f/wiki-topics");
    EXPECT_EQ(ask("deletionGuard", "folder:wiki-people"), "Person pages live here.");
    json::value impact = ask("impactOf", "person:ana");
    EXPECT_EQ(json::serialize(impact.at("todos")), R"(["todo:t1"])");
    EXPECT_EQ(impact.at("total"), 1);
    EXPECT_EQ(ask("impactOf", "org:acme").at("projects").at(0), "project:garden");
    EXPECT_EQ(ask("impactSentence", "person:ana"), "Linked to 1 todo.");
    EXPECT_EQ(ask("impactSentence", "person:fam"), "");
    // A person whose slug equals an org's slug gets the suffix -2.
    EXPECT_EQ(callCore(session, "uniqueSlug", R"({"type":"person","slug":"acme"})"), "acme-2");
    EXPECT_EQ(callCore(session, "uniqueSlug", R"({"type":"topic","slug":"acme"})"), "acme");
    // An org's tax id may hold a VAT number (it opened); deleting a person is a wiki change of
    // its own creation or deletion, so it is allowed.
    EXPECT_EQ(applied(session, "delete", json::object{{"id", "person:fam"}}).at("nav"), "#/people");
}

// A birthday written as --MM-DD has no year, so 29 February is allowed. A full date is checked
// against its year: 2026-02-29 fails and 2024-02-29 passes.
TEST(Records, PartialDatesAndSchemaPaths) {
    struct Case {
        const char* birthday;
        bool ok;
    } cases[] = {{"--02-29", true}, {"--02-30", false}, {"2026-02-29", false}, {"2024-02-29", true}, {"--13-01", false}};
    api::Session session = testing::openBaseline();
    for (const auto& c : cases) {
        json::object person = makePerson("person:p", "P", {{"birthday", c.birthday}});
        json::value answer = callCore(session, "validateRecord", json::object{{"record", person}});
        EXPECT_EQ(answer.at("ok").as_bool(), c.ok) << c.birthday;
        if (!c.ok) {
            EXPECT_EQ(answer.at("error"),
                      "birthday: isn't a date (write 2026-03-14, or --03-14 without the year)");
        }
    }
}

}  // namespace
}  // namespace wenlo::store

namespace wenlo::store {
namespace {

TEST(Records, ImpactSentenceCountsAndJoins) {
    json::array records;
    for (int i = 1; i <= 4; ++i) {
        records.push_back(testing::makeRecord("invoice:" + std::to_string(i), "invoice", "Invoice " + std::to_string(i),
                                              {{"billTo", "person:ana"}}));
    }
    records.push_back(testing::makePerson("person:ana", "Ana"));
    records.push_back(testing::makePerson("person:bor", "Bor", {{"org", "org:x"}}));
    records.push_back(testing::makeRecord("stay:s1", "stay", "Stay", {{"guest", "person:ana"}}));
    records.push_back(testing::makeRecord("todo:t1", "item", "Call", {{"task", testing::todoFacet()},
                                                                      {"links", json::object{{"people", json::array{"person:ana"}}}}}));
    api::Session session = testing::openWith(records);
    EXPECT_EQ(callCore(session, "impactSentence", R"({"id":"person:ana"})"),
              "Linked to 4 invoices (Invoice 1, Invoice 2, Invoice 3), 1 stay and 1 todo.");
}

}  // namespace
}  // namespace wenlo::store

namespace wenlo::store {
namespace {

// Deleting a topic is refused as forbidden for the default actor and applied when "agent/wiki"
// asks, after which the record reads as null.
TEST(Records, WikiTextBelongsToTheWikiAgent) {
    json::object topic = testing::makeRecord("topic:t1", "topic", "Tea",
                                             {{"folder", "folder:wiki-topics"}, {"sources", json::array()}});
    api::Session session = testing::openWith(json::array{topic});
    json::object refused = testing::submit(session, "delete", json::object{{"id", "topic:t1"}});
    EXPECT_EQ(testing::errorMessage(refused), "Wiki text is written by the wiki agent. Write a note instead.");
    EXPECT_EQ(refused.at("error").at("code"), "forbidden");
    testing::applied(session, "delete", json::object{{"id", "topic:t1"}}, "agent/wiki");
    EXPECT_TRUE(testing::record(session, "topic:t1").is_null());
}

}  // namespace
}  // namespace wenlo::store

namespace wenlo::store {
namespace {

using testing::callCore;

TEST(Records, TypeTableForTheInterface) {
    api::Session session = testing::openBaseline();
    const json::array types = callCore(session, "recordTypes", json::object{}).as_array();
    // Returns an empty object when a type is missing, so a mismatch fails as a comparison instead
    // of throwing.
    auto find = [&](std::string_view type) -> json::object {
        for (const json::value& entry : types) {
            if (entry.at("type").as_string() == type) {
                return entry.as_object();
            }
        }
        return {};
    };
    EXPECT_EQ(find("org"), (json::object{{"type", "org"},
                                         {"kind", "page"},
                                         {"label", "Organization"},
                                         {"plural", "Organizations"},
                                         {"icon", "building"},
                                         {"tree", "wiki"}}));
    // The note type is labelled Entry, invoices are records, and folders are system types.
    EXPECT_EQ(find("note").at("label"), "Entry");
    EXPECT_EQ(find("invoice").at("kind"), "record");
    EXPECT_EQ(find("folder").at("kind"), "system");
}

} // namespace
} // namespace wenlo::store
