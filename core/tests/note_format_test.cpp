/*
 * Tests formatText, which applies a named command to a text and selection, and linkMarkdown, which
 * builds a link that the inline parser reads back. The cases write the selection inline with
 * braces: apply strips them to get offsets, and marked puts them back around the returned
 * selection.
 */
#include "text/note_format.hpp"

#include "text/inline_markdown.hpp"

#include <gtest/gtest.h>

namespace wenlo::text {
namespace {

// The text with the selection marked by "{" and "}" (a caret alone as "{}").
std::string marked(const FormatResult& result) {
    std::string out = result.text;
    // "}" goes in first so the inserted brace does not shift the from offset, which is no larger
    // than to.
    out.insert(result.to, "}");
    out.insert(result.from, "{");
    return out;
}

// Applies a command to a text whose selection is marked by "{" and "}".
std::string apply(std::string text, std::string_view command) {
    const std::size_t from = text.find('{');
    text.erase(from, 1);
    // '}' is searched only after '{' is erased, so "a {word} b" gives from 2 and to 6 in the
    // braceless text.
    const std::size_t to = text.find('}');
    text.erase(to, 1);
    return marked(formatText(text, from, to, command));
}

// Toggles remove markers whether the selection covers them or sits inside them. Inline code uses a
// longer backtick run when the content holds backticks, with spaces if it starts with one. Line
// commands renumber past blank lines and replace an existing heading or box.
TEST(FormatText, AppliesEveryCommand) {
    const struct {
        const char* text;
        const char* command;
        const char* after;
    } cases[] = {
        // Wrapping toggles.
        {"a {word} b", "bold", "a **{word}** b"},
        {"a {**word**} b", "bold", "a {word} b"},
        {"a **{word}** b", "bold", "a {word} b"},
        {"a {word} b", "italic", "a *{word}* b"},
        {"{~~gone~~}", "strike", "{gone}"},
        {"{}", "bold", "**{}**"},
        {"{a `b` c}", "inline-code", "``{a `b` c}``"},
        {"{`tick}", "inline-code", "`` {`tick} ``"},
        {"{}", "inline-code", "`{}`"},
        // Line commands.
        {"{- one\ntwo\n1. three}", "bullet", "{- one\n- two\n- three}"},
        {"{- one\n- two\n- three}", "bullet", "{one\ntwo\nthree}"},
        {"{a\n\n## b}", "numbered", "{1. a\n\n2. b}"},
        {"x\n{a}\ny", "checklist", "x\n{- [ ] a}\ny"},
        {"{- [ ] a\n- [x] b}", "checklist", "{a\nb}"},
        {"{- [ ] a}", "bullet", "{- a}"},
        {"{> a\n>b}", "quote", "{a\nb}"},
        {"  {text}", "h2", "{  ## text}"},
        {"{## text}", "h2", "{text}"},
        {"{## text}", "h3", "{### text}"},
        {"{# a\n  ### b\nc}", "text", "{a\n  b\nc}"},
        {"one\n{two\n}three", "h1", "one\n{# two}\nthree"},
        // Blocks.
        {"a\n{b ``` c}", "code-block", "a\n{````\nb ``` c\n````}"},
        {"{a}", "code-block", "{```\na\n```}"},
        {"{a}\nb", "divider", "a\n\n---{}\nb"},
        {"{a | b\nc}", "table", "{| Column 1 | Column 2 |\n| --- | --- |\n| a \\| b c |  |}"},
        // Clearing.
        {"{```js\nlet a\n```}", "clear", "{let a}"},
        {"{## **Big** [[Home|home]] @ana\n> - [x] [site](https://a.b) `x`}", "clear",
         "{Big home @ana\n- [x] site x}"},
        {"{![[kelda-attachment:d1]]\n*a*}", "clear", "{![[kelda-attachment:d1]]\na}"},
        // The link command leaves the text to the link form.
        {"a {b}", "link", "a {b}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(apply(c.text, c.command), c.after) << c.command << ": " << c.text;
    }
}

TEST(FormatText, KnowsItsCommands) {
    // h6 is accepted while h7 is not, and names are matched case-sensitively.
    for (const char* command : {"bold", "h6", "inline-code", "code-block", "clear", "link"}) {
        EXPECT_TRUE(isFormatCommand(command)) << command;
    }
    for (const char* command : {"", "h7", "Bold", "underline"}) {
        EXPECT_FALSE(isFormatCommand(command)) << command;
    }
}

TEST(LinkMarkdown, WritesLinksThatReadBack) {
    const struct {
        const char* text;
        const char* address;
        const char* markdown;
    } cases[] = {
        {"docs", " https://example.com/a b ", "[docs](https://example.com/a%20b)"},
        {"a [1] \\ b", "#/notes/x", "[a \\[1\\] \\\\ b](#/notes/x)"},
        {"two\nlines\r\nhere", "MAILTO:a@b.c", "[two lines here](MAILTO:a@b.c)"},
        {"", "http://x.y/(1)<2>", "[http://x.y/(1)<2>](http://x.y/%281%29%3C2%3E)"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> markdown = linkMarkdown(c.text, c.address);
        ASSERT_TRUE(markdown) << c.text;
        EXPECT_EQ(*markdown, c.markdown);
        // The app reads what it writes: one link whose words are the text.
        const std::vector<InlineNode> nodes = parseInline(*markdown);
        ASSERT_EQ(nodes.size(), 1u) << *markdown;
        EXPECT_EQ(nodes[0].kind, InlineKind::Link) << *markdown;
    }
    // Reading the link back undoes the text escapes, giving the original words.
    EXPECT_EQ(plainText(parseInline(*linkMarkdown("a [1] \\ b", "#/x"))), "a [1] \\ b");
    // Refused addresses include a javascript scheme, an address with no scheme, an empty one, a
    // bare "#top" and one with a line break, while "#/notes/x" above is accepted.
    for (const char* refused : {"javascript:alert(1)", "example.com", "", "#top", "https://a\nb"}) {
        EXPECT_EQ(linkMarkdown("x", refused), std::nullopt) << refused;
    }
}

} // namespace
} // namespace wenlo::text
