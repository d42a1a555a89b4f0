/*
 * Exercises the text helpers directly, with no session: a plain-text preview, the heading outline
 * with its sections and chapters, task toggling, word and character counts, and search
 * highlighting. Each test feeds raw Markdown-like text and compares the returned strings or
 * structs, mostly in case tables.
 */
#include "text/note_reading.hpp"

#include <gtest/gtest.h>

namespace wenlo::text {
namespace {

TEST(PlainPreview, ReadsBlocksAsPlainText) {
    const char* note = "# Trip  **plan**\n\n- [ ] pack @ana\n  - passport\n> [!TIP] Early\n> go "
                       "[[Home|home]]\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n```\ncode\n```\n---\n"
                       "![[kelda-attachment:x]]";
    // Markup is dropped and blocks are joined by spaces: table cells become "a · b", the rule and
    // the attachment embed vanish, and the code text is kept.
    EXPECT_EQ(plainPreview(note), "Trip plan pack @ana passport Early go home a · b 1 · 2 code");
    // The limit cuts mid-word: 12 characters end at "pa".
    EXPECT_EQ(plainPreview(note, 12), "Trip plan pa");
    // One emoji takes two units, so a limit of 3 fits one; a second would need 4, and an emoji is
    // never split.
    EXPECT_EQ(plainPreview("😀😀😀", 3), "😀");
    // Only the first 4000 characters are read for a short limit.
    EXPECT_EQ(plainPreview(std::string(4000, ' ') + "far away", 400), "");
}

TEST(NoteOutline, ListsHeadingsSectionsAndChapters) {
    // A duplicate heading gets a numeric suffix ("h-one-2"), and a heading inside a quote is still
    // listed.
    const std::string text = "# One\nfirst words\n> ## Inner\n\n## Two\n- item\n\n# One";
    const std::vector<HeadingEntry> headings = noteHeadings(text);
    ASSERT_EQ(headings.size(), 4u);
    EXPECT_EQ(headings[1].id, "h-inner");
    EXPECT_EQ(headings[1].level, 2);
    EXPECT_EQ(headings[3].id, "h-one-2");

    const std::vector<Section> sections = noteSections(text);
    // Four headings give only three sections, so the quoted heading does not start one; its title
    // text lands in the first section's preview instead.
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].heading.title, "One");
    EXPECT_EQ(sections[0].preview, "first words Inner");
    EXPECT_EQ(sections[1].preview, "item");
    EXPECT_EQ(sections[2].preview, "");
    // Section previews are capped at 180 characters.
    EXPECT_EQ(noteSections("# A\n" + std::string(400, 'x'))[0].preview.size(), 180u);

    // The navigator needs 2 headings and 1200 characters, or 4 headings.
    EXPECT_EQ(noteChapters(text).size(), 3u);
    EXPECT_TRUE(noteChapters("# A\n# B\nshort").empty());
    EXPECT_EQ(noteChapters("# A\n# B\n" + std::string(1200, 'x')).size(), 2u);
    EXPECT_TRUE(noteChapters("# A\n" + std::string(1200, 'x')).empty());
}

// `line` is zero-based. "[X]" unchecks, and "\r\n" or a lone "\r" are kept as written. A line
// without a list task marker, a bare "- [ ]" without text, and an out-of-range line all come back
// unchanged.
TEST(ToggleTask, FlipsTheBoxOfThatLine) {
    const struct {
        const char* text;
        std::size_t line;
        const char* after;
    } cases[] = {
        {"a\n  * [X] done", 1, "a\n  * [ ] done"},
        {"- [ ] open\r\n- [x] done", 0, "- [x] open\r\n- [x] done"},
        {"x\r- [ ] cr line", 1, "x\r- [x] cr line"},
        {"- [x] done\r\n- [x] done", 1, "- [x] done\r\n- [ ] done"},
        {"plain [ ] line", 0, "plain [ ] line"},
        {"- [ ]", 0, "- [ ]"},
        {"- [ ] a", 5, "- [ ] a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toggleTask(c.text, c.line), c.after) << c.text;
    }
}

// Characters are code points. In the last case the attachment line is dropped and "a\nb 😀" leaves
// 5; an apostrophe or hyphen inside a word does not split it.
TEST(NoteCounts, CountWordsAndCodePointsWithoutAttachmentLines) {
    const struct {
        const char* text;
        std::size_t words;
        std::size_t characters;
    } cases[] = {
        {"", 0, 0},
        {"![[kelda-attachment:d1]]", 0, 0},
        {"Hello, wörld!", 2, 13},
        {"it’s don't re-do snake_case _x -- 3,5", 7, 37},
        {"a\n![[kelda-attachment:d1]]\nb 😀", 2, 5},
    };
    for (const auto& c : cases) {
        const NoteCounts counts = noteCounts(c.text);
        EXPECT_EQ(counts.words, c.words) << c.text;
        EXPECT_EQ(counts.characters, c.characters) << c.text;
    }
}

// Wraps each matching run in brackets so a whole run list compares as one string.
std::string showRuns(const std::vector<HighlightRun>& runs) {
    std::string out;
    for (const HighlightRun& run : runs) {
        out += run.match ? "[" + run.text + "]" : run.text;
    }
    return out;
}

// Matching folds case, diacritics and ß against ss. Terms that overlap or touch merge into one run
// ("bc" and "ca" cover "bcabc"). A blank query marks nothing.
TEST(Highlight, MarksEveryTermInTheOriginalText) {
    const struct {
        const char* text;
        const char* query;
        const char* marked;
    } cases[] = {
        {"Čaša in ČAŠA", "casa", "[Čaša] in [ČAŠA]"},
        {"Straße strasse", "STRASSE", "[Straße] [strasse]"},
        {"abcabc", "bc ca", "a[bcabc]"},
        {"ab cd", "ab cd", "[ab] [cd]"},
        {"text", "  ", "text"},
        {"", "x", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(showRuns(highlight(c.text, c.query)), c.marked) << c.text;
    }
}

} // namespace
} // namespace wenlo::text
