/*
 * Checks the reference scanner and token rewriter in the text module. The `show` helper flattens
 * each scan into "key@start-end" pairs so that one table of inputs covers links, mentions, tags,
 * invoice numbers and code spans. The helper also checks that each reference's `raw` text matches
 * its byte span. Further tests check the fields of a single scan, a large run of hostile text, and
 * renames that must leave code spans, e-mail addresses and other kinds untouched.
 */
#include "text/references.hpp"

#include <gtest/gtest.h>

namespace wenlo::text {
namespace {

// "key@start-end" for each reference.
std::string show(std::string_view text) {
    // Offsets are byte positions with an exclusive end, so `substr(start, end - start)` must give
    // back exactly the matched text.
    std::string out;
    for (const Reference& reference : scanReferences(text)) {
        if (!out.empty()) {
            out += ' ';
        }
        out += reference.key + "@" + std::to_string(reference.start) + "-" +
               std::to_string(reference.end);
        EXPECT_EQ(text.substr(reference.start, reference.end - reference.start), reference.raw);
    }
    return out;
}

// Offsets count UTF-8 bytes: in "[[Žabja Pot]]" the Ž takes two bytes, so the link spans 0-14, and
// in "čč@ana" the mention starts at byte 4.
TEST(ScanReferences, FindsTokensOutsideCode) {
    const struct {
        const char* text;
        const char* references;
    } cases[] = {
        {"[[Žabja Pot]] with @Ana-", "page:zabja pot@0-14 person:ana@20-25"},
        {"[[ Straße |the street]]", "page:strasse@0-24"},
        {"[[  ]] [[a|]] [[a\nb]]", ""},
        {"mail ana@example.com x.@y a&@b a/@c a-@d (@bor)", "person:bor@42-46"},
        {"#garden C#x #1 a/#b &#c x-#d ##e", "tag:garden@0-7"},
        {"12/26 7/2026 1234/26 12/263 1.12/26 12/26/1 12/2a 12/26b",
         "invoice:12/2026@0-5 invoice:7/2026@6-12"},
        {"`@ana` and ``#tag ` [[x]]`` but @bor", "person:bor@32-36"},
        {"`unclosed @ana", "person:ana@10-14"},
        {"before\n```js\n@ana #tag\n``\n~~~\n```\n@bor", "person:bor@34-38"},
        {"   ~~~~\n@ana\n~~~\n~~~~~\n#tag", "tag:tag@23-27"},
        {"    ```\n@ana", "person:ana@8-12"}, // four blanks: no fence
        {"čč@ana", "person:ana@4-8"},         // only ASCII letters count before a mention
        // An attachment line places a file or drawing; it mentions no page.
        {"![[kelda-attachment:a1]]\n[[Home]]", "page:home@25-33"},
    };
    // Streaming the input after a failure shows which row of the table broke.
    for (const auto& c : cases) {
        EXPECT_EQ(show(c.text), c.references) << c.text;
    }
}

TEST(ScanReferences, DescribesEachReference) {
    // The scan returns references in text order, so index 0 is the link, 1 the mention and 2 the
    // invoice.
    const std::vector<Reference> found = scanReferences("See [[Home|our place]], @Ana and 3/26.");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].kind, ReferenceKind::Wikilink);
    EXPECT_EQ(found[0].target, "Home");
    EXPECT_EQ(found[0].label, "our place");
    EXPECT_EQ(found[0].raw, "[[Home|our place]]");
    EXPECT_EQ(found[1].kind, ReferenceKind::Mention);
    EXPECT_EQ(found[1].target, "ana");
    EXPECT_EQ(found[1].label, std::nullopt);
    EXPECT_EQ(found[2].kind, ReferenceKind::Invoice);
    // A two-digit year is widened in `target` while `raw` keeps the typed "3/26".
    EXPECT_EQ(found[2].target, "3/2026");
    EXPECT_EQ(found[2].raw, "3/26");
}

// About a megabyte of unbalanced backticks, fences and half-open links must still finish scanning
// and yield references; a megabyte of backticks alone yields none.
TEST(ScanReferences, SurvivesHostileText) {
    std::string text;
    while (text.size() < (1 << 20)) {
        text += "`` [[a| @b- #c 1/2 ``` \xFF\n~~~~ [[";
    }
    EXPECT_FALSE(scanReferences(text).empty());
    EXPECT_TRUE(scanReferences(std::string(1 << 20, '`')).empty());
}

TEST(RewriteToken, RenamesMentionsAndTags) {
    // `@ana-` and `@Ana` match case-insensitively and lose their trailing dash, while `@anabel`,
    // the code span and the e-mail address stay as written.
    const std::string text = "@Ana, @ana- and @anabel; #ana `@ana` email ana@x.y";
    EXPECT_EQ(rewriteToken(text, "mention", "ANA", "ana-novak"),
              "@ana-novak, @ana-novak and @anabel; #ana `@ana` email ana@x.y");
    EXPECT_EQ(rewriteToken(text, "tag", "ana", "garden"),
              "@Ana, @ana- and @anabel; #garden `@ana` email ana@x.y");
    // A kind the rewriter does not handle returns the text unchanged.
    EXPECT_EQ(rewriteToken(text, "wikilink", "ana", "x"), text);
}

} // namespace
} // namespace wenlo::text
