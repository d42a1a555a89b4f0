// Object routes find their records: projects and places by slug, people by person slug then
// organisation slug, invoices by draft id or by year and number.
#include "session_helpers.hpp"
#include "store/record.hpp"
#include "views/object_record.hpp"

#include <gtest/gtest.h>

namespace wenlo::views {
namespace {

using testing::makeRecord;
namespace json = boost::json;

// Builds a store state directly, with no session. Person:ana and org:ana share the slug "ana". The
// draft invoice has a year but a null number.
store::StatePtr sampleState() {
    json::object invoice = makeRecord("invoice:7q2", "invoice", "Garden design");
    invoice["year"] = 2026;
    invoice["number"] = 14;
    json::object draft = makeRecord("invoice:d9x", "invoice", "Draft");
    draft["year"] = 2026;
    draft["number"] = nullptr;
    std::vector<store::RecordPtr> records;
    // The loop variable is a copy of each object, so moving it into store::makeRecord empties only
    // the copy.
    for (json::object value :
         {makeRecord("project:garden", "project", "Garden"),
          makeRecord("place:lake-house", "place", "Lake house"),
          makeRecord("person:ana", "person", "Ana"), makeRecord("org:ana", "org", "Ana d.o.o."),
          makeRecord("org:acme", "org", "Acme"), invoice, draft}) {
        records.push_back(store::makeRecord(std::move(value)));
    }
    return store::buildState(records, {}, 1);
}

TEST(ObjectRecord, FindsTheRecordOfEachRoute) {
    const store::StatePtr state = sampleState();
    struct Case {
        std::string base;
        std::map<std::string, std::string> params;
        std::string expected; // empty: no record
    };
    const std::vector<Case> cases = {
        {"projects", {{"slug", "garden"}}, "project:garden"},
        {"places", {{"slug", "lake-house"}}, "place:lake-house"},
        {"people", {{"slug", "ana"}}, "person:ana"}, // a person before an organisation
        {"people", {{"slug", "acme"}}, "org:acme"},  // else the organisation of that slug
        {"invoices", {{"year", "2026"}, {"no", "14"}}, "invoice:7q2"},
        {"invoices", {{"draft", "d9x"}}, "invoice:d9x"},
        {"projects", {{"slug", "lake-house"}}, ""}, // a place is not a project
        {"people", {{"slug", ""}}, ""},
        {"invoices", {{"year", "2026"}, {"no", "15"}}, ""},
        {"invoices", {{"year", "2026"}, {"no", "14x"}}, ""},
        {"invoices", {{"year", "2026"}, {"no", "-14"}}, ""},
        {"invoices", {{"draft", "garden"}}, ""},
        {"todos", {{"slug", "garden"}}, ""},
    };
    for (const Case& c : cases) {
        const store::RecordPtr found = objectRecord(*state, c.base, c.params);
        // A null pointer is turned into an empty string, which the cases use to mean that no
        // record was found.
        EXPECT_EQ(found ? found->id() : std::string(), c.expected) << c.base;
    }
}

// Through the core entry point, a lookup that finds nothing answers null. A call without params
// answers with an error object instead.
TEST(ObjectRecord, AnswersThroughTheEntryPoint) {
    api::Session session = testing::openBaseline();
    const json::value found = testing::callCore(
        session, "objectRecord",
        json::object{{"base", "places"}, {"params", json::object{{"slug", "nowhere"}}}});
    EXPECT_TRUE(found.is_null());
    const json::value refused =
        testing::callCore(session, "objectRecord", json::object{{"base", "places"}});
    EXPECT_TRUE(refused.as_object().contains("error"));
}

} // namespace
} // namespace wenlo::views
