/*
 * Tests the note-reading and note-editing methods end to end: each call goes through `callCore` on
 * a session opened from fixture records, and the JSON answer is compared whole or field by field.
 * `NoteMethods::SetUp` builds a fresh session for each test with people, a project, a place, a
 * topic and notes, so links, mentions, tags and suggestions have real targets. A refused call
 * answers with an object whose `error` member carries a `code`, a `field` or a `message`. The last
 * test needs no session: it looks each method up in the method table and checks that its argument
 * description is a JSON object.
 */
#include "api/method_table.hpp"
#include "session_helpers.hpp"
#include "tree_fixtures.hpp"

#include <gtest/gtest.h>

namespace wenlo::testing {
namespace {

// The notes folder is written into `body` after the caller's keys, so it overrides any `folder`
// given there, while other keys such as `date` are kept.
json::object note(const std::string& id, const std::string& title, json::object body = {}) {
    body["folder"] = "folder:notes-inbox";
    return makeRecord(id, "item", title, {{"body", body}});
}

// The `tag` field is what a `#garden` tag in note text resolves against.
json::object project(const std::string& id, const std::string& title, const std::string& tag) {
    return makeRecord(id, "project", title,
                      {{"folder", "folder:wiki-projects"},
                       {"tag", tag},
                       {"status", "Active"},
                       {"color", "green"}});
}

// People, a project, a place, a topic and notes to link to.
class NoteMethods : public ::testing::Test {
protected:
    // Every record that a later test resolves, suggests or leaves out is created here; the topic's
    // alias and the archived person exist only to be matched or skipped.
    void SetUp() override {
        json::object topic =
            makeRecord("topic:plan", "topic", "Straße Plan",
                       {{"folder", "folder:wiki-topics"}, {"sources", json::array{}}});
        // With this alias, `[[Old PLAN]]` resolves to the topic even though no title matches.
        topic["aliases"] = json::array{"Old plan"};
        json::object archived = makePerson("person:anja", "Anja Old");
        // Anja Old matches the suggestion query "an" yet is missing from the expected suggestions,
        // so this archived marker is what keeps her out.
        archived["archived"] = "2026-10-19T09:00:00";
        session = openWith(json::array{
            makePerson("person:ana", "Ana Novak"),
            makePerson("person:andrej", "Andrej Ban"),
            makePerson("person:jan", "Jan Anko"),
            makePerson("person:hana", "Hana"),
            archived,
            project("project:garden", "Garden", "garden"),
            place("place:lake", "Lake"),
            topic,
            note("item:monday", "Monday"),
            note("item:draft", "Draft [v2]"),
            note("item:daily", "2026-10-19", {{"date", "2026-10-19"}}),
        });
    }

    // Passes `args` unchanged as the method's argument object, so a test sees exactly the answer
    // an external caller would get.
    json::value ask(const std::string& method, const json::object& args) {
        return callCore(session, method, args);
    }

    // gtest builds a new fixture for each test, so a change made in one test never reaches
    // another.
    api::Session session;
};

// Each link kind resolves differently. "strasse plan" finds "Straße Plan" (ß compared as ss) and
// the text after "|" becomes the ref text. An alias match shows the real title. `@ana` shows
// "@Ana". `#garden` and `#lake` find a project tag and a place. Unknown targets become `broken`
// entries that offer to create a capitalised title. "@žan-x" stays plain text. "3/26" becomes
// invoice 3 of 2026. A newline becomes `br`, and the attachment embed keeps only its id.
TEST_F(NoteMethods, InlineViewResolvesLinksOrOffersToCreate) {
    const json::value nodes =
        ask("inlineView", {{"text", "[[strasse plan|the plan]] [[Old PLAN]] @ana #garden #lake "
                                    "[[Nowhere]] @žan-x #trip 3/26\n![[kelda-attachment:d1]]"}});
    const json::value expected = json::parse(R"([
{"t":"wikilink","target":"strasse plan","label":"the plan","key":"page:strasse plan",
 "ref":{"id":"topic:plan","href":"#/wiki/plan","text":"the plan"}},
{"t":"text","v":" "},
{"t":"wikilink","target":"Old PLAN","key":"page:old plan",
 "ref":{"id":"topic:plan","href":"#/wiki/plan","text":"Straße Plan"}},
{"t":"text","v":" "},
{"t":"mention","handle":"ana","key":"person:ana",
 "ref":{"id":"person:ana","href":"#/people/ana","text":"@Ana"}},
{"t":"text","v":" "},
{"t":"tag","tag":"garden","key":"tag:garden",
 "ref":{"id":"project:garden","href":"#/projects/garden","text":"Garden"}},
{"t":"text","v":" "},
{"t":"tag","tag":"lake","key":"tag:lake",
 "ref":{"id":"place:lake","href":"#/places/lake","text":"Lake"}},
{"t":"text","v":" "},
{"t":"wikilink","target":"Nowhere","key":"page:nowhere",
 "broken":{"href":"#/notes","text":"Nowhere",
   "create":[{"label":"Create note 'Nowhere'","type":"note","title":"Nowhere"}]}},
{"t":"text","v":" @žan-x "},
{"t":"tag","tag":"trip","key":"tag:trip",
 "broken":{"href":"#/wiki","text":"#trip",
   "create":[{"label":"Create project 'Trip'","type":"project","title":"Trip"},
             {"label":"Create place 'Trip'","type":"place","title":"Trip"}]}},
{"t":"text","v":" "},
{"t":"invoice","no":3,"year":2026,"raw":"3/26","key":"invoice:3/2026"},
{"t":"br"},
{"t":"attachment","id":"d1"}
])");
    // Prints the whole answer on failure, since a node-by-node diff of large JSON is hard to read.
    EXPECT_EQ(nodes, expected) << json::serialize(nodes);
    // A handle such as "(@čuk-" yields no mention node; the whole input comes back as one text
    // node.
    const json::value person = ask("inlineView", {{"text", "(@čuk-"}});
    EXPECT_EQ(person, json::parse(R"([{"t":"text","v":"(@čuk-"}])"));
    // "@zala-" is a mention: the trailing hyphen is left off the handle, and the broken entry
    // offers to create person "Zala".
    const json::value broken = ask("inlineView", {{"text", "@zala-"}});
    EXPECT_EQ(broken.at(0).at("broken"), json::parse(R"({"href":"#/people","text":"@zala",
        "create":[{"label":"Create person 'Zala'","type":"person","title":"Zala"}]})"));
}

TEST_F(NoteMethods, BlocksCarryInlineContentAndLines) {
    const char* text = "# Plan\n\n- [x] met @ana  \n  - [[Monday]]\n\n> [!note] Hi\n> body";
    const json::value plain = ask("note.blocks", {{"text", text}});
    const json::value expected = json::parse(R"([
{"t":"heading","level":1,"id":"h-plan","c":[{"t":"text","v":"Plan"}]},
{"t":"list","ordered":false,"start":1,"items":[
  {"checked":true,"c":[{"t":"text","v":"met "},{"t":"mention","handle":"ana","key":"person:ana"}],
   "children":[{"t":"list","ordered":false,"start":1,"items":[
     {"checked":null,"c":[{"t":"wikilink","target":"Monday","key":"page:monday"}],
      "children":[],"line":3}]}],
   "line":2}]},
{"t":"callout","kind":"NOTE","title":[{"t":"text","v":"Hi"}],"blocks":[
  {"t":"p","c":[{"t":"text","v":"body"}]}]}
])");
    EXPECT_EQ(plain, expected) << json::serialize(plain);
    // `resolve` adds `ref` objects to the same tree; item 0's second inline node is the @ana
    // mention.
    const json::value resolved = ask("note.blocks", {{"text", text}, {"resolve", true}});
    EXPECT_EQ(resolved.at(1).at("items").at(0).at("c").at(1).at("ref").at("text"), "@Ana");
    // Two trailing spaces before a newline make a `br` inside the paragraph; "---" becomes `hr`;
    // the fence's info string becomes `lang`.
    EXPECT_EQ(ask("note.blocks", {{"text", "a  \nb\n\n---\n```sh\nx\n```"}}), json::parse(R"([
{"t":"p","c":[{"t":"text","v":"a"},{"t":"br"},{"t":"text","v":"b"}]},
{"t":"hr"},
{"t":"code","lang":"sh","v":"x"}])"));
    // ":-:" aligns center and a plain "-" gives null; the one-cell row is padded with an empty
    // cell to match the two-column head.
    EXPECT_EQ(ask("note.blocks", {{"text", "|a|b|\n|:-:|-|\n|1|"}}), json::parse(R"([
{"t":"table","align":["center",null],"head":[[{"t":"text","v":"a"}],[{"t":"text","v":"b"}]],
 "rows":[[[{"t":"text","v":"1"}],[]]]}])"));
}

// `limit` 3 cuts the flattened "A b c" to "A b". Chapters stay empty because two short headings
// are not enough. `line` 1 is zero-based. The emoji counts as one character but no word: 3+1+5+1+1
// = 11. "casa" matches "Čaša" without diacritics.
TEST_F(NoteMethods, ReadingHelpersAnswerThroughTheEntryPoint) {
    EXPECT_EQ(ask("note.preview", {{"text", "# A\n\n**b** c"}, {"limit", 3}}), "A b");
    EXPECT_EQ(
        ask("note.headings", {{"text", "# A\n## B"}}),
        json::parse(R"([{"id":"h-a","level":1,"title":"A"},{"id":"h-b","level":2,"title":"B"}])"));
    EXPECT_EQ(ask("note.sections", {{"text", "# A\nx"}}),
              json::parse(R"([{"id":"h-a","level":1,"title":"A","preview":"x"}])"));
    EXPECT_EQ(ask("note.chapters", {{"text", "# A\nx"}}), json::array{});
    EXPECT_EQ(ask("note.toggleTask", {{"text", "a\n- [ ] b"}, {"line", 1}}), "a\n- [x] b");
    EXPECT_EQ(ask("note.counts", {{"text", "two words 😀"}}),
              json::parse(R"({"words":2,"characters":11})"));
    EXPECT_EQ(ask("note.highlight", {{"text", "Čaša!"}, {"query", "casa"}}),
              json::parse(R"([{"text":"Čaša","match":true},{"text":"!","match":false}])"));
}

// `titled` holds when the first heading repeats the record's title, ignoring case and surrounding
// whitespace or blank lines. For a daily note the long date form also counts, and "Strasse"
// matches "Straße". `empty` holds when nothing follows the title heading, or when the text is
// blank. The person record whose heading is its own name answers false for both.
TEST_F(NoteMethods, TitledTextsFollowTheTitleOrTheDate) {
    const struct {
        const char* id;
        const char* text;
        bool titled;
        bool empty;
    } cases[] = {
        {"item:monday", "\n# monday \n\n  \n", true, true},
        {"item:monday", "# MONDAY\nwords", true, false},
        {"item:monday", "# Tuesday", false, false},
        {"item:monday", "  \n", false, true},
        {"item:daily", "# Monday, 19 October 2026\n", true, true},
        {"topic:plan", "# Strasse plan", true, true},
        {"person:ana", "# Ana Novak", false, false},
    };
    // The id and text go into the failure message, since seven cases share one assertion.
    for (const auto& c : cases) {
        const json::value answer = ask("note.titled", {{"id", c.id}, {"text", c.text}});
        EXPECT_EQ(answer, (json::object{{"titled", c.titled}, {"empty", c.empty}}))
            << c.id << ": " << c.text;
    }
    // An unknown id gives the `not-found` error code instead of a titled answer.
    EXPECT_EQ(ask("note.titled", {{"id", "item:gone"}, {"text", ""}}).at("error").at("code"),
              "not-found");
}

// Offsets are UTF-16 units. After wrapping, the selection 3..7 moves by the two inserted asterisks
// to 5..9. An unknown command is blamed on `command`. An offset of 1 falls between the emoji's two
// units and is blamed on `from`.
TEST_F(NoteMethods, FormatAndLinkCountUtf16Units) {
    // "😀" is two units: the selection "bold" starts at 3.
    EXPECT_EQ(ask("note.format", {{"text", "😀 bold"}, {"from", 3}, {"to", 7}, {"command", "bold"}}),
              json::parse(R"({"text":"😀 **bold**","from":5,"to":9})"));
    EXPECT_EQ(ask("note.format", {{"text", "x"}, {"from", 0}, {"to", 1}, {"command", "h7"}})
                  .at("error")
                  .at("field"),
              "command");
    EXPECT_EQ(ask("note.format", {{"text", "😀"}, {"from", 1}, {"to", 2}, {"command", "bold"}})
                  .at("error")
                  .at("field"),
              "from");
    // A "]" in the link text is escaped with a backslash so the link text is not closed early.
    EXPECT_EQ(ask("note.link", {{"text", "a]b"}, {"address", "https://x.y"}}),
              "[a\\]b](https://x.y)");
    // Empty link text falls back to the address itself.
    EXPECT_EQ(ask("note.link", {{"text", ""}, {"address", "#/notes"}}), "[#/notes](#/notes)");
    // Only the listed schemes and local "#/" addresses are accepted; anything else answers with
    // the `invalid` code and the message quoted here.
    EXPECT_EQ(ask("note.link", {{"text", "a"}, {"address", "javascript:alert(1)"}}),
              json::parse(R"({"error":{"code":"invalid",
                  "message":"Use an https://, http://, mailto: or local #/ address.",
                  "field":"address"}})"));
}

// The labels of suggestions, "!" before a create entry.
std::vector<std::string> labels(const json::value& answer) {
    // Page create entries carry `insert` and no `create` member, so the label prefix "Create" is
    // needed to flag them too.
    std::vector<std::string> out;
    for (const json::value& item : answer.at("items").as_array()) {
        const bool create = item.as_object().contains("create") ||
                            std::string_view(item.at("label").as_string()).starts_with("Create");
        out.push_back((create ? "!" : "") + std::string(item.at("label").as_string()));
    }
    return out;
}

// Text "😀 met @an" puts the caret at 10 in UTF-16 units (2+1+3+1+1+2), and the "@" sits at 7, so
// the replaced range is 7..10. The expected order puts first names starting with the query first,
// then a later word starting with it (Jan Anko), then a match inside a word (Hana). The create
// entry capitalises the query.
TEST_F(NoteMethods, SuggestsPeopleTagsAndPages) {
    const json::value people = ask("note.suggest", {{"text", "😀 met @an"}, {"caret", 10}});
    EXPECT_EQ(people.at("kind"), "@");
    EXPECT_EQ(people.at("query"), "an");
    EXPECT_EQ(people.at("from"), 7);
    EXPECT_EQ(people.at("to"), 10);
    EXPECT_EQ(labels(people), (std::vector<std::string>{"Ana Novak", "Andrej Ban", "Jan Anko",
                                                        "Hana", "!Create person 'An'"}));
    EXPECT_EQ(people.at("items").at(0),
              json::parse(R"({"label":"Ana Novak","meta":"Person","insert":"@ana"})"));
    EXPECT_EQ(people.at("items").at(4), json::parse(R"({"label":"Create person 'An'","meta":"",
                              "create":{"type":"person","title":"An"}})"));

    // A trigger right after "(" still opens suggestions, and a tag offers to create both a project
    // and a place.
    EXPECT_EQ(labels(ask("note.suggest", {{"text", "(#ga"}, {"caret", 4}})),
              (std::vector<std::string>{"Garden", "!Create project 'Ga'", "!Create place 'Ga'"}));
    // An empty query offers every candidate and nothing to create.
    EXPECT_EQ(labels(ask("note.suggest", {{"text", "#"}, {"caret", 1}})),
              (std::vector<std::string>{"Garden", "Lake"}));

    // "[[" offers every page by title; a "]]" after the caret is replaced too.
    const json::value pages = ask("note.suggest", {{"text", "see [[mon]]"}, {"caret", 9}});
    // `from` 4 is the "[[" in "see [[mon]]"; `to` 11 is the end of the text, so the closing "]]"
    // is replaced too.
    EXPECT_EQ(pages.at("kind"), "[[");
    EXPECT_EQ(pages.at("from"), 4);
    EXPECT_EQ(pages.at("to"), 11);
    // A page create entry keeps the query as typed ("mon") and inserts the link itself instead of
    // a `create` object.
    EXPECT_EQ(labels(pages), (std::vector<std::string>{"Monday", "!Create note 'mon'"}));
    EXPECT_EQ(pages.at("items").at(0),
              json::parse(R"({"label":"Monday","meta":"Note","insert":"[[Monday]]"})"));
    EXPECT_EQ(pages.at("items").at(1),
              json::parse(R"({"label":"Create note 'mon'","meta":"","insert":"[[mon]]"})"));
    // Titles that can't be written inside a page link are left out.
    EXPECT_EQ(labels(ask("note.suggest", {{"text", "[[dra"}, {"caret", 5}})),
              (std::vector<std::string>{"!Create note 'dra'"}));
    // At most seven entries; a blank query creates nothing.
    const std::vector<std::string> all =
        labels(ask("note.suggest", {{"text", "[[  "}, {"caret", 4}}));
    // The eligible titles sorted are 2026-10-19, Ana Novak, Andrej Ban, Garden, Hana, Jan Anko,
    // Lake, Monday and Straße Plan; the cut at seven drops the last two, and the archived person
    // and the bracketed draft never take part.
    EXPECT_EQ(all, (std::vector<std::string>{"2026-10-19", "Ana Novak", "Andrej Ban", "Garden",
                                             "Hana", "Jan Anko", "Lake"}));

    // Null answers: an "@" inside a word such as an e-mail address, a caret after a closed link, a
    // link broken by a newline, text without a trigger, and a 41-character handle query.
    for (const auto& [text, caret] :
         std::vector<std::pair<std::string, int>>{{"mail@an", 7},
                                                  {"[[a]] x", 7},
                                                  {"[[a\nb", 5},
                                                  {"plain", 5},
                                                  {"@" + std::string(41, 'a'), 42}}) {
        // Null, not an empty list, means no suggestion popup at all.
        EXPECT_TRUE(ask("note.suggest", {{"text", text}, {"caret", caret}}).is_null()) << text;
    }
}

// Plain `TEST`: this reads only the method table, without opening a session.
TEST(NoteMethodList, HelpNamesEveryMethodWithItsArguments) {
    for (const char* name :
         {"note.blocks", "note.preview", "note.headings", "note.sections", "note.chapters",
          "note.toggleTask", "note.counts", "note.highlight", "note.titled", "note.format",
          "note.link", "note.suggest", "inlineView"}) {
        // `find` returns null for a name the table does not know, and the `ASSERT` stops before
        // that null is dereferenced.
        const api::Method* method = api::methodTable().find(name);
        ASSERT_NE(method, nullptr) << name;
        EXPECT_EQ(method->arguments.front(), '{') << name;
    }
}

} // namespace
} // namespace wenlo::testing
