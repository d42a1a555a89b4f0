#include "session_helpers.hpp"
#include "views/backlinks.hpp"
#include "views/link_index.hpp"

#include <gtest/gtest.h>

namespace wenlo::testing {
namespace {

// Type and slug come from the id split at its first colon, so "person:ana" gets type "person" and
// slug "ana"; each member of `extra` then replaces or adds a field.
json::object page(const std::string& id, const std::string& title, json::object extra) {
    json::object record{{"id", id},
                        {"type", id.substr(0, id.find(':'))},
                        {"slug", id.substr(id.find(':') + 1)},
                        {"title", title},
                        {"aliases", json::array{}},
                        {"archived", nullptr},
                        {"created", "2026-01-01T00:00:00"},
                        {"updated", "2026-01-01T00:00:00"},
                        {"createdBy", "manual"},
                        {"updatedBy", "manual"}};
    for (const auto& [key, value] : extra) {
        record[key] = value;
    }
    return record;
}

// The note's `updated` time is what its backlink entry shows as its date: "2026-03-02T10:00:00"
// appears as "2026-03-02".
json::object note(const std::string& id, const std::string& title, const std::string& folder,
                  const std::string& updated) {
    json::object record = page(id, title, {{"body", json::object{{"folder", folder}}}});
    record["type"] = "item";
    record["updated"] = updated;
    return record;
}

// `extra` is applied after the type is set to "item", so it can add links or any other field.
json::object todo(const std::string& id, const std::string& title, json::object extra = {}) {
    json::object record = page(id, title, {{"task", todoFacet()}});
    record["type"] = "item";
    for (const auto& [key, value] : extra) {
        record[key] = value;
    }
    return record;
}

// A store with people, a project with its bound notes folder, a place, a topic and notes.
class Links : public ::testing::Test {
protected:
    // Records and bodies are appended to the baseline snapshot's arrays in place, each body as an
    // [id, text] pair, and the edited snapshot is opened anew; an error answer stops the test.
    void SetUp() override {
        session = openBaseline();
        json::object snapshot = callCore(session, "snapshot").as_object();
        json::array& recs = snapshot["recs"].as_array();
        json::array& bodies = snapshot["bodies"].as_array();
        const auto person = [](const std::string& id, const std::string& title,
                               const std::string& handle) {
            return page(
                id, title,
                {{"folder", "folder:wiki-people"}, {"handle", handle}, {"tags", json::array{}}});
        };
        recs.push_back(person("person:ana", "Ana Novak", "ana"));
        recs.push_back(person("person:bor", "Bor", "bor"));
        recs.push_back(page("project:garden", "Garden",
                            {{"folder", "folder:wiki-projects"},
                             {"tag", "garden"},
                             {"status", "Active"},
                             {"color", "green"}}));
        // Binding this folder to the project makes notes in it, such as item:bed, count as the
        // project's own rather than as backlinks.
        json::object boundFolder = page("folder:garden-notes", "Garden",
                                        {{"tree", "notes"},
                                         {"parent", "folder:notes-inbox"},
                                         {"dir", "garden"},
                                         {"locked", false},
                                         {"bind", "project:garden"}});
        recs.push_back(boundFolder);
        json::object topic =
            page("topic:plan", "Straße Plan",
                 {{"folder", "folder:wiki-topics"}, {"sources", json::array{"person:ana"}}});
        topic["aliases"] = json::array{"Old plan"};
        recs.push_back(topic);
        bodies.push_back(json::array{"topic:plan", "Owned by @ana."});
        recs.push_back(note("item:monday", "Monday", "folder:notes-inbox", "2026-03-02T10:00:00"));
        // One note tries several link forms: a mention whose case differs from the handle, a page
        // link with a label, a tag, a mention inside inline code that must not count, and a second
        // mention that only raises the snippet's "more".
        bodies.push_back(json::array{"item:monday",
                                     "# Monday\n> - [ ] met @Ana at [[Strasse plan|the plan]] "
                                     "for #garden `@ana`\nlater @ana again"});
        recs.push_back(note("item:older", "Older", "folder:notes-inbox", "2026-02-01T10:00:00"));
        // The mention inside the fenced block is skipped, so the snippet comes from the later
        // @ana; the page link uses the alias in different case.
        bodies.push_back(json::array{"item:older", "```\n@ana\n```\nsee [[old PLAN]] and @ana"});
        recs.push_back(
            note("item:bed", "Raised bed", "folder:garden-notes", "2026-03-03T10:00:00"));
        bodies.push_back(json::array{"item:bed", "for #garden with @bor"});
        // item:call reaches Ana and the garden only through its links, while item:ask reaches them
        // only through mentions in its title.
        recs.push_back(todo("item:call", "Call @ana about #garden",
                            {{"links", json::object{{"people", json::array{"person:ana"}},
                                                    {"project", "project:garden"}}}}));
        recs.push_back(todo("item:ask", "Ask @ana about #garden"));
        json::object answer =
            callCore(session, "open", json::object{{"snapshot", snapshot}, {"kind", "journal"}})
                .as_object();
        ASSERT_FALSE(answer.contains("error")) << json::serialize(answer);
    }

    json::value ask(const std::string& method, const json::object& args) {
        return callCore(session, method, args);
    }

    api::Session session;
};

// "strasse plan" resolves to the topic titled "Straße Plan", so key matching treats the two
// spellings as equal; unknown pages and unknown key kinds answer null.
TEST_F(Links, ResolvesKeysThroughTitlesAliasesHandlesAndTags) {
    const struct {
        const char* key;
        json::value id;
    } cases[] = {
        {"page:strasse plan", "topic:plan"},
        {"page:old plan", "topic:plan"},
        {"page:monday", "item:monday"},
        {"person:ana", "person:ana"},
        {"tag:garden", "project:garden"},
        {"page:nothing", nullptr},
        {"mail:x", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ask("resolveKey", {{"key", c.key}}), c.id) << c.key;
    }
    EXPECT_EQ(ask("keysOf", {{"id", "topic:plan"}}),
              (json::array{"page:old plan", "page:strasse plan"}));
    // The references come out sorted and once each, although the body mentions @ana twice outside
    // code.
    EXPECT_EQ(ask("referencesOf", {{"id", "item:monday"}}),
              (json::array{"page:strasse plan", "person:ana", "tag:garden"}));
}

TEST_F(Links, BacklinksGroupSourcesWithSnippets) {
    const json::value result = ask("backlinks", {{"id", "person:ana"}});
    // The todo linked to Ana through its people shows in her todo section, not here; the
    // mention in code does not count.
    const json::value expected = json::parse(R"({
      "mentionedIn": [
        {"type": "notes", "items": [
          {"from": "item:monday", "date": "2026-03-02",
           "snippet": {"before": "met ", "match": "@Ana", "after": " at [[Strasse plan|the plan]] for #garden `@ana`", "more": 1}},
          {"from": "item:older", "date": "2026-02-01",
           "snippet": {"before": "see [[old PLAN]] and ", "match": "@ana", "after": "", "more": 0}}]},
        {"type": "wiki", "items": [
          {"from": "topic:plan", "date": "2026-01-01",
           "snippet": {"before": "Owned by ", "match": "@ana", "after": ".", "more": 0}}]},
        {"type": "todos", "items": [
          {"from": "item:ask", "date": "2026-01-01",
           "snippet": {"before": "Ask ", "match": "@ana", "after": " about #garden", "more": 0}}]}],
      "linkedFrom": [{"from": "topic:plan", "rel": "topic.sources"}],
      "total": 5})");
    EXPECT_EQ(result, expected) << json::serialize(result);
}

// The project's own todos and the notes in its bound folder show in the project's sections.
TEST_F(Links, BacklinksLeaveOutTheBoundFolderAndOwnTodos) {
    const json::value garden = ask("backlinks", {{"id", "project:garden"}});
    // Of the four sources mentioning #garden, item:bed lies in the bound folder and item:call
    // belongs to the project through its links, leaving item:monday and item:ask.
    EXPECT_EQ(garden.at("total"), 2);
    EXPECT_EQ(garden.at("mentionedIn").at(0).at("items").at(0).at("from"), "item:monday");
    EXPECT_EQ(garden.at("mentionedIn").at(1).at("items").at(0).at("from"), "item:ask");
    // A page link by alias, differing only in case, counts; the label is the match.
    const json::value plan = ask("backlinks", {{"id", "topic:plan"}});
    // Both notes reach the topic: item:monday through "Strasse plan" with a label, and item:older
    // through the alias "old plan" written in capitals.
    EXPECT_EQ(plan.at("total"), 2);
    EXPECT_EQ(plan.at("mentionedIn").at(0).at("items").at(0).at("snippet").at("match"), "the plan");
    EXPECT_EQ(plan.at("mentionedIn").at(0).at("items").at(1).at("snippet").at("match"), "old PLAN");
    // An id with no record answers a not-found error code rather than empty lists.
    EXPECT_EQ(ask("backlinks", {{"id", "person:nobody"}}).at("error").at("code"), "not-found");
}

TEST_F(Links, QuickAddReadsTheStore) {
    const json::value result =
        ask("parseQuick", {{"text", "Call Bor #garden fri"}, {"today", "2026-03-04"}});
    // With today a Wednesday, "fri" resolves to 2026-03-06; the tag and the day word are taken out
    // of the title, and the tag sets the context.
    EXPECT_EQ(result.at("title"), "Call Bor");
    EXPECT_EQ(result.at("context"), "project:garden");
    EXPECT_EQ(result.at("day"), "2026-03-06");
    // The suggestion covers "Bor" at bytes 5 to 8 of the text, end exclusive, and would insert the
    // person's handle.
    EXPECT_EQ(
        result.at("suggestion"),
        json::parse(
            R"({"id":"person:bor","label":"Link @Bor?","word":"Bor","start":5,"end":8,"insert":"@bor"})"));
    const json::value mention =
        ask("parseQuick", {{"text", "Lunch @ANA ana"}, {"today", "2026-03-04"}});
    // "@ANA" links Ana despite the capitals.
    EXPECT_EQ(mention.at("people"), json::array{"person:ana"});
    EXPECT_FALSE(mention.as_object().contains("suggestion")); // Ana is linked already
}

// Each state has its own index; texts that did not change are not scanned again, and texts that
// did are.
TEST(LinkIndex, FollowsEditsFromStateToState) {
    // Records and bodies are built straight into a state, without a session.
    const store::RecordPtr a =
        store::makeRecord(note("item:a", "A", "folder:notes-inbox", "2026-01-01T00:00:00"));
    const store::RecordPtr b =
        store::makeRecord(note("item:b", "B", "folder:notes-inbox", "2026-01-01T00:00:00"));
    const store::StatePtr first = store::buildState(
        {a, b}, {{"item:a", store::makeBody("@ana")}, {"item:b", store::makeBody("#tea")}}, 1);
    EXPECT_EQ(views::linkIndex(first).in.at("person:ana"), std::vector<std::string>{"item:a"});

    store::Change edit;
    edit.kind = store::Change::Kind::Body;
    edit.id = "item:a";
    edit.bodyAfter = store::makeBody("@bor");
    // applyChanges yields a new state while `first` keeps its own index, which is checked again at
    // the end.
    const store::StatePtr second = store::applyChanges(*first, {edit});
    const views::LinkIndex& index = views::linkIndex(second);
    EXPECT_FALSE(index.in.contains("person:ana"));
    EXPECT_EQ(index.in.at("person:bor"), std::vector<std::string>{"item:a"});
    // item:b's body did not change and is still indexed in the second state.
    EXPECT_EQ(index.in.at("tag:tea"), std::vector<std::string>{"item:b"});
    EXPECT_EQ(views::linkIndex(first).in.at("person:ana"), std::vector<std::string>{"item:a"});
}

TEST(Snippets, ShortenLongLines) {
    // The match sits after 70 b's and before 90 a's; the kept context is 58 characters before it
    // and 78 after it, each next to a space, with a three-byte marker where text was cut.
    const std::string before(70, 'b');
    const std::string after(90, 'a');
    const views::Snippet snippet =
        views::snippetFor("#" + before + " @ana " + after, {"person:ana"});
    EXPECT_EQ(snippet.before, "\xE2\x80\xA6" + std::string(58, 'b') + " ");
    EXPECT_EQ(snippet.after, " " + std::string(78, 'a') + "\xE2\x80\xA6");
    // Without a match, the first 80 characters form `before` and the match stays empty.
    const views::Snippet none = views::snippetFor(std::string(100, 'x'), {"person:ana"});
    EXPECT_EQ(none.before, std::string(80, 'x'));
    EXPECT_EQ(none.match, "");
}

} // namespace
} // namespace wenlo::testing
