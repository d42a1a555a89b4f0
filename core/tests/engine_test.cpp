// The operation engine through the session: item operations, entries, store-wide rules, bulk.
#include "engine/guards.hpp"
#include "engine/registry.hpp"
#include "session_helpers.hpp"

namespace wenlo::engine {
namespace {

using testing::applied;
using testing::callCore;
using testing::errorMessage;
using testing::record;
using testing::submit;
using testing::todoFacet;

json::object todoArgs(const std::string& id, const std::string& title) {
    return json::object{{"id", id}, {"title", title}, {"facets", json::object{{"task", todoFacet()}}}};
}

// Each refused operation returns a readable message with a code: invalid for bad input, not-found
// for an unknown id, and forbidden for the event whose time comes from an outside source, which
// can't be renamed or deleted here.
TEST(ItemOps, RefusalsCarryTheirMessages) {
    api::Session session = testing::openBaseline();
    applied(session, "item.create", todoArgs("todo:t1", "Call Ana"));
    applied(session, "item.create",
            json::object{{"id", "event:g1"},
                         {"title", "Standup"},
                         {"facets", json::object{{"time", json::object{{"start", "2026-10-20T09:00"},
                                                                      {"end", "2026-10-20T09:15"},
                                                                      {"allDay", false},
                                                                      {"source", "google"}}}}}});
    // message is compared for every row; code only when the outcome carries an error.
    struct Case {
        const char* op;
        json::object args;
        const char* message;
        const char* code;
    } cases[] = {
        {"item.create", todoArgs("folder:x", "A"), "Bad id", "invalid"},
        {"item.create", todoArgs("todo:t2", "   "), "Name can't be empty", "invalid"},
        {"item.create", todoArgs("todo:t1", "Again"), "todo:t1 already exists", "invalid"},
        {"item.create", json::object{{"id", "item:bare"}, {"title", "Bare"}},
         "item:bare needs a body, task, time or reminder; remove it with item.delete", "invalid"},
        {"item.rename", json::object{{"id", "todo:none"}, {"title", "X"}}, "Record not found",
         "not-found"},
        {"item.rename", json::object{{"id", "person:me"}, {"title", "X"}},
         "Me isn't a todo, event or note", "invalid"},
        {"item.rename", json::object{{"id", "event:g1"}, {"title", "X"}},
         "Events are read-only. Edit them in Google Calendar.", "forbidden"},
        {"item.delete", json::object{{"id", "event:g1"}},
         "Events from Google Calendar are changed there.", "forbidden"},
        {"item.addFacet", json::object{{"id", "todo:t1"}, {"facet", "audio"}, {"value", 1}},
         "audio is not a facet", "invalid"},
        {"item.addFacet", json::object{{"id", "todo:t1"}, {"facet", "task"}, {"value", todoFacet()}},
         "It already has a task", "invalid"},
        {"item.addFacet",
         json::object{{"id", "todo:t1"}, {"facet", "links"}, {"value", json::object{{"people", "person:nobody"}}}},
         "Linked record not found", "invalid"},
        {"item.addFacet",
         json::object{{"id", "todo:t1"}, {"facet", "links"}, {"value", json::object{{"project", "person:me"}}}},
         "That can't be the project", "invalid"},
        {"item.addFacet",
         json::object{{"id", "todo:t1"}, {"facet", "time"},
                      {"value", json::object{{"start", "2026-10-20T09:00"}, {"end", "2026-10-20T10:00"},
                                             {"allDay", false}, {"source", "vossa"}}}},
         "todo:t1 has a time, so its task can't also hold a day", "invalid"},
    };
    // Give the todo a day so that adding a time breaks the time-and-day rule.
    json::object task = todoFacet();
    task["day"] = "2026-10-20";
    applied(session, "item.removeFacet", json::object{{"id", "todo:t1"}, {"facet", "links"}});
    applied(session, "item.create", json::object{{"id", "todo:t9"}, {"title", "Spare"},
                                                 {"facets", json::object{{"task", task}}}});
    cases[12].args["id"] = "todo:t9";
    cases[12].message = "todo:t9 has a time, so its task can't also hold a day";
    for (const auto& c : cases) {
        json::object outcome = submit(session, c.op, c.args);
        EXPECT_EQ(errorMessage(outcome), c.message) << c.op;
        if (outcome.contains("error")) {
            EXPECT_EQ(outcome.at("error").at("code"), c.code) << c.op;
        }
    }
}

// The title is trimmed and inner runs of spaces become one, so the slug is trip-plan and the new
// body starts with the title as a heading. Create gives an undoable toast, a rename only an
// activity line, and renaming to the same title applies with no changes and nothing to undo.
TEST(ItemOps, CreateRenameAndRemoveTheLastFacet) {
    api::Session session = testing::openBaseline();
    json::object created = applied(
        session, "item.create",
        json::object{{"id", "note:n1"}, {"title", "  Trip   plan "},
                     {"facets", json::object{{"body", json::object{{"folder", "folder:notes-inbox"}}}}}});
    EXPECT_EQ(created.at("toast").at("text"), "Created Trip plan");
    EXPECT_EQ(created.at("toast").at("undo"), true);
    EXPECT_EQ(record(session, "note:n1").at("slug"), "trip-plan");
    EXPECT_EQ(callCore(session, "body", R"({"id":"note:n1"})").at("text"), "# Trip plan\n\n");

    json::object renamed = applied(session, "item.rename", json::object{{"id", "note:n1"}, {"title", "Trip"}});
    EXPECT_EQ(renamed.at("activity").at(0).at("text"), "Renamed Trip plan to Trip");
    EXPECT_FALSE(renamed.contains("toast"));

    json::object same = applied(session, "item.rename", json::object{{"id", "note:n1"}, {"title", "Trip"}});
    EXPECT_TRUE(same.at("changes").as_array().empty());
    EXPECT_EQ(same.at("undoable"), false);

    // Removing the only facet deletes the whole record, hence the Deleted toast.
    json::object removed = applied(session, "item.removeFacet", json::object{{"id", "note:n1"}, {"facet", "body"}});
    EXPECT_EQ(removed.at("toast").at("text"), "Deleted Trip");
    EXPECT_TRUE(record(session, "note:n1").is_null());

    // Undo is keyed by the removal's txId and brings back both the title and the body; the heading
    // still reads Trip plan because the rename did not rewrite it.
    json::object undone = applied(session, "undo", json::object{{"txId", removed.at("txId")}});
    EXPECT_EQ(undone.at("toast").at("text"), "Undone: Deleted Trip");
    EXPECT_EQ(record(session, "note:n1").at("title"), "Trip");
    EXPECT_EQ(callCore(session, "body", R"({"id":"note:n1"})").at("text"), "# Trip plan\n\n");
}

// Detail and title edits carry base, the value the editor last saw. When it differs from what is
// stored, the edit is refused with a conflict and the draft is kept; a null base counts as
// different.
TEST(ProductEntries, CreateDetailsAndStaleBase) {
    api::Session session = testing::openBaseline();
    json::object details{{"date", "2026-10-20"}, {"mood", "Calm"}, {"tags", "tea"}};
    applied(session, "product.record.create",
            json::object{{"id", "note:e1"}, {"title", "Morning"}, {"body", "Sun."}, {"details", details}});
    EXPECT_EQ(callCore(session, "readDetails", R"({"id":"note:e1"})").at("mood"), "Calm");
    EXPECT_EQ(callCore(session, "body", R"({"id":"note:e1"})").at("text"), "Sun.");
    // The serialized details are the base for a details edit; a title edit uses the plain title
    // text.
    std::string stored = json::serialize(details);

    json::object calmer = details;
    calmer["mood"] = "Bright";
    json::object stale = submit(session, "product.record.details",
                                json::object{{"id", "note:e1"}, {"base", nullptr}, {"details", calmer}});
    EXPECT_EQ(errorMessage(stale), "These details changed in another window. Your draft is still here.");
    EXPECT_EQ(stale.at("error").at("code"), "conflict");
    applied(session, "product.record.details",
            json::object{{"id", "note:e1"}, {"base", stored}, {"details", calmer}});
    EXPECT_EQ(callCore(session, "readDetails", R"({"id":"note:e1"})").at("mood"), "Bright");

    json::object title = submit(session, "product.record.title",
                                json::object{{"id", "note:e1"}, {"base", "Evening"}, {"title", "Noon"}});
    EXPECT_EQ(errorMessage(title), "This title changed in another window. Your draft is still here.");
    applied(session, "product.record.title", json::object{{"id", "note:e1"}, {"base", "Morning"}, {"title", "Noon"}});
    EXPECT_EQ(record(session, "note:e1").at("title"), "Noon");
}

// validateDetails answers with an error message or with the accepted details. Each row breaks one
// rule of its kind: an unknown key, missing tags, a mood off the list, an impossible or empty
// date, a review end before its start, three decimals, a blank category, a page past the total, or
// details that aren't an object.
TEST(ProductEntries, DetailRules) {
    struct Case {
        const char* kind;
        const char* details;
        const char* message;
    } cases[] = {
        {"journal", R"({"date":"2026-10-20","mood":"Calm","tags":"","extra":"x"})", "Unknown record detail"},
        {"journal", R"({"date":"2026-10-20","mood":"Calm"})", "Tags must be at most 300 characters"},
        {"journal", R"({"date":"2026-10-20","mood":"Sad","tags":""})", "Choose a valid mood"},
        {"journal", R"({"date":"2026-02-30","mood":"Calm","tags":""})", "Enter a valid entry date"},
        {"journal", R"({"date":"","mood":"Calm","tags":""})", "Choose an entry date"},
        {"journal", R"({"date":"2026-10-20","mood":"Calm","tags":"","checkInMode":"hourly"})",
         "Choose a valid reflection mode"},
        {"journal", R"({"date":"2026-10-20","mood":"Calm","tags":"","reviewStart":"2026-10-21","reviewEnd":"2026-10-20"})",
         "Invalid review period"},
        {"money", R"({"entryType":"Expense","date":"2026-10-20","amount":"1.234","currency":"EUR","category":"Food","account":"","payee":""})",
         "Enter a positive amount with up to two decimal places"},
        {"money", R"({"entryType":"Expense","date":"2026-10-20","amount":"12.50","currency":"EUR","category":" ","account":"","payee":""})",
         "Add a date and category"},
        {"people", R"({"email":"ana@","phone":"","organisation":"","group":"","birthday":"","lastContact":"","followUp":"","address":"","tags":""})",
         "Enter a valid email address"},
        {"read", R"({"author":"","status":"Reading","page":"120","pages":"100","source":"","tags":""})",
         "Current page cannot exceed total pages"},
        {"read", R"({"author":"","status":"Reading","page":"12a","pages":"","source":"","tags":""})",
         "Current page must be a whole positive number"},
        {"journal", "[]", "Invalid record details"},
    };
    api::Session session = testing::openBaseline();
    for (const auto& c : cases) {
        // The request is built by hand so each row's details text goes in raw, including the
        // non-object [].
        json::value answer = callCore(session, "validateDetails",
                                      std::string(R"({"kind":")") + c.kind + R"(","details":)" + c.details + "}");
        EXPECT_EQ(answer.at("error").at("message"), c.message) << c.details;
    }
    // Valid details come back with optional fields such as reflectionNext kept.
    json::value fine = callCore(session, "validateDetails",
                                R"({"kind":"journal","details":{"date":"2026-10-20","mood":"Calm","tags":"","reflectionNext":"Walk"}})");
    EXPECT_EQ(fine.at("reflectionNext"), "Walk");
}

// A thirteen-digit number counts only with a valid check digit, with or without separators, and a
// fourteenth digit clears it. Eight digits count only after a label such as passport, a tax label
// or an upper-case country prefix, so lower-case si, a room number and a phone number do not.
TEST(Guards, IdNumbers) {
    struct Case {
        const char* text;
        bool hit;
    } cases[] = {
        {"EMŠO 0101990500003", true},     // valid master number
        {"0101990500004", false},         // wrong check digit
        {"0101-990-500-003", true},       // separators allowed
        {"01019905000031", false},        // fourteen digits
        {"passport no. 12345678", true},  {"Davčna številka: 12345678", true},
        {"DŠ 12345678", true},            {"VAT ID SI12345678", true},
        {"SI 12345678", true},            {"si12345678", false},
        {"taxNo: 12 345", true},          {"matična št. 1234567", true},
        {"call me at 041 123 456", false}, {"Room 12345678", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isIdNumberText(c.text), c.hit) << c.text;
    }
    // People fields run the same check: storing such a number is refused, and the error names the
    // field.
    api::Session session = testing::openBaseline();
    json::object refused = submit(session, "people.field.set",
                                  json::object{{"id", "person:me"}, {"key", "phones"},
                                               {"value", json::array{json::object{{"value", "0101990500003"}}}}});
    EXPECT_EQ(errorMessage(refused), "ID numbers aren't stored in Vossa");
    EXPECT_EQ(refused.at("error").at("field"), "phones");
}

// submit and applied take the actor last. A note created by an agent actor is marked outside in
// its body, and the mark survives a later rename by the default actor; the wiki agent is forbidden
// from renaming a note.
TEST(Guards, OutsideMarkAndWikiGuard) {
    api::Session session = testing::openBaseline();
    applied(session, "item.create",
            json::object{{"id", "note:a1"}, {"title", "Agent note"},
                         {"facets", json::object{{"body", json::object{{"folder", "folder:notes-inbox"}}}}}},
            "agent/claude");
    EXPECT_EQ(record(session, "note:a1").at("body").at("outside"), true);
    applied(session, "item.rename", json::object{{"id", "note:a1"}, {"title", "Mine now"}});
    EXPECT_EQ(record(session, "note:a1").at("body").at("outside"), true);

    json::object wiki = submit(session, "item.rename", json::object{{"id", "note:a1"}, {"title", "X"}}, "agent/wiki");
    EXPECT_EQ(errorMessage(wiki), "The wiki agent writes only the wiki, not note:a1");
    EXPECT_EQ(wiki.at("error").at("code"), "forbidden");
}

// view.bulk refuses with its own message an empty step list, more than 1,000 steps, a step whose
// op must run through view.bulkOnline, a rename, an unknown op and a create without an id.
TEST(Bulk, LimitsAndLabels) {
    api::Session session = testing::openBaseline();
    applied(session, "item.create", todoArgs("todo:b1", "One"));
    applied(session, "item.create", todoArgs("todo:b2", "Two"));
    json::array many;
    // 1001 steps is one past the limit.
    for (int i = 0; i < 1001; ++i) {
        many.push_back(json::object{{"op", "delete"}, {"args", json::object{{"id", "todo:b1"}}}});
    }
    // Every step gets the same args: the id plus title X.
    auto step = [](const char* op, const char* id) {
        return json::object{{"op", op}, {"args", json::object{{"id", id}, {"title", "X"}}}};
    };
    struct Case {
        const char* op;
        json::array steps;
        const char* message;
    } cases[] = {
        {"view.bulk", json::array(), "Nothing selected"},
        {"view.bulk", many, "Select at most 1.000"},
        {"view.bulk", json::array{step("delete", "todo:b1")}, "Use view.bulkOnline"},
        {"view.bulk", json::array{step("item.rename", "todo:b1")}, "Rename can't run on several at once"},
        {"view.bulk", json::array{step("no.op", "todo:b1")}, "Unknown op no.op"},
        {"view.bulk", json::array{json::object{{"op", "item.create"}, {"args", json::object{}}}},
         "item.create needs id"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorMessage(submit(session, c.op, json::object{{"steps", c.steps}, {"label", "x"}})),
                  c.message);
    }
    // At 45 characters the toast keeps the first 39 and adds an ellipsis; the ASSERT guards the
    // length that substr relies on.
    std::string label = "Delete these forty-five characters of label!!";
    ASSERT_EQ(label.size(), 45u);
    json::object done = applied(session, "view.bulkOnline",
                                json::object{{"steps", json::array{step("delete", "todo:b1"), step("delete", "todo:b2")}},
                                             {"label", label}});
    EXPECT_EQ(std::string(done.at("toast").at("text").as_string()), label.substr(0, 39) + "…");
    EXPECT_TRUE(record(session, "todo:b1").is_null());
    EXPECT_TRUE(record(session, "todo:b2").is_null());
    // One undo by the bulk txId restores both records.
    applied(session, "undo", json::object{{"txId", done.at("txId")}});
    EXPECT_FALSE(record(session, "todo:b1").is_null());
    EXPECT_FALSE(record(session, "todo:b2").is_null());
}

// delete refuses your own person record, the settings record, folders (they have their own op) and
// unknown ids; deleting a note sends the view back to the notes list.
TEST(DeleteOp, GuardsBoundFoldersAndNav) {
    api::Session session = testing::openBaseline();
    struct Case {
        const char* id;
        const char* message;
    } cases[] = {
        {"person:me", "This is you. It can't be deleted."},
        {"settings:main", "Settings can't be deleted."},
        {"folder:wiki-people", "Use folder.delete for folders"},
        {"todo:none", "Record not found"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorMessage(submit(session, "delete", json::object{{"id", c.id}})), c.message);
    }
    applied(session, "item.create",
            json::object{{"id", "note:d1"}, {"title", "Gone soon"},
                         {"facets", json::object{{"body", json::object{{"folder", "folder:notes-inbox"}}}}}});
    json::object result = applied(session, "delete", json::object{{"id", "note:d1"}});
    EXPECT_EQ(result.at("toast").at("text"), "Deleted Gone soon");
    EXPECT_EQ(result.at("nav"), "#/notes");
}

// Each field has its own check: email and phone shape, at most one primary entry, no blank
// entries, a birthday as --MM-DD naming a real day, a 500-character limit that 501 x's exceeds,
// and known keys only.
TEST(PeopleOps, FieldsAndRelations) {
    api::Session session = testing::openBaseline();
    struct Case {
        const char* key;
        json::value value;
        const char* message;
    } cases[] = {
        {"emails", json::array{json::object{{"value", "ana"}}}, "Type an address like name@example.com"},
        {"phones", json::array{json::object{{"value", "call me"}}}, "Type a phone number like +386 40 000 000"},
        {"emails", json::array{json::object{{"value", "a@b.si"}, {"pref", true}}, json::object{{"value", "c@d.si"}, {"pref", true}}},
         "Only one entry can be primary"},
        {"emails", json::array{json::object{{"value", " "}}}, "Type a value or remove the entry"},
        {"birthday", "--02-30", "--02-30 isn't a date"},
        {"howWeMet", json::value(std::string(501, 'x')), "Up to 500 characters"},
        {"shoeSize", "44", "Unknown property shoeSize"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorMessage(submit(session, "people.field.set",
                                      json::object{{"id", "person:me"}, {"key", c.key}, {"value", c.value}})),
                  c.message)
            << c.key;
    }
    // The yearless --02-29 is accepted, unlike --02-30.
    applied(session, "people.field.set", json::object{{"id", "person:me"}, {"key", "birthday"}, {"value", "--02-29"}});
    EXPECT_EQ(record(session, "person:me").at("birthday"), "--02-29");
    // Groups can't be set by an agent actor.
    EXPECT_EQ(errorMessage(submit(session, "people.field.set",
                                  json::object{{"id", "person:me"}, {"key", "groups"}, {"value", json::array{"family"}}},
                                  "agent/claude")),
              "Groups are the owner’s");
}

}  // namespace
}  // namespace wenlo::engine

namespace wenlo::engine {
namespace {

// Registering a name a second time throws logic_error naming the op. The rows are then looked up
// with opDef, which is called without the local registry, and their label, mode, undoable and bulk
// values must match.
TEST(Registry, NamesAreUniqueAndTheTableIsComplete) {
    Registry registry;
    OpDef def;
    def.name = "item.rename";
    registry.registerOp(def);
    try {
        registry.registerOp(def);
        // Reached only if the duplicate did not throw.
        ADD_FAILURE() << "registered twice";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(std::string(error.what()), "op item.rename defined twice");
    }
    struct Row {
        const char* name;
        const char* label;
        const char* mode;
        bool undoable;
        bool bulk;
    } rows[] = {
        {"item.create", "Create", "offline", true, false},
        {"product.record.details", "Update details", "offline", true, false},
        {"delete", "Delete", "online", true, true},
        {"undo", "Undo", "offline", false, false},
        {"view.bulkOnline", "Change several", "online", true, false},
        {"kelda.view.put", "Update notebook", "offline", false, false},
        {"relation.set", "Edit", "offline", true, false},
    };
    for (const auto& row : rows) {
        // ASSERT, because the checks below dereference found.
        const OpDef* found = opDef(row.name);
        ASSERT_TRUE(found) << row.name;
        EXPECT_EQ(found->label, row.label) << row.name;
        EXPECT_EQ(found->mode, row.mode) << row.name;
        EXPECT_EQ(found->undoable, row.undoable) << row.name;
        EXPECT_EQ(found->bulk, row.bulk) << row.name;
    }
}

}  // namespace
}  // namespace wenlo::engine
