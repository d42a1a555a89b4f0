// Record search, the command palette's rows, the sidebar's lists, the pick list, a page's Journal
// section and the toast name cut, asked through the entry point as the interface asks them.
#include "session_helpers.hpp"
#include "tree_fixtures.hpp"

#include <gtest/gtest.h>

namespace wenlo {
namespace {

namespace json = boost::json;
using testing::callCore;
using testing::makePerson;
using testing::makeRecord;

const std::string kToday = "2026-10-19";

// Builds the journal details property. The date, mood and empty tag and reflection fields are
// serialized into the text of "value", so the record carries them as a string. The default mood is
// the "Unspecified" that the sidebar reports.
json::object details(const std::string& date, const std::string& mood = "Unspecified") {
    json::object value{{"date", date},           {"mood", mood},
                       {"tags", ""},             {"reflectionFeelings", ""},
                       {"reflectionAppreciation", ""}, {"reflectionNext", ""}};
    return json::object{{"id", "kelda-product-details"},
                        {"name", "Record details"},
                        {"type", "text"},
                        {"value", json::serialize(value)}};
}

// An entry of the journal: a note in the Vault, with journal details when `date` is given.
json::object entry(const std::string& id, const std::string& title, const std::string& date = "",
                   json::object extra = {}) {
    // Every entry lives in the inbox folder. Without a date it gets no details, so note:loose is
    // dated by its created time in the sidebar.
    json::object body{{"folder", "folder:notes-inbox"}};
    if (!date.empty()) {
        body["properties"] = json::array{details(date)};
    }
    // Any "body" already in `extra` is replaced, not merged.
    extra["body"] = body;
    return makeRecord(id, "item", title, std::move(extra));
}

class Search : public ::testing::Test {
protected:
    void SetUp() override {
        // The session is opened first only to obtain a snapshot in the shape that "open" accepts
        // later.
        session_.open(std::nullopt, "journal");
        json::value snapshot = callCore(session_, "snapshot");
        json::object& data = snapshot.as_object();
        json::array& recs = data["recs"].as_array();
        json::array& bodies = data["bodies"].as_array();
        // Text goes into "bodies" as an [id, text] pair next to the record, and only when it is
        // non-empty, so entries added without text have no body row.
        auto add = [&](json::object record, const std::string& text = "") {
            if (!text.empty()) {
                bodies.push_back(json::array{record.at("id"), text});
            }
            recs.push_back(std::move(record));
        };
        // The email is what "@example.com" finds as a property match at 40.
        add(makePerson("person:ana", "Ana Novak",
                       {{"emails", json::array{json::object{{"value", "ana@example.com"}}}}}));
        // The org is the project's client, which lets "works acme" reach the project through a
        // related record at 70.
        add(makeRecord("org:acme", "org", "Acme",
                       {{"folder", "folder:wiki-people-organizations"}, {"handle", "acme"}}));
        // Its tag "garden-works" gives the "#garden" prefix a title match, and its title is the
        // one the folder below repeats.
        add(makeRecord("project:garden", "project", "Garden Works",
                       {{"folder", "folder:wiki-projects"},
                        {"tag", "garden-works"},
                        {"status", "Active"},
                        {"color", "blue"},
                        {"client", "org:acme"}}));
        // The tag and the address are the key match for "#vikend"/"vik" and the property match for
        // "obala".
        json::object lake = testing::place("place:lake", "Lake House");
        lake["tag"] = "vikend";
        lake["address"] = "Obala 5";
        add(lake);
        // A folder in the notes tree under the inbox, bound to the project; notes.folderSection
        // finds it from the project, and as a search hit it scores 3 below the project.
        add(testing::folder("folder:garden", "Garden Works", "notes", "folder:notes-inbox",
                            {{"bind", "project:garden"}}));
        // The alias serves the alias match, and the body's heading, repeated title and runs of
        // spaces are what the snippet tests see flattened.
        add(entry("note:morning", "Morning pages", "2026-10-18",
                  {{"aliases", json::array{"Dnevnik"}}, {"updated", "2026-10-18T07:00:00"}}),
            "# Morning pages\n\nWalked by the river and saw a heron   near the   old mill.");
        // Archived, so only its exact title reaches search.records and it appears in neither the
        // palette nor the sidebar.
        add(entry("note:old", "Old plans", "2026-01-02",
                  {{"archived", "2026-02-01T10:00:00"}}),
            "An archived heron.");
        // Three entries share one body text so that they tie at score 10 and their order falls to
        // title order and usage.
        add(entry("note:caj", "Čaj", "2026-10-10"), "skupni zapis");
        add(entry("note:cvet", "Cvet", "2026-10-11"), "skupni zapis");
        add(entry("note:dan", "Dan", "2026-10-12"), "skupni zapis");
        // Dated in an earlier year, so its sidebar date text shows the year; the notebook
        // attachment below hangs on it.
        add(entry("note:garden-diary", "Garden diary", "2025-06-01",
                  {{"created", "2025-06-01T08:00:00"}}));
        add(entry("note:garden", "Garden", "2026-10-15"));
        // Without details it is dated by its created time. Its body "he said so" is one of the two
        // entries the two-letter query "he" finds.
        add(entry("note:loose", "Loose thought", "",
                  {{"created", "2026-03-10T09:05:00"}, {"updated", "2026-03-10T09:05:00"}}),
            "he said so");
        json::object section = testing::note("note:in-garden", "Seedlings", "folder:garden",
                                             "2026-10-17T10:00:00");
        add(section);
        add(testing::note("note:in-garden-2", "Compost", "folder:garden", "2026-10-18T10:00:00"));
        // Archived, which is why the folder section counts two notes and not three.
        add(testing::note("note:in-garden-old", "Old beds", "folder:garden",
                          "2026-10-18T11:00:00", {{"archived", "2026-10-18T11:00:00"}}));
        add(makeRecord("item:call-plumber", "item", "Call plumber",
                       {{"task", json::object{{"status", "done"},
                                              {"done", "2026-10-01T10:00:00"},
                                              {"day", "2026-10-01"}}}}));
        add(makeRecord("item:call-mum", "item", "Call mum",
                       {{"task", json::object{{"status", "todo"}, {"done", nullptr},
                                              {"day", "2026-10-20"}}}}));
        // The three events test the distance penalty: one is near the fixed today, and two are
        // weeks away.
        for (const auto& [id, title, start] :
             {std::tuple{"event:far", "Dentist", "2026-11-30T09:00"},
              std::tuple{"event:near", "Dentist visit", "2026-10-20T09:00"},
              std::tuple{"event:far-visit", "Dentist check", "2026-12-30T09:00"}}) {
            // The first 11 characters of start are the date and "T", so each event ends at 10:00
            // on its own day.
            add(makeRecord(id, "item", title,
                           {{"time", json::object{{"start", start},
                                                  {"end", std::string(start).substr(0, 11) + "10:00"},
                                                  {"allDay", false},
                                                  {"source", "vossa"},
                                                  {"calendar", "Personal"}}}}));
        }
        // The notebook data is replaced wholesale. The attachment's file name with "Š" is what
        // "skofja" finds after normalisation. The "Weekly" template produces the "from Weekly"
        // create rows, while the second template produces no create row in these tests.
        data["notebook"] = json::object{
            {"attachments",
             json::array{json::object{{"id", "a1"},
                                      {"note", "note:garden-diary"},
                                      {"name", "Receipt-Škofja.pdf"},
                                      {"mime", "application/pdf"},
                                      {"added", "2026-10-19T08:00:00"},
                                      {"size", 3},
                                      {"data", "YWJj"}}}},
            {"history", json::array()},
            {"templates",
             json::array{
                 json::object{{"id", "weekly"}, {"name", "Weekly"}, {"body", "## Week"}},
                 json::object{
                     {"id", "prompts:7c9e6679-7425-40de-944b-e07fc1f90ae7"},
                     {"name", "My questions"},
                     {"body", R"({"version":1,"kind":"wenlo-journal-prompts","questions":["a","b","c"]})"}}}},
            {"views", json::array()}};
        // Reopening from the edited snapshot is what makes the added records visible to every
        // later call.
        json::value opened = callCore(session_, "open", json::object{{"snapshot", snapshot}});
        ASSERT_FALSE(opened.as_object().contains("error")) << json::serialize(opened);
    }

    json::value ask(const std::string& method, const json::object& args) {
        return callCore(session_, method, args);
    }

    // Every records query gets the fixed today, which the event penalty and date fields are
    // measured against.
    json::array records(const std::string& query, json::object extra = {}) {
        extra["query"] = query;
        extra["today"] = kToday;
        return ask("search.records", extra).as_array();
    }

    // Unless the caller overrides them, the scope is "all" and three commands are supplied. "Hide
    // sidebar" can only match through its keywords, at 60.
    json::object palette(const std::string& query, json::object extra = {}) {
        extra["query"] = query;
        extra["today"] = kToday;
        if (!extra.contains("scope")) {
            extra["scope"] = "all";
        }
        if (!extra.contains("commands")) {
            extra["commands"] = json::array{
                json::object{{"id", "files"}, {"label", "Show entries"}},
                json::object{{"id", "library"}, {"label", "All entries"}, {"group", "Go to"}},
                json::object{{"id", "sidebar"},
                             {"label", "Hide sidebar"},
                             {"keywords", json::array{"entries navigation focus"}},
                             {"kbd", "Ctrl/⌘ \\"}}};
        }
        return ask("palette.results", extra).as_object();
    }

    // "<label>@<score>" of each row, in order.
    std::vector<std::string> rows(const json::object& results) {
        std::vector<std::string> out;
        for (const auto& row : results.at("rows").as_array()) {
            out.push_back(std::string(row.at("label").as_string()) + "@" +
                          std::to_string(row.at("score").as_int64()));
        }
        return out;
    }

    // Applies an operation through testing::applied and returns its result, which carries the txId
    // used for undo.
    json::object submit(const std::string& op, const json::object& args) {
        return testing::applied(session_, op, args);
    }

    api::Session session_;
};

// The first hit of a query: "<id> <score> <match>".
std::string first(const json::array& hits) {
    if (hits.empty()) {
        return "(none)";
    }
    const auto& hit = hits.front();
    return std::string(hit.at("id").as_string()) + " " + std::to_string(hit.at("score").as_int64()) +
           " " + std::string(hit.at("match").as_string());
}

TEST_F(Search, EachRuleScoresItsMatch) {
    struct Case {
        std::string query;
        std::string expected;
    };
    // The ladder read from the cases: key 100, exact title 92, title prefix 85, words in any order
    // 75, key prefix 72, related record 70, alias 65, title substring 55, properties 40 and 25,
    // fuzzy 35, body 10.
    const std::vector<Case> cases = {
        {"@ana", "person:ana 100 key"},
        {"ana", "person:ana 100 key"},
        {"#vikend", "place:lake 100 key"},
        {"Garden works", "project:garden 92 title"},
        {"garden w", "project:garden 85 title"},
        {"works gar", "project:garden 75 title"},
        {"vik", "place:lake 72 key"},
        {"works acme", "project:garden 70 related"},
        {"dnev", "note:morning 65 alias"},
        {"ning", "note:morning 55 title"},
        {"@example.com", "person:ana 40 prop"},
        {"morpag", "note:morning 35 fuzzy"},
        {"obala", "place:lake 25 prop"},
        {"heron", "note:morning 10 body"},
        {"old plans", "note:old 92 title"},   // archived, but an exact title
        {"old plan", "(none)"},               // archived below 92
        {"he", "(none)"},                     // two characters never reach the bodies
        {"@garden", "(none)"},                // "@" looks at people only
        {"#garden", "project:garden 85 title"}, // "#" at projects and places only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(first(records(c.query)), c.expected) << c.query;
    }
}

TEST_F(Search, PenaltiesOrderAndOptions) {
    // Renders each hit as "<id> <score>" so that whole ordered lists can be compared.
    auto hits = [](const json::array& list) {
        std::vector<std::string> out;
        for (const auto& hit : list) {
            out.push_back(std::string(hit.at("id").as_string()) + " " +
                          std::to_string(hit.at("score").as_int64()));
        }
        return out;
    };
    // A done todo loses 20.
    EXPECT_EQ(hits(records("call")),
              (std::vector<std::string>{"item:call-mum 85", "item:call-plumber 65"}));
    // An event more than a day away loses 20, unless its title is the query.
    EXPECT_EQ(hits(records("dentist")),
              (std::vector<std::string>{"event:far 92", "event:near 85", "event:far-visit 65"}));
    // A folder loses 3.
    EXPECT_EQ(hits(records("garden works")),
              (std::vector<std::string>{"project:garden 92", "folder:garden 89", "note:garden 55",
                                        "note:garden-diary 55"}));
    // Equal scores in Slovenian title order: c, č, d.
    EXPECT_EQ(hits(records("skupni")),
              (std::vector<std::string>{"note:cvet 10", "note:caj 10", "note:dan 10"}));
    // The limit cuts the list after ordering, keeping the first two of the tie.
    EXPECT_EQ(hits(records("skupni", {{"limit", 2}})),
              (std::vector<std::string>{"note:cvet 10", "note:caj 10"}));
    // Turning bodies off removes the only way "heron" matches, so no hit is left.
    EXPECT_TRUE(records("heron", {{"bodies", false}}).empty());
    EXPECT_TRUE(records("call", {{"types", json::array{"note"}}}).empty());
    json::array heron = records("heron");
    // The snippet is lowercased, its heading is dropped and its runs of spaces are collapsed to
    // one.
    EXPECT_EQ(heron.at(0).at("snippet"), "walked by the river and saw a heron near the old mill.");
    EXPECT_EQ(heron.at(0).at("type"), "note");
    EXPECT_EQ(records("call").at(0).at("date"), "2026-10-20");
}

TEST_F(Search, TheIndexFollowsEditsArchivingAndUndo) {
    EXPECT_EQ(first(records("heron")), "note:morning 10 body");
    // The etag from journal.entry is the base body.set needs; the edit must replace the old body
    // text in the index.
    json::value opened = ask("journal.entry", {{"id", "note:morning"}});
    submit("body.set", {{"id", "note:morning"},
                        {"body", "An otter swam past."},
                        {"base", opened.at("etag")}});
    EXPECT_EQ(first(records("heron")), "(none)");
    EXPECT_EQ(first(records("otter")), "note:morning 10 body");

    // Collects only record rows, so the command and create rows do not get in the way.
    auto titles = [&](const std::string& query) {
        std::vector<std::string> out;
        json::object results = palette(query);
        for (const auto& row : results.at("rows").as_array()) {
            if (row.at("kind") == "record") {
                out.emplace_back(row.at("id").as_string());
            }
        }
        return out;
    };
    EXPECT_EQ(titles("morning pages"), std::vector<std::string>{"note:morning"});
    // Archiving removes the note from both the palette and body search, and the returned txId lets
    // undo bring it back.
    json::object archived = submit("page.archive", {{"id", "note:morning"}});
    EXPECT_TRUE(titles("morning pages").empty());
    EXPECT_EQ(first(records("otter")), "(none)");
    submit("undo", {{"txId", archived.at("txId")}});
    EXPECT_EQ(titles("morning pages"), std::vector<std::string>{"note:morning"});
    EXPECT_EQ(first(records("otter")), "note:morning 10 body");
}

TEST_F(Search, CommandScore) {
    struct Case {
        std::string query;
        std::string label;
        json::array keywords;
        int score;
    };
    // Exact label 92 even with a trailing ellipsis, prefix 85, words in any order 75 with "›"
    // ignored, keyword match 60, and 0 for no match or an empty query.
    const std::vector<Case> cases = {
        {"new entry", "New entry", {}, 92},
        {"settings", "Settings…", {}, 92},
        {"show rec", "Show recent notes", {}, 85},
        {"rec not", "Show recent notes", {}, 75},
        {"window › new", "Open in new window", {}, 75},
        {"capture", "New entry", {"write capture add"}, 60},
        {"new cap", "New entry", {"write capture add"}, 60},
        {"xyz", "New entry", {"write capture add"}, 0},
        {"", "New entry", {}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ask("palette.commandScore",
                      {{"query", c.query}, {"label", c.label}, {"keywords", c.keywords}}),
                  c.score)
            << c.query << " / " << c.label;
    }
}

TEST_F(Search, ScopesPrefixesAndRewriting) {
    struct Case {
        std::string query;
        std::string scope;
        std::vector<std::string> rows;
        json::value createTitle;
    };
    // ">" limits rows to commands and an empty rest scores each 1; "+" lists create rows with the
    // title in quotes; the "entry:", "note:" and "New note" prefixes give a single create row at
    // 99 and set createTitle; "new ent" matches the create commands by name at 99.
    const std::vector<Case> cases = {
        {">", "all",
         {"All entries@1", "Show entries@1", "Hide sidebar@1", "Today's entry@1"}, nullptr},
        {"> entries", "all", {"All entries@75", "Show entries@75", "Hide sidebar@60"}, nullptr},
        {"entries", "commands", {"All entries@75", "Show entries@75", "Hide sidebar@60"}, nullptr},
        {"+", "all", {"New entry@1", "New entry from Weekly@1"}, nullptr},
        {"+ Trip", "all",
         {"New entry ‘Trip’@1", "New entry from Weekly ‘Trip’@1"}, "Trip"},
        {"entry: Trip to Škocjan", "all", {"New entry ‘Trip to Škocjan’@99"},
         "Trip to Škocjan"},
        {"New note Trip", "all", {"New entry ‘Trip’@99"}, "Trip"},
        {"note:Trip", "all", {"New entry ‘Trip’@99"}, "Trip"},
        {"new ent", "all", {"Create entry@99", "Create entry from weekly@99"}, "new ent"},
        {"entry", "all",
         {"Today's entry@75", "Create entry@60", "Create entry from weekly@60",
          "New entry ‘entry’@29"},
         "entry"},
        {"@ana", "all", {}, "@ana"},
    };
    // Each case checks both the row list and createTitle, which is null when no create title
    // applies.
    for (const auto& c : cases) {
        json::object results = palette(c.query, {{"scope", c.scope}});
        EXPECT_EQ(rows(results), c.rows) << c.query;
        EXPECT_EQ(results.at("createTitle"), c.createTitle) << c.query;
    }
    // A row reached by the command's name carries no title; one with a title carries it.
    json::object created = palette("new ent").at("rows").at(0).as_object();
    // A create row found by the command's name has no "arg", while one built from a prefix carries
    // the title as "arg".
    EXPECT_FALSE(created.contains("arg"));
    EXPECT_EQ(created.at("cmd"), "create.note");
    EXPECT_EQ(palette("entry: Trip").at("rows").at(0).at("arg"), "Trip");
}

TEST_F(Search, EmptyQuerySuggestsAndListsRecentEntries) {
    json::array recent{"note:cvet", "note:old", "note:gone", "note:cvet", "item:call-mum",
                       "note:dan",  "note:caj", "note:garden", "note:garden-diary",
                       "note:morning", "note:loose"};
    json::object results = palette("", {{"recent", recent}});
    EXPECT_EQ(rows(results),
              (std::vector<std::string>{"New entry@0", "Today's entry@0", "Cvet@0", "Dan@0",
                                        "Čaj@0", "Garden@0", "Garden diary@0",
                                        "Morning pages@0"}));
    const auto& list = results.at("rows").as_array();
    EXPECT_EQ(list.at(0).at("group"), "Suggested");
    EXPECT_EQ(list.at(1).at("kind"), "goto");
    EXPECT_EQ(list.at(2).at("group"), "Recent");
    EXPECT_EQ(results.at("createTitle"), nullptr);
}

TEST_F(Search, EntriesAreGroupedOrderedAndPlaced) {
    // Equal scores: the shorter title first; the New entry row last beside entries.
    EXPECT_EQ(rows(palette("gard")),
              (std::vector<std::string>{"Garden@85", "Garden diary@85", "New entry ‘gard’@29"}));
    // An entry titled as the query goes to the very top.
    EXPECT_EQ(rows(palette("garden")).front(), "Garden@92");
    // More openings rank an entry of the same length first.
    EXPECT_EQ(rows(palette("skupni", {{"usage", json::object{{"note:dan", 3}}}})),
              (std::vector<std::string>{"Dan@10", "Čaj@10", "Cvet@10", "New entry ‘skupni’@29"}));
    // Matched only in the text: "Other matches" with a snippet.
    json::object heron = palette("heron").at("rows").at(0).as_object();
    // A hit only in the body goes to "Other matches" and carries the same flattened snippet as
    // search.records.
    EXPECT_EQ(heron.at("group"), "Other matches");
    EXPECT_EQ(heron.at("snippet"), "walked by the river and saw a heron near the old mill.");
    // An archived entry never appears, even with its exact title.
    EXPECT_EQ(rows(palette("old plans")), (std::vector<std::string>{"New entry ‘old plans’@29"}));
    // Commands that match join the results.
    EXPECT_EQ(rows(palette("show entries")).front(), "Show entries@92");
}

TEST_F(Search, TheEntrySearchFindsShortQueriesAndFileNames) {
    // Collects "<id> <group> <score>" for record rows only.
    auto found = [&](const std::string& query) {
        std::vector<std::string> out;
        json::object results = palette(query);
        for (const auto& row : results.at("rows").as_array()) {
            if (row.at("kind") == "record") {
                out.push_back(std::string(row.at("id").as_string()) + " " +
                              std::string(row.at("group").as_string()) + " " +
                              std::to_string(row.at("score").as_int64()));
            }
        }
        return out;
    };
    // Two characters: the entry search only, latest change first.
    EXPECT_EQ(found("he"), (std::vector<std::string>{"note:morning Other matches 10",
                                                     "note:loose Other matches 10"}));
    // An attachment's file name, normalised.
    EXPECT_EQ(found("skofja"), (std::vector<std::string>{"note:garden-diary Other matches 10"}));
    // A create query skips the entry search.
    EXPECT_TRUE(found("entry: he").empty());
}

TEST_F(Search, SidebarLists) {
    // Adds the fixed today to each sidebar request and keeps only the ids.
    auto ids = [&](json::object args) {
        args["today"] = kToday;
        std::vector<std::string> out;
        json::value list = ask("journal.sidebar", args);
        for (const auto& row : list.as_array()) {
            out.emplace_back(row.at("id").as_string());
        }
        return out;
    };
    std::vector<std::string> byDate = {"note:morning", "note:garden", "note:dan",
                                       "note:cvet",    "note:caj",    "note:loose",
                                       "note:garden-diary"};
    // Entries in the Vault and the garden folder's notes are all entries of the journal.
    std::vector<std::string> all = ids({{"mode", "files"}, {"sort", "created"}});
    // Only membership is checked, so this list's order does not constrain the "created" sort.
    for (const auto& id : byDate) {
        EXPECT_NE(std::find(all.begin(), all.end(), id), all.end()) << id;
    }
    // The archived note is absent even though it is in the Vault with details.
    EXPECT_EQ(std::find(all.begin(), all.end(), "note:old"), all.end());
    EXPECT_EQ(ids({{"mode", "files"}, {"sort", "updated"}}), all); // only title changes it
    // Title order is Slovenian, so Cvet precedes Čaj, which precedes Dan.
    EXPECT_EQ(ids({{"mode", "files"}, {"sort", "title"}, {"query", "skupni"}}),
              (std::vector<std::string>{"note:cvet", "note:caj", "note:dan"}));
    // The recent list is deduplicated to first occurrences and drops the archived and unknown ids,
    // leaving dan, caj, cvet.
    json::array recent{"note:dan", "note:old", "note:gone", "note:caj", "note:dan", "note:cvet"};
    EXPECT_EQ(ids({{"mode", "recent"}, {"sort", "recent"}, {"recent", recent}}),
              (std::vector<std::string>{"note:dan", "note:caj", "note:cvet"}));
    EXPECT_EQ(ids({{"mode", "recent"}, {"sort", "title"}, {"recent", recent}}),
              (std::vector<std::string>{"note:cvet", "note:caj", "note:dan"}));
    // "ča" keeps Čaj and drops Cvet, so this filter does not treat č as c.
    EXPECT_EQ(ids({{"mode", "recent"}, {"sort", "recent"}, {"recent", recent}, {"query", "ča"}}),
              (std::vector<std::string>{"note:caj"}));

    // Date text drops the year within today's year and shows it otherwise; "garden" finds exactly
    // two entries.
    json::array rows = ask("journal.sidebar", {{"mode", "files"}, {"sort", "title"},
                                               {"query", "garden"}, {"today", kToday}})
                           .as_array();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(0).at("title"), "Garden");
    EXPECT_EQ(rows.at(0).at("dateText"), "15 Oct");
    EXPECT_EQ(rows.at(1).at("dateText"), "1 Jun 2025");
    EXPECT_EQ(rows.at(0).at("mood"), "Unspecified");
    EXPECT_EQ(rows.at(0).at("daily"), false);
    json::array loose = ask("journal.sidebar", {{"mode", "files"}, {"sort", "title"},
                                                {"query", "loose"}, {"today", kToday}})
                            .as_array();
    // An entry without details shows its created day and time.
    EXPECT_EQ(loose.at(0).at("dateText"), "10 Mar · 09:05");
}

TEST_F(Search, PickListsTitlesInJournalOrder) {
    auto ids = [&](json::object args) {
        std::vector<std::string> out;
        json::value list = ask("journal.pick", args);
        for (const auto& row : list.as_array()) {
            out.emplace_back(row.at("id").as_string());
        }
        return out;
    };
    // Title matching ignores case.
    EXPECT_EQ(ids({{"query", "GARDEN"}}),
              (std::vector<std::string>{"note:garden", "note:garden-diary"}));
    EXPECT_EQ(ids({{"query", "garden"}, {"exclude", json::array{"note:garden"}}}),
              std::vector<std::string>{"note:garden-diary"});
    // Notes without details are dated by their creation day, the latest in this journal.
    EXPECT_EQ(ids({{"query", "c"}, {"limit", 1}}), std::vector<std::string>{"note:in-garden-2"});
    // Archived entries are not offered for picking.
    EXPECT_EQ(ids({{"query", "old"}}), std::vector<std::string>{}); // archived
    EXPECT_EQ(ids({}).size(), 8u);
}

TEST_F(Search, FolderSectionOfABoundPage) {
    // A place with no bound folder answers null rather than an empty section.
    EXPECT_EQ(ask("notes.folderSection", {{"id", "place:lake"}, {"today", kToday}}), nullptr);
    json::object section =
        ask("notes.folderSection", {{"id", "project:garden"}, {"today", kToday}}).as_object();
    // The path joins folder names with "›"; the notes run newest first and leave out the archived
    // one.
    EXPECT_EQ(section.at("folder").at("id"), "folder:garden");
    EXPECT_EQ(section.at("folder").at("path"), "Vault › Garden Works");
    EXPECT_EQ(section.at("count"), 2);
    const auto& notes = section.at("notes").as_array();
    EXPECT_EQ(notes.at(0).at("title"), "Compost");
    EXPECT_EQ(notes.at(0).at("dateText"), "18 Oct");
    EXPECT_EQ(notes.at(1).at("title"), "Seedlings");
    EXPECT_EQ(std::string(notes.at(1).at("route").as_string()).substr(0, 8), "#/notes/");
}

TEST(ToastText, CutsNamesByCharacters) {
    api::Session session = testing::openBaseline();
    // Blanks collapse and trim; 32 characters stay whole, while 33 become 31 plus "…", 32 in all.
    // The fourth case has 37 characters and is cut at the last space, leaving the 30 a's and "…".
    // Because counting is by character, the two-byte č and the four-byte emoji each count as one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  Garden \n\t diary ", "Garden diary"},
        {std::string(32, 'a'), std::string(32, 'a')},
        {std::string(33, 'a'), std::string(31, 'a') + "…"},
        {std::string(30, 'a') + " b" + std::string(5, 'c'), std::string(30, 'a') + "…"},
        {"ččččččččččččččččččččččččččččččččč", "ččččččččččččččččččččččččččččččč…"},
        {"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀",
         "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀…"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(callCore(session, "toastText", json::object{{"text", input}}),
                  json::value(expected))
            << input;
    }
}

TEST_F(Search, OddQueriesNeverThrow) {
    // Queries as JSON text: a replaced lone surrogate, combining marks alone, blanks, 1 MB.
    std::string big(1 << 20, 'x');
    // The queries are raw JSON text, so the core's parser handles the escapes, the lone prefixes
    // and the 1 MB string.
    for (const std::string& query : {std::string(R"("\ufffd")"), std::string(R"("\u030c\u030cb")"),
                                     std::string(R"("   ")"), "\"" + big + "\"",
                                     std::string(R"("@")"), std::string(R"("#")"),
                                     std::string(R"("12/2")")}) {
        // The arguments are built as a string and passed that way to callCore.
        std::string args = R"({"today":"2026-10-19","query":)" + query + "}";
        json::value hits = callCore(session_, "search.records", args);
        // Only the shape of the answer is checked; any error object in place of an array or rows
        // fails.
        EXPECT_TRUE(hits.is_array()) << query.substr(0, 20) << ": " << json::serialize(hits);
        json::value rows = callCore(session_, "palette.results", args);
        EXPECT_TRUE(rows.as_object().contains("rows")) << query.substr(0, 20) << ": "
                                                       << json::serialize(rows);
    }
}

// Many entries whose titles and texts share word beginnings, as typing meets them: every
// keystroke's answer, where the search looks only among what the last keystroke found, must be
// the answer of the same query asked on its own.
class TypedSearch : public ::testing::Test {
protected:
    void SetUp() override {
        session_.open(std::nullopt, "journal");
        json::value snapshot = callCore(session_, "snapshot");
        json::object& data = snapshot.as_object();
        // The words overlap as prefixes ("river"/"riverbank") and differ only by č versus c, so
        // narrowing from one keystroke to the next crosses many shared beginnings.
        const std::vector<std::string> words = {"garden",  "gardener", "river",  "riverbank",
                                                "harbour", "harvest",  "čebela", "cebula"};
        // Indexes wrap around the word list, so i·3, i·5+1 and i·7+2 pick different words for the
        // same entry.
        auto word = [&](int i) { return words[std::size_t(i) % words.size()]; };
        // Day is 10 + i%18 and the update hour is "0" plus i%10; for example, i=23 gets day 15 and
        // hour 03.
        for (int i = 0; i < 48; ++i) {
            std::string id = "note:t" + std::to_string(i);
            std::string day = std::to_string(10 + i % 18);
            data["recs"].as_array().push_back(
                entry(id, "Entry " + std::to_string(i) + " " + word(i), "2026-10-" + day,
                      {{"updated", "2026-10-" + day + "T0" + std::to_string(i % 10) + ":00:00"}}));
            data["bodies"].as_array().push_back(json::array{
                id, word(i * 3) + " and " + word(i * 5 + 1) + " by the " + word(i * 7 + 2)});
        }
        // The attachment name gives "harbour p…" queries a file-name match on note:t4.
        data["notebook"] =
            json::object{{"attachments", json::array{json::object{{"id", "a1"},
                                                                  {"note", "note:t4"},
                                                                  {"name", "Harbour plan.pdf"},
                                                                  {"mime", "application/pdf"},
                                                                  {"added", "2026-10-19T08:00:00"},
                                                                  {"size", 3},
                                                                  {"data", "YWJj"}}}},
                         {"history", json::array()},
                         {"templates", json::array()},
                         {"views", json::array()}};
        json::value opened = callCore(session_, "open", json::object{{"snapshot", snapshot}});
        ASSERT_FALSE(opened.as_object().contains("error")) << json::serialize(opened);
    }

    // Fills in the fixed arguments each method needs: an empty command list for the palette, and
    // files sorted by title for the sidebar.
    json::value ask(const std::string& method, const std::string& query) {
        json::object args{{"query", query}, {"today", kToday}};
        if (method == "palette.results") {
            args["scope"] = "all";
            args["commands"] = json::array{};
        } else if (method == "journal.sidebar") {
            args["mode"] = "files";
            args["sort"] = "title";
        }
        return callCore(session_, method, args);
    }

    // The answers to the queries asked one after the other, as they are typed.
    std::vector<json::value> typed(const std::string& method,
                                   const std::vector<std::string>& queries) {
        std::vector<json::value> answers;
        for (const auto& query : queries) {
            answers.push_back(ask(method, query));
        }
        return answers;
    }

    // The answers to the queries each asked after a query that none of them grows from.
    std::vector<json::value> alone(const std::string& method,
                                   const std::vector<std::string>& queries) {
        std::vector<json::value> answers;
        for (const auto& query : queries) {
            // "~~~" is a query that none of the listed queries grows from, so the next answer
            // cannot be narrowed from a previous result.
            ask(method, "~~~");
            answers.push_back(ask(method, query));
        }
        return answers;
    }

    // Gives an entry the text `text`.
    void setText(const std::string& id, const std::string& text) {
        // The etag from journal.entry is the base body.set requires.
        json::value opened = callCore(session_, "journal.entry", json::object{{"id", id}});
        testing::applied(session_, "body.set",
                         {{"id", id}, {"body", text}, {"base", opened.at("etag")}});
    }

    api::Session session_;
};

TEST_F(TypedSearch, EveryKeystrokeAnswersAsTheQueryAlone) {
    // Growing, shrinking and growing again, then on after an edit between two keystrokes.
    const std::vector<std::string> before = {
        "g",      "ga",  "gar", "gard", "garden", "garden ", "garden r",  "garden ri",  "garden r",
        "garden", "gar", "ha",  "har",  "harb",   "harbour", "harbour p", "harbour pl", "če",
        "čeb",    "ceb", "e",   "en",   "ent",    "entry 1", "entry 12",  "river",      "river b"};
    const std::vector<std::string> after = {"river ba", "river bank",   "river",   "riv",
                                            "rive",     "harbour plan", "harbour", "harb"};
    for (const std::string method : {"palette.results", "journal.sidebar", "search.records"}) {
        // For the first list, the stand-alone answers are computed before the typed ones.
        std::vector<json::value> expected = alone(method, before);
        std::vector<json::value> answers = typed(method, before);
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(answers[i], expected[i]) << method << " " << before[i];
        }
        // One entry gains the words typed so far and one loses them.
        setText("note:t1", "a river bank and the harbour plan");
        setText("note:t2", "nothing to find");
        answers = typed(method, after);
        expected = alone(method, after);
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(answers[i], expected[i]) << method << " " << after[i] << " after the edit";
        }
        // These texts stay in place for the next method's round, where both its typed and its
        // stand-alone answers are taken on the same edited state.
        setText("note:t1", "river");
        setText("note:t2", "riverbank");
    }
}

} // namespace
} // namespace wenlo
