/*
 * Checks how inline markdown text becomes a tree of nodes: emphasis, code, escapes, links whose
 * addresses are filtered, bare web addresses, page links with their keys, mentions, tags, invoice
 * numbers and attachments. It also checks the nesting depth limit, very large and broken input,
 * the plain-text reading of nodes, and which link addresses are allowed. The show helper draws a
 * node list as one compact string, so each case compares whole parse results at once.
 */
#include "text/inline_markdown.hpp"
#include "text/link_address.hpp"

#include <gtest/gtest.h>

namespace wenlo::text {
namespace {

// A compact picture of nodes: 'text', code'…', strong[…], link<href>[…] (link!<…> when external),
// [[target|label]]{key}, @handle, #tag, invoice{key}.
std::string show(const std::vector<InlineNode>& nodes) {
    std::string out;
    for (const InlineNode& node : nodes) {
        if (!out.empty()) {
            out += ' ';
        }
        // Wrapping kinds without their own case (strong, em, del) fall to the default branch,
        // which names the kind and recurses into its children.
        switch (node.kind) {
        case InlineKind::Text:
            out += "'" + node.value + "'";
            break;
        case InlineKind::Code:
            out += "code'" + node.value + "'";
            break;
        case InlineKind::Link:
            out += std::string(node.external ? "link!<" : "link<") + node.href + ">[" +
                   show(node.children) + "]";
            break;
        case InlineKind::Wikilink:
            // The label part is drawn only when the node has one; the key is always drawn.
            out +=
                "[[" + node.target + (node.label ? "|" + *node.label : "") + "]]{" + node.key + "}";
            break;
        case InlineKind::Mention:
            out += "@" + node.name;
            break;
        case InlineKind::Tag:
            out += "#" + node.name;
            break;
        case InlineKind::Invoice:
            out += "invoice{" + node.key + "}";
            break;
        case InlineKind::Attachment:
            out += "attachment{" + node.value + "}";
            break;
        default:
            out += std::string(inlineKindName(node.kind)) + "[" + show(node.children) + "]";
        }
    }
    return out;
}

// Underscores inside a word, spaced asterisks, a single tilde and unclosed markers all stay text.
// A backslash is dropped before punctuation but kept before a letter. Link titles are dropped. A
// link to a refused address keeps only its text, and an empty address leaves the whole form
// literal. Images become external links labelled with their alt text, or "image" when it is empty.
// A bare address loses a trailing period and needs a word boundary before it. Page keys are the
// lowercased target with diacritics folded. A letter right before a number, @ or # blocks the
// match.
TEST(ParseInline, ReadsTheDialect) {
    const struct {
        const char* text;
        const char* nodes;
    } cases[] = {
        {"plain words", "'plain words'"},
        {"**bold** and *em*", "strong['bold'] ' and ' em['em']"},
        {"__bold__ _em_ ~~gone~~", "strong['bold'] ' ' em['em'] ' ' del['gone']"},
        {"snake_case_name", "'snake_case_name'"},
        {"a * b * c", "'a * b * c'"},
        {"*a *b*", "em['a *b']"},
        {"~single~", "'~single~'"},
        {"**unclosed", "'**unclosed'"},
        {"_a_b", "'_a_b'"},
        {"`code *x*` and ``a ` b``", "code'code *x*' ' and ' code'a ` b'"},
        {"` spaced `", "code'spaced'"},
        {"`unclosed *em*", "'`unclosed ' em['em']"},
        {"\\*not em\\* \\@ana \\q", "'*not em* @ana \\q'"},
        {"see [docs](https://example.com/a \"Title\")",
         "'see ' link!<https://example.com/a>['docs']"},
        {"[**big** news](#/notes/x)", "link<#/notes/x>[strong['big'] ' news']"},
        {"[mail](mailto:a@b.c)", "link<mailto:a@b.c>['mail']"},
        {"[bad](javascript:void) end", "'bad end'"},
        {"[no address]() here", "'[no address]() here'"},
        {"![](https://example.com/cat.png) ![Cat](http://x.y/c.png)",
         "link!<https://example.com/cat.png>['image'] ' ' link!<http://x.y/c.png>['Cat']"},
        {"![diagram](file:///etc/passwd)", "'diagram'"},
        {"visit https://example.com/a?b=1. Then",
         "'visit ' link!<https://example.com/a?b=1>['https://example.com/a?b=1'] '. Then'"},
        {"(https://example.com)", "'(' link!<https://example.com>['https://example.com'] ')'"},
        {"xhttps://example.com", "'xhttps://example.com'"},
        {"https://", "'https://'"},
        {"[[Žabja pot|the path]] and [[ Home ]]",
         "[[Žabja pot|the path]]{page:zabja pot} ' and ' [[Home]]{page:home}"},
        {"[[  ]] [[a|]] [[a]b]]", "'[[  ]] [[a|]] [[a]b]]'"},
        {"ask @Ana- and (@bor) or ana@example.com, x.@y, @@z",
         "'ask ' @ana ' and (' @bor ') or ana@example.com, x.@y, @@z'"},
        {"#garden C#sharp #1 a/#b &#x #Trip-2026-", "#garden ' C#sharp #1 a/#b &#x ' #trip-2026"},
        {"bill 12/26, 7/2026 and 1234/26 12/263 1.12/26 12/26/1 12/2a",
         "'bill ' invoice{invoice:12/2026} ', ' invoice{invoice:7/2026} "
         "' and 1234/26 12/263 1.12/26 12/26/1 12/2a'"},
        {"č12/26 č@ana č#tag", "'č12/26 č@ana č#tag'"},
        // Link text skips escaped characters, so what the link form writes reads back whole.
        {"[a \\[1\\] \\\\ b](#/x)", "link<#/x>['a [1] \\ b']"},
        {"[a \\] b](#/x)", "link<#/x>['a ] b']"},
        {"[a ] b](#/x)", "'[a ] b](#/x)'"},
        // A file or drawing placed in the text is no page link.
        {"![[kelda-attachment:att-1]]", "attachment{att-1}"},
        {"see ![[kelda-attachment:a b]] [[kelda-attachment:x]]",
         "'see !' [[kelda-attachment:a b]]{page:kelda-attachment:a b} ' ' "
         "[[kelda-attachment:x]]{page:kelda-attachment:x}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(show(parseInline(c.text)), c.nodes) << c.text;
    }
}

// Four levels of emphasis nest, and a fifth stays literal. The second argument sets the starting
// depth: at 4 no emphasis forms, but a link still forms with its text left unparsed.
TEST(ParseInline, StopsNestingAtDepthFour) {
    EXPECT_EQ(show(parseInline("~~a **b *c __d _e_ f__ g* h** i~~")),
              "del['a ' strong['b ' em['c ' strong['d _e_ f'] ' g'] ' h'] ' i']");
    EXPECT_EQ(show(parseInline("*x*", 4)), "'*x*'");
    EXPECT_EQ(show(parseInline("[*x*](#/a)", 4)), "link<#/a>['*x*']");
}

// A megabyte of one opener, or of mixed half-open forms, still parses. Invalid bytes are treated
// as characters, so the stars still pair into em and the page-link target keeps the bytes
// unchanged.
TEST(ParseInline, SurvivesHostileText) {
    const std::string stars(1 << 20, '*');
    EXPECT_LE(plainText(parseInline(stars)).size(), stars.size());
    const std::string openers(1 << 20, '[');
    EXPECT_EQ(show(parseInline(openers)), "'" + openers + "'");
    std::string mixed;
    while (mixed.size() < (1 << 20)) {
        mixed += "*a _b ``c [d](e ![f]( [[g| @h #i 1/2 https://j ~~k \\";
    }
    EXPECT_EQ(plainText(parseInline(mixed)).empty(), false);
    // Broken UTF-8 reads like any other characters (its page key is the platform's business).
    const std::vector<InlineNode> broken = parseInline("\xFF*\xC3*\xE2\x82 [[\xF0\x9F]]");
    ASSERT_EQ(broken.size(), 4u);
    EXPECT_EQ(broken[1].kind, InlineKind::Em);
    EXPECT_EQ(broken[3].target, "\xF0\x9F");
}

// Markers are dropped. A page link reads as its label, or as its target when it has none. Mentions
// and tags keep @ and #, an invoice keeps its written form, and a Break node becomes a space.
TEST(PlainText, ReadsNodesAsWords) {
    std::vector<InlineNode> nodes = parseInline(
        "**Call** [[Ana Novak|Ana]] @bor about #garden 12/26 `x` [[Home]] [site](https://a.b)");
    InlineNode lineBreak;
    lineBreak.kind = InlineKind::Break;
    nodes.push_back(lineBreak);
    EXPECT_EQ(plainText(nodes), "Call Ana @bor about #garden 12/26 x Home site ");
}

// Addresses are trimmed. App addresses must begin with "#/". Web schemes match without case and
// count as external, while mailto counts as internal. Every other scheme, a protocol-relative
// address, a bare fragment and an empty string give nullopt.
TEST(LinkAddress, AllowsOnlyAppAndWebAddresses) {
    EXPECT_EQ(linkAddress(" #/todos/today ")->href, "#/todos/today");
    EXPECT_FALSE(linkAddress("#/todos")->external);
    EXPECT_TRUE(linkAddress("HTTPS://example.com")->external);
    EXPECT_TRUE(linkAddress("http://example.com")->external);
    EXPECT_FALSE(linkAddress("MailTo:a@b.c")->external);
    for (const char* refused : {"javascript:alert(1)", "data:text/html,x", "file:///etc", "//x.y",
                                "#top", "", "ftp://x"}) {
        EXPECT_EQ(linkAddress(refused), std::nullopt) << refused;
    }
}

} // namespace
} // namespace wenlo::text
