/*
 * Drives the journal through the same entry point the interface uses, method names and JSON in and
 * JSON text out, and also calls the views' journal functions directly. The fixture opens a new
 * store in each test. Its create helper follows the "New entry" path: ask journal.newEntry for a
 * title and default details, merge the test's changes, then submit product.record.create. Reads
 * and writes that take a base (etag or detailsText) must first read the entry to get it. A second
 * session with its own open shows that sessions share no entries.
 */
#include "api/entry_point.hpp"
#include "api/session.hpp"
#include "store/json.hpp"
#include "views/journal_entries.hpp"
#include "views/journal_reflection.hpp"

#include <gtest/gtest.h>

namespace wenlo {
namespace {

namespace json = boost::json;

// A session over a new store, driven through the entry point as the interface drives it.
class Journal : public ::testing::Test {
protected:
    // Opening with empty arguments starts each test on a new store.
    void SetUp() override { ask("open", json::object{}); }

    // Arguments go in as JSON text and the reply is parsed back, as a caller outside the core
    // would do it.
    json::value ask(std::string_view method, const json::object& args) {
        return *store::parseJson(api::call(session_, method, store::toJson(args)));
    }

    // The default time is fixed, so creation times, and the ordering that depends on them, repeat
    // from run to run.
    json::value submit(std::string_view op, const json::object& args,
                       std::string at = "2026-03-10T09:00:00") {
        return ask("submit",
                   json::object{{"call", json::object{{"op", op}, {"args", args}, {"at", at}}}});
    }

    // Gives the error's message, or the whole reply as text, so a failed compare shows what came
    // back instead.
    std::string message(const json::value& answer) {
        const json::value* error = answer.as_object().if_contains("error");
        return error ? std::string(error->at("message").as_string()) : store::toJson(answer);
    }

    // Creates an entry as "New entry" does and returns its id.
    std::string create(const std::string& id, const std::string& date, json::object changes = {},
                       const std::string& text = "",
                       const std::string& at = "2026-03-10T09:00:00") {
        json::object request{{"date", date}};
        // mode is a journal.newEntry request field, not a detail, so it is taken out before the
        // remaining changes are merged.
        if (const json::value* mode = changes.if_contains("mode")) {
            request["mode"] = *mode;
            changes.erase("mode");
        }
        json::value fresh = ask("journal.newEntry", request);
        json::object details = fresh.at("details").as_object();
        // The test's changes overwrite the default details key by key.
        for (const auto& [key, value] : changes) {
            details[key] = value;
        }
        json::value answer = submit(
            "product.record.create",
            json::object{
                {"id", id}, {"title", fresh.at("title")}, {"body", text}, {"details", details}},
            at);
        // EXPECT rather than ASSERT, so the id is still returned and the test goes on to report
        // its later checks too.
        EXPECT_EQ(answer.at("status"), "applied") << store::toJson(answer);
        return id;
    }

    std::vector<std::string> ids(const json::object& filter) {
        std::vector<std::string> found;
        json::value list = ask("journal.list", filter);
        for (const auto& entry : list.as_array()) {
            found.emplace_back(entry.at("id").as_string());
        }
        return found;
    }

    api::Session session_;
};

using Ids = std::vector<std::string>;

// Split on commas, trim, drop blanks, and merge without case (non-ASCII letters included). A
// merged tag keeps the position of its first occurrence but the spelling of its last, so "Family,
// tea, family" gives family then tea.
TEST(JournalEntries, TagsMergeIgnoringCaseKeepingTheLastSpelling) {
    const struct {
        const char* text;
        std::vector<std::string> tags;
    } cases[] = {
        {"", {}},
        {" walk , ,tea ", {"walk", "tea"}},
        {"Family, tea, family", {"family", "tea"}},
        {"Žiri, žiri,ŽIRI", {"ŽIRI"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(views::entryTags(c.text), c.tags) << c.text;
    }
}

// The first heading is dropped only when its text equals the title; otherwise it stays as words.
// Markup, images and embedded attachments are removed, quote markers go, and page links read as
// their targets. Blank input gives an empty snippet.
TEST(JournalEntries, SnippetIsPlainTextWithoutTheTitleHeading) {
    const struct {
        const char* text;
        const char* title;
        const char* snippet;
    } cases[] = {
        {"# Sunday\n\nA *quiet* `day`.", "Sunday", "A quiet day."},
        {"# Other\nBody", "Sunday", "Other Body"},
        {"Look ![cat](cat.png) here ![[kelda-attachment:a1]] > [[Page]] _x_", "",
         "Look here Page x"},
        // Images end at their first closing bracket and parenthesis, may span lines, and an
        // unclosed one stays as text.
        {"Open ![alt](no close", "", "Open !alt(no close"},
        {"Twice !![a](b) and ![a![b](c)](d) end", "", "Twice ! and (d) end"},
        {"Across ![a\nb](c\nd) lines", "", "Across lines"},
        {"Embed ![[a] half, ![[b]] whole, ![[c]]] extra", "", "Embed !a half, whole, extra"},
        {"\n\n   \n", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(views::entrySnippet(c.text, c.title), c.snippet) << c.text;
    }
    std::string longText(300, 'a');
    // The snippet is cut to 180 characters.
    EXPECT_EQ(views::entrySnippet(longText, "").size(), 180u);
}

// The second and third entries of a day get " · 2" and " · 3", counted from entries already
// created. An explicit title is trimmed and used as given. New details start in daily mode with
// the daily feelings prompt and an unspecified mood.
TEST_F(Journal, NewEntriesOfOneDayAreNumbered) {
    create("note:a", "2026-03-10");
    json::value second = ask("journal.newEntry", json::object{{"date", "2026-03-10"}});
    EXPECT_EQ(second.at("title"), "2026-03-10 · 2");
    create("note:b", "2026-03-10");
    EXPECT_EQ(ask("journal.newEntry", json::object{{"date", "2026-03-10"}}).at("title"),
              "2026-03-10 · 3");
    EXPECT_EQ(ask("journal.newEntry", json::object{{"date", "2026-03-10"}, {"title", "  Walk  "}})
                  .at("title"),
              "Walk");
    json::object details = second.at("details").as_object();
    EXPECT_EQ(details.at("checkInMode"), "daily");
    EXPECT_EQ(details.at("promptFeelings"), "What am I feeling, and what has shaped that feeling?");
    EXPECT_EQ(details.at("mood"), "Unspecified");
}

// mid and new share a date, and new was created later, so it lists first. Query words must all
// match, without case, so "tea ana" finds only new. Tag and mood filters match the details, and
// onThisDay finds the same month and day in an earlier year.
TEST_F(Journal, ListFiltersAndOrder) {
    create("note:old", "2025-03-10", {{"mood", "Calm"}, {"tags", "Family, tea"}}, "Beach walk");
    create("note:mid", "2026-03-01", {{"mood", "Low"}, {"tags", "work"}}, "Long meeting",
           "2026-03-10T08:00:00");
    create("note:new", "2026-03-01", {{"mood", "Calm"}, {"tags", "FAMILY"}}, "Tea with Ana",
           "2026-03-10T10:00:00");
    create("note:gone", "2026-03-05", {{"tags", "family"}}, "Hidden");
    ASSERT_EQ(submit("page.archive", {{"id", "note:gone"}}).at("status"), "applied");

    const struct {
        json::object filter;
        Ids ids;
    } cases[] = {
        {{}, {"note:new", "note:mid", "note:old"}},
        {{{"archived", true}}, {"note:gone"}},
        {{{"query", "TEA"}}, {"note:new", "note:old"}},
        {{{"query", "tea ana"}}, {"note:new"}},
        {{{"query", "meeting"}}, {"note:mid"}},
        {{{"day", "2026-03-01"}}, {"note:new", "note:mid"}},
        {{{"from", "2026-01-01"}, {"to", "2026-03-01"}}, {"note:new", "note:mid"}},
        {{{"mood", "Calm"}}, {"note:new", "note:old"}},
        {{{"tag", "family"}}, {"note:new", "note:old"}},
        {{{"onThisDay", "2026-03-10"}}, {"note:old"}},
        {{{"mood", "Bright"}}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ids(c.filter), c.ids) << store::toJson(c.filter);
    }
    // The archived entry's spelling is not counted, so the merged tag takes the spelling from the
    // newest live entry.
    json::value tags = ask("journal.tags", {});
    EXPECT_EQ(store::toJson(tags), R"(["FAMILY","tea","work"])");
    // Maps each date in the range that has entries to its count of live entries.
    json::value days = ask("journal.days", {{"from", "2026-03-01"}, {"to", "2026-03-31"}});
    EXPECT_EQ(store::toJson(days), R"({"2026-03-01":2})");

    // Six weeks of seven cells, starting on a Monday. The month's 1st falls on a Sunday, so it is
    // cell 6.
    json::value calendar = ask("journal.calendar", {{"month", "2026-03"}});
    const auto& cells = calendar.as_array();
    ASSERT_EQ(cells.size(), 42u);
    EXPECT_EQ(store::toJson(cells[0]), R"({"date":"2026-02-23","inMonth":false,"entries":0})");
    EXPECT_EQ(store::toJson(cells[6]), R"({"date":"2026-03-01","inMonth":true,"entries":2})");
    EXPECT_EQ(store::toJson(cells[41]), R"({"date":"2026-04-05","inMonth":false,"entries":0})");
}

TEST_F(Journal, ListIsAskedForPageByPage) {
    for (const char* id : {"note:1", "note:2", "note:3", "note:4", "note:5"}) {
        // id[5] is the digit after "note:", so each entry's day of the month matches its number.
        create(id, std::string("2026-03-0") + id[5]);
    }
    // Filters apply before the window: "from" leaves entries 5 to 2, and offset 1 with limit 2
    // then gives 4 and 3. An offset past the end, or a limit of 0, gives an empty list.
    const struct {
        json::object window;
        Ids ids;
    } cases[] = {
        {{}, {"note:5", "note:4", "note:3", "note:2", "note:1"}},
        {{{"limit", 2}}, {"note:5", "note:4"}},
        {{{"offset", 2}, {"limit", 2}}, {"note:3", "note:2"}},
        {{{"offset", 4}, {"limit", 2}}, {"note:1"}},
        {{{"offset", 3}}, {"note:2", "note:1"}},
        {{{"offset", 9}, {"limit", 2}}, {}},
        {{{"limit", 0}}, {}},
        {{{"from", "2026-03-02"}, {"offset", 1}, {"limit", 2}}, {"note:4", "note:3"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ids(c.window), c.ids) << store::toJson(c.window);
    }
    // journal.ids takes the same date filters but returns every matching id with no window.
    EXPECT_EQ(store::toJson(ask("journal.ids", {})),
              R"(["note:5","note:4","note:3","note:2","note:1"])");
    EXPECT_EQ(store::toJson(ask("journal.ids", {{"to", "2026-03-02"}})), R"(["note:2","note:1"])");
    // A negative limit, a fractional offset or a string limit are each refused with the code
    // invalid.
    for (const json::object& refused : {json::object{{"limit", -1}}, json::object{{"offset", 1.5}},
                                        json::object{{"limit", "ten"}}}) {
        EXPECT_EQ(ask("journal.list", refused).at("error").at("code"), "invalid")
            << store::toJson(refused);
    }
}

TEST_F(Journal, ListsFollowEveryChangeOfAnEntry) {
    create("note:a", "2026-03-10", {{"tags", "tea"}}, "# 2026-03-10\nFirst words");
    create("note:b", "2026-03-09", {}, "Other");
    auto first = [&] { return ask("journal.list", {{"limit", 1}}).at(0); };
    EXPECT_EQ(first().at("snippet"), "First words");
    EXPECT_EQ(store::toJson(ask("journal.tags", {})), R"(["tea"])");

    // body.set needs the current etag as its base, so the entry is read first.
    std::string etag = std::string(ask("journal.entry", {{"id", "note:a"}}).at("etag").as_string());
    submit("body.set", {{"id", "note:a"}, {"body", "# 2026-03-10\nSecond words"}, {"base", etag}});
    EXPECT_EQ(first().at("snippet"), "Second words");
    // The heading line is left out only while it is the title.
    submit("item.rename", {{"id", "note:a"}, {"title", "Renamed"}});
    EXPECT_EQ(first().at("title"), "Renamed");
    EXPECT_EQ(first().at("snippet"), "2026-03-10 Second words");

    json::value entry = ask("journal.entry", {{"id", "note:a"}});
    json::object details = entry.at("details").as_object();
    details["tags"] = "walk";
    details["date"] = "2026-03-01";
    // Details are saved against detailsText, the details as last read. Moving the date earlier
    // makes note:b the newest entry, and the old tag leaves the tag list.
    submit("product.record.details",
           {{"id", "note:a"}, {"base", entry.at("detailsText")}, {"details", details}});
    EXPECT_EQ(first().at("id"), "note:b");
    EXPECT_EQ(ids({{"tag", "walk"}}), Ids{"note:a"});
    EXPECT_EQ(store::toJson(ask("journal.tags", {})), R"(["walk"])");
    EXPECT_EQ(ask("journal.calendar", {{"month", "2026-03"}}).at(6).at("entries"), 1);

    // Archiving removes the entry from the live lists, from the calendar count and from the tags.
    submit("page.archive", {{"id", "note:a"}});
    EXPECT_EQ(ids({{"archived", true}}), Ids{"note:a"});
    EXPECT_EQ(ask("journal.calendar", {{"month", "2026-03"}}).at(6).at("entries"), 0);
    EXPECT_EQ(store::toJson(ask("journal.tags", {})), "[]");

    // Another session's entry of the same id is its own.
    api::Session other;
    api::call(other, "open", "{}");
    json::value fresh = *store::parseJson(
        api::call(other, "journal.newEntry", R"({"date":"2026-03-10"})"));
    api::call(other, "submit",
              store::toJson(json::object{
                  {"call", json::object{{"op", "product.record.create"},
                                        {"args", json::object{{"id", "note:b"},
                                                              {"title", fresh.at("title")},
                                                              {"body", "Elsewhere"},
                                                              {"details", fresh.at("details")}}},
                                        {"at", "2026-03-10T09:00:00"}}}}));
    json::value elsewhere = *store::parseJson(api::call(other, "journal.list", "{}"));
    EXPECT_EQ(elsewhere.at(0).at("snippet"), "Elsewhere");
    EXPECT_EQ(first().at("snippet"), "Other");
}

// The search date is a leap day, so only an earlier leap day matches; the day before and the day
// after do not.
TEST_F(Journal, RediscoveryOnLeapDayFindsOnlyEarlierLeapDays) {
    create("note:leap", "2024-02-29");
    create("note:first", "2025-03-01");
    create("note:eve", "2023-02-28");
    EXPECT_EQ(ids({{"onThisDay", "2028-02-29"}}), Ids{"note:leap"});
}

// A week runs Monday to Sunday around the anchor. The review entry and the entry of the following
// week are left out, leaving four. limit trims the list, but count still gives all four. days
// counts distinct dates. An entry with no mood is not counted among moods. "Tea" and "tea" merge
// into 2. Labels sort by count, then by label.
TEST_F(Journal, WeekSummaryCountsMoodsAndTagsLeavingOutReviews) {
    create("note:mon", "2026-03-09", {{"mood", "Calm"}, {"tags", "walk, Tea"}});
    create("note:tue", "2026-03-10", {{"mood", "Calm"}, {"tags", "tea"}});
    create("note:tue2", "2026-03-10", {{"mood", "Low"}});
    create("note:sun", "2026-03-15", {{"tags", "Ana"}});
    create("note:next", "2026-03-16", {{"mood", "Bright"}});
    json::value review = ask("journal.newEntry", json::object{{"date", "2026-03-15"},
                                                              {"mode", "weekly"},
                                                              {"reviewStart", "2026-03-09"},
                                                              {"reviewEnd", "2026-03-15"}});
    ASSERT_EQ(submit("product.record.create", {{"id", "note:review"},
                                               {"title", "Weekly review · 2026-03-09"},
                                               {"body", ""},
                                               {"details", review.at("details")}})
                  .at("status"),
              "applied");

    json::value summary = ask("journal.summary", {{"anchor", "2026-03-11"}, {"period", "week"}});
    EXPECT_EQ(summary.at("start"), "2026-03-09");
    EXPECT_EQ(summary.at("end"), "2026-03-15");
    EXPECT_EQ(summary.at("entries").as_array().size(), 4u);
    EXPECT_EQ(summary.at("count"), 4);
    json::value firstTwo =
        ask("journal.summary", {{"anchor", "2026-03-11"}, {"period", "week"}, {"limit", 2}});
    Ids firstIds;
    for (const auto& entry : firstTwo.at("entries").as_array()) {
        firstIds.emplace_back(entry.at("id").as_string());
    }
    EXPECT_EQ(firstIds, (Ids{"note:sun", "note:tue"}));
    EXPECT_EQ(firstTwo.at("count"), 4);
    EXPECT_EQ(summary.at("days"), 3);
    EXPECT_EQ(store::toJson(summary.at("moods")),
              R"([{"label":"Calm","count":2},{"label":"Low","count":1}])");
    EXPECT_EQ(
        store::toJson(summary.at("tags")),
        R"([{"label":"tea","count":2},{"label":"Ana","count":1},{"label":"walk","count":1}])");

    // An anchor on the last day of a month gives the whole of that month.
    json::value month = ask("journal.summary", {{"anchor", "2026-02-28"}, {"period", "month"}});
    EXPECT_EQ(month.at("start"), "2026-02-01");
    EXPECT_EQ(month.at("end"), "2026-02-28");

    // A review whose range covers the anchor is returned. Otherwise a new one is titled by the
    // period's start and dated today when today falls in the period, or else by the period's last
    // day, as the past month shows.
    json::value existing = ask(
        "journal.review", {{"anchor", "2026-03-12"}, {"period", "week"}, {"today", "2026-03-12"}});
    EXPECT_EQ(existing.at("id"), "note:review");
    json::value fresh = ask(
        "journal.review", {{"anchor", "2026-03-17"}, {"period", "week"}, {"today", "2026-03-18"}});
    EXPECT_EQ(fresh.at("title"), "Weekly review · 2026-03-16");
    EXPECT_EQ(fresh.at("date"), "2026-03-18");
    json::value past = ask(
        "journal.review", {{"anchor", "2026-02-10"}, {"period", "month"}, {"today", "2026-03-18"}});
    EXPECT_EQ(past.at("title"), "Monthly review · 2026-02-01");
    EXPECT_EQ(past.at("date"), "2026-02-28");
}

// Switching mode swaps in that mode's prompts, and free mode has none. Once any reflection answer
// exists, switching mode, applying a prompt set or replacing a question is refused with an
// OpError.
TEST(JournalReflection, ModeSwitchKeepsAnsweredQuestions) {
    json::object blank = views::newEntryDetails("2026-03-10", "daily");
    json::object evening = views::switchMode(blank, "evening");
    EXPECT_EQ(evening.at("checkInMode"), "evening");
    EXPECT_EQ(evening.at("promptNext"), "What can I set down for tonight?");
    json::object free = views::switchMode(evening, "free");
    EXPECT_FALSE(free.contains("promptFeelings"));
    EXPECT_TRUE(views::entryQuestions(free).empty());

    json::object answered = blank;
    answered["reflectionAppreciation"] = "Tea";
    try {
        views::switchMode(answered, "morning");
        FAIL() << "switching an answered entry must be refused";
    } catch (const engine::OpError& error) {
        EXPECT_STREQ(error.what(), "Keep the questions attached to your answers. Start a new entry "
                                   "to use a different reflection.");
    }
    EXPECT_THROW(views::applyQuestions(answered, {"a", "b", "c"}), engine::OpError);
    EXPECT_THROW(views::replaceQuestion(answered, 2), engine::OpError);
}

// Argument 2 picks the appreciation question. Each case checks that it moves to a different
// alternative and that the feelings prompt stays as it was.
TEST(JournalReflection, AnotherQuestionCyclesThroughTheAlternatives) {
    json::object details = views::newEntryDetails("2026-03-10", "daily");
    const struct {
        const char* current;
        const char* next;
    } cases[] = {
        {"What is one small thing I appreciated today?",
         "What is asking for my attention right now?"},
        {"What is asking for my attention right now?",
         "What was a small moment I want to remember?"},
        {"What do I need a little more or less of?", "What is asking for my attention right now?"},
    };
    for (const auto& c : cases) {
        details["promptAppreciation"] = c.current;
        json::object next = views::replaceQuestion(details, 2);
        EXPECT_EQ(next.at("promptAppreciation"), c.next) << c.current;
        EXPECT_EQ(next.at("promptFeelings"), details.at("promptFeelings"));
    }
}

// A changed third prompt still gets the generic hint. When a prompt is missing, the mode's default
// question fills in, and withPrompts writes it back into the details.
TEST(JournalReflection, HintsFollowTheDailyQuestions) {
    json::object details = views::newEntryDetails("2026-03-10", "daily");
    details["promptNext"] = "What helped me feel connected?";
    auto questions = views::entryQuestions(details);
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[0].hint,
              "Name a feeling and a moment or situation behind it. Mixed feelings are welcome.");
    EXPECT_EQ(questions[2].hint, "A few honest words are enough. You can leave this blank.");
    details.erase("promptFeelings");
    details["checkInMode"] = "morning";
    EXPECT_EQ(views::entryQuestions(details)[0].text, "How am I arriving into today?");
    EXPECT_EQ(views::withPrompts(details).at("promptFeelings"), "How am I arriving into today?");
}

// The name is not stored in the body. It must be 1–100 characters after trimming, and there must
// be exactly three questions of 1–200 characters each. promptSets keeps only templates whose id
// starts with "prompts:" and whose body holds three questions, so both the short set and the tpl
// id are dropped.
TEST(JournalReflection, PromptSets) {
    EXPECT_EQ(
        views::promptSetBody(" Calm ", {"One?", "Two?", "Three?"}),
        R"({"version":1,"kind":"wenlo-journal-prompts","questions":["One?","Two?","Three?"]})");
    const struct {
        std::string name;
        std::vector<std::string> questions;
        const char* message;
    } refusals[] = {
        {"  ", {"a", "b", "c"}, "Give this prompt set a name of 1–100 characters."},
        {std::string(101, 'n'),
         {"a", "b", "c"},
         "Give this prompt set a name of 1–100 characters."},
        {"Set", {"a", " ", "c"}, "Write three questions of 1–200 characters each."},
        {"Set", {"a", "b"}, "Write three questions of 1–200 characters each."},
        {"Set",
         {"a", "b", std::string(201, 'q')},
         "Write three questions of 1–200 characters each."},
    };
    for (const auto& c : refusals) {
        try {
            views::promptSetBody(c.name, c.questions);
            ADD_FAILURE() << c.name;
        } catch (const engine::OpError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    json::value notebook = *store::parseJson(R"({"templates":[
        {"id":"prompts:1","name":"Calm","body":"{\"version\":1,\"kind\":\"wenlo-journal-prompts\",\"questions\":[\"a\",\"b\",\"c\"]}"},
        {"id":"prompts:2","name":"Broken","body":"{\"version\":1,\"kind\":\"wenlo-journal-prompts\",\"questions\":[\"a\"]}"},
        {"id":"tpl:3","name":"Other","body":"{\"version\":1,\"kind\":\"wenlo-journal-prompts\",\"questions\":[\"a\",\"b\",\"c\"]}"}]})");
    auto sets = views::promptSets(notebook);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, "Calm");
}

// An id with no stored template gives null, not an error.
TEST_F(Journal, TemplateIsReadByItsId) {
    json::value put = submit(
        "kelda.template.put",
        json::object{{"template",
                      json::object{{"id", "weekly"}, {"name", "Weekly"}, {"body", "## Week\n"}}}});
    EXPECT_EQ(put.at("status"), "applied") << store::toJson(put);
    EXPECT_EQ(ask("journal.template", json::object{{"id", "weekly"}}),
              (json::object{{"id", "weekly"}, {"name", "Weekly"}, {"body", "## Week\n"}}));
    EXPECT_TRUE(ask("journal.template", json::object{{"id", "daily"}}).is_null());
}

// Reusing the first base after a save is a conflict. The total size is counted on the details as
// JSON text, so 2400 quote characters weigh about twice that and exceed it, while two
// 800-character answers fit. With 801 in one answer the per-answer message wins over the size one,
// so that check runs first.
TEST_F(Journal, DetailsAreSavedAgainstTheirBase) {
    create("note:a", "2026-03-10");
    json::value entry = ask("journal.entry", {{"id", "note:a"}});
    json::object details = entry.at("details").as_object();
    std::string base = std::string(entry.at("detailsText").as_string());
    details["reflectionFeelings"] = std::string(800, 'a');
    details["reflectionAppreciation"] = std::string(800, 'b');
    EXPECT_EQ(
        submit("product.record.details", {{"id", "note:a"}, {"base", base}, {"details", details}})
            .at("status"),
        "applied");
    EXPECT_EQ(message(submit("product.record.details",
                             {{"id", "note:a"}, {"base", base}, {"details", details}})),
              "These details changed in another window. Your draft is still here.");

    base = std::string(ask("journal.entry", {{"id", "note:a"}}).at("detailsText").as_string());
    // Quotes take two characters each in the JSON text.
    for (const char* key : {"reflectionFeelings", "reflectionAppreciation", "reflectionNext"}) {
        details[key] = std::string(800, '"');
    }
    EXPECT_EQ(message(submit("product.record.details",
                             {{"id", "note:a"}, {"base", base}, {"details", details}})),
              "This check-in is too long to save. Shorten an answer or move more writing into the "
              "journal below.");
    details["reflectionNext"] = std::string(801, 'c');
    EXPECT_EQ(message(submit("product.record.details",
                             {{"id", "note:a"}, {"base", base}, {"details", details}})),
              "Keep each check-in answer to 800 characters");
}

// A stale etag gives code conflict and leaves the saved body in place. The size limit is 1048576
// characters, and a folder or a missing id is refused before any write.
TEST_F(Journal, BodySetGuardsTheBaseAndTheSize) {
    create("note:a", "2026-03-10", {}, "First");
    std::string etag = std::string(ask("journal.entry", {{"id", "note:a"}}).at("etag").as_string());
    EXPECT_EQ(
        submit("body.set", {{"id", "note:a"}, {"body", "Second"}, {"base", etag}}).at("status"),
        "applied");
    json::value stale = submit("body.set", {{"id", "note:a"}, {"body", "Third"}, {"base", etag}});
    EXPECT_EQ(stale.at("error").at("code"), "conflict");
    EXPECT_EQ(message(stale),
              "This note changed while you were editing. Your draft is still available.");
    EXPECT_EQ(ask("journal.entry", {{"id", "note:a"}}).at("text"), "Second");

    const struct {
        json::object args;
        const char* message;
    } refusals[] = {
        {{{"id", "folder:notes-inbox"}, {"body", "x"}}, "Only pages have a body"},
        {{{"id", "note:a"}, {"body", std::string(1048577, 'x')}}, "A page is limited to 1 MB"},
        {{{"id", "note:zz"}, {"body", "x"}}, "Record not found"},
    };
    for (const auto& c : refusals) {
        EXPECT_EQ(message(submit("body.set", c.args)), c.message);
    }
}

// Toasts use the entry's title, and archiving hides the entry from the default list. Your own
// person page and the settings record cannot be archived.
TEST_F(Journal, ArchiveAndRestore) {
    create("note:a", "2026-03-10");
    json::value archived = submit("page.archive", {{"id", "note:a"}});
    EXPECT_EQ(archived.at("result").at("toast").at("text"), "Archived 2026-03-10");
    EXPECT_EQ(ids({}), Ids{});
    EXPECT_EQ(message(submit("page.archive", {{"id", "person:me"}})),
              "This is you. It can't be archived.");
    EXPECT_EQ(message(submit("page.archive", {{"id", "settings:main"}})),
              "Only pages can be archived");
    json::value restored = submit("page.restore", {{"id", "note:a"}});
    EXPECT_EQ(restored.at("result").at("toast").at("text"), "Restored 2026-03-10");
    EXPECT_EQ(ids({}), Ids{"note:a"});
}

// In the CSV every field is quoted, quotes are doubled, rows end in CRLF, and an answer starting
// with = gets a leading apostrophe. The body starts with #, so it is not prefixed. The text export
// writes each entry as a block, with sixty = signs between blocks, and a free-mode entry has no
// questions. Over 1,000 ids are refused for text, while the CSV call still answers with a string.
TEST_F(Journal, Exports) {
    create("note:a", "2026-03-10",
           {{"mood", "Calm"},
            {"tags", "tea"},
            {"reflectionFeelings", "Say \"hi\""},
            {"reflectionNext", "=2+2"}},
           "# 2026-03-10\n\n=1+1");
    create("note:b", "2026-03-09", {{"mode", "free"}}, "Free text");
    json::value csv = ask("journal.exportCsv", {{"ids", json::array{"note:a"}}});
    EXPECT_EQ(
        std::string(csv.as_string()),
        "\"Title\",\"Entry date\",\"Mood\",\"Tags\",\"Reflection\",\"Question 1\",\"Answer 1\","
        "\"Question 2\",\"Answer 2\",\"Question 3\",\"Answer 3\",\"Notes\"\r\n"
        "\"2026-03-10\",\"2026-03-10\",\"Calm\",\"tea\",\"daily\","
        "\"What am I feeling, and what has shaped that feeling?\",\"Say \"\"hi\"\"\","
        "\"What is one small thing I appreciated today?\",\"\","
        "\"What would support me next?\",\"'=2+2\",\"# 2026-03-10\n\n=1+1\"\r\n");
    json::value text = ask("journal.exportText", {{"ids", json::array{"note:a", "note:b"}}});
    EXPECT_EQ(
        std::string(text.as_string()),
        "2026-03-10\nDate: 2026-03-10\nMood: Calm\nTags: tea\nReflection: Daily\n\n"
        "What am I feeling, and what has shaped that feeling?\nSay \"hi\"\n\n"
        "What is one small thing I appreciated today?\n\n\n"
        "What would support me next?\n=2+2\n\n"
        "# 2026-03-10\n\n=1+1\n"
        "\n" +
            std::string(60, '=') +
            "\n\n"
            "2026-03-09\nDate: 2026-03-09\nMood: Unspecified\nTags: \nReflection: Free writing\n\n"
            "Free text\n");
    json::array many;
    for (int i = 0; i < 1001; ++i) {
        many.emplace_back("note:a");
    }
    EXPECT_EQ(message(ask("journal.exportText", {{"ids", many}})),
              "Export up to 1,000 entries at once. Narrow the date range or filters first.");
    EXPECT_TRUE(ask("journal.exportCsv", {{"ids", many}}).is_string());
}

} // namespace
} // namespace wenlo
