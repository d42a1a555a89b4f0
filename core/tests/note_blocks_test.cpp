/*
 * Tests readBlocks, which turns note text into a tree of blocks, by printing the tree in a compact
 * notation and comparing strings. show and showItem call each other to print nested lists, quotes
 * and callouts. Further tests check item line numbers inside quotes, the nesting cap, cutting at
 * readLimit, inputs that must not throw, and taskBoxOf.
 */
#include "text/note_blocks.hpp"

#include <gtest/gtest.h>

namespace wenlo::text {
namespace {

// Declared ahead because showItem prints an item's children through show, while show prints list
// items through showItem.
std::string show(const std::vector<Block>& blocks);

// A compact picture of a list item: <line>:[x]'text'{children}, "[ ]" for an open task.
std::string showItem(const ListItem& item) {
    // The item's line counts from zero over the whole note text.
    std::string out = std::to_string(item.line) + ":";
    // checked is empty for a plain item, so no box is printed. Otherwise it tells a done task from
    // an open one.
    if (item.checked) {
        out += *item.checked ? "[x]" : "[ ]";
    }
    out += "'" + item.text + "'";
    if (!item.children.empty()) {
        out += "{" + show(item.children) + "}";
    }
    return out;
}

std::string showCells(const std::vector<std::string>& cells) {
    std::string out;
    for (const std::string& cell : cells) {
        // The first cell opens with a quote and later ones add a bar first, so {"a","b"} prints as
        // 'a'|'b'.
        out += (out.empty() ? "'" : "|'") + cell + "'";
    }
    return out;
}

// h2#id'text', p'text', hr, code(lang)'v', quote{…}, callout(KIND)'title'{…},
// list(-|1.,start)[item; item], table(align,…)[head; row; …], att(id).
std::string show(const std::vector<Block>& blocks) {
    std::string out;
    for (const Block& block : blocks) {
        // Blocks at one level are separated by a single space.
        out += out.empty() ? "" : " ";
        switch (block.kind) {
        case BlockKind::Heading:
            out += "h" + std::to_string(block.level) + "#" + block.id + "'" + block.text + "'";
            break;
        case BlockKind::Paragraph:
            out += "p'" + block.text + "'";
            break;
        case BlockKind::Divider:
            out += "hr";
            break;
        case BlockKind::Code:
            out += "code(" + block.lang + ")'" + block.text + "'";
            break;
        case BlockKind::Quote:
            out += "quote{" + show(block.children) + "}";
            break;
        case BlockKind::Callout:
            // A callout keeps its kind in lang and its title in text.
            out += "callout(" + block.lang + ")'" + block.text + "'{" + show(block.children) + "}";
            break;
        case BlockKind::List: {
            out += std::string("list(") + (block.ordered ? "1." : "-") + "," +
                   std::to_string(block.start) + ")[";
            for (std::size_t i = 0; i < block.items.size(); ++i) {
                out += (i > 0 ? "; " : "") + showItem(block.items[i]);
            }
            out += "]";
            break;
        }
        case BlockKind::Table: {
            out += "table(";
            for (std::size_t i = 0; i < block.align.size(); ++i) {
                // Columns without an alignment print as "-".
                out += (i > 0 ? "," : "") + block.align[i].value_or("-");
            }
            out += ")[" + showCells(block.head);
            for (const std::vector<std::string>& row : block.rows) {
                out += "; " + showCells(row);
            }
            out += "]";
            break;
        }
        case BlockKind::Attachment:
            out += "att(" + block.id + ")";
            break;
        }
    }
    return out;
}

// The cases show that single line breaks join with a space, while two trailing spaces keep the
// break. Repeated heading ids get -2 and -3, and an empty heading gets "h-section". Fences need a
// closing run at least as long as the opening one, and a number of ten digits is not a list
// marker.
TEST(ReadBlocks, ReadsTheBlockGrammar) {
    const struct {
        const char* text;
        const char* blocks;
    } cases[] = {
        {"", ""},
        {" \t\r\n\n", ""},
        {"one\ntwo  \nthree\n\nnext", "p'one two\nthree' p'next'"},
        {"a\r\nb\rc", "p'a b c'"},
        // Headings: closing runs, ids and their repeats.
        {"## Plans ##\n# Plans\n### Plans #\n#hashtag", "h2#h-plans'Plans' h1#h-plans-2'Plans' "
                                                        "h3#h-plans-3'Plans' p'#hashtag'"},
        {"# Čaša & **žlica** #x\n#  \n####### seven",
         "h1#h-casa-zlica-x'Čaša & **žlica** #x' h1#h-section'' p'####### seven'"},
        {"    # indented four", "p'# indented four'"},
        {"para\n---\n| x |\nnext", "p'para --- | x | next'"},
        // Dividers and fences.
        {"- - -\n***\n__ _\n--", "hr hr hr p'--'"},
        {"```js\nlet a;\n\n```\nafter", "code(js)'let a;\n' p'after'"},
        {"````\n```\n````", "code()'```'"},
        {"~~~\nopen to the end\n", "code()'open to the end\n'"},
        {"``` two words\nx", "p'``` two words x'"},
        // Quotes and callouts.
        {"> a\n>b\n> > c", "quote{p'a b' quote{p'c'}}"},
        {"> [!warning]- Mind the gap\n> second line",
         "callout(WARNING)'Mind the gap'{p'second line'}"},
        {"> [!x1] no\n> text", "quote{p'[!x1] no text'}"},
        // Tables.
        {"| Name | Sum |\n|:--|--:|\n| a \\| b | 1 |\n| only |\n\nafter",
         "table(left,right)['Name'|'Sum'; 'a | b'|'1'; 'only'|''] p'after'"},
        {"a | b\n:-: | ---\nc | d | e", "table(center,-)['a'|'b'; 'c'|'d']"},
        {"a | b\n| x |", "p'a | b | x |'"},
        // Lists: numbering, tasks, continuation, children and their lines.
        {"3. three\n4) four", "list(1.,3)[0:'three'; 1:'four']"},
        {"- [ ] open\n* [X] done\n+ [x]no box",
         "list(-,1)[0:[ ]'open'; 1:[x]'done'; 2:'[x]no box']"},
        {"- a\nmore text\n  - b\n    - c\n- d",
         "list(-,1)[0:'a more text'{list(-,1)[2:'b'{list(-,1)[3:'c']}]}; 4:'d']"},
        {"- a\n\n- b\n\n\n- c", "list(-,1)[0:'a'; 2:'b'] list(-,1)[5:'c']"},
        {"- a\n1. b", "list(-,1)[0:'a'] list(1.,1)[1:'b']"},
        {"- a\n  > quoted\n  ```\n  code\n  ```",
         "list(-,1)[0:'a'{quote{p'quoted'} code()'code'}]"},
        {"text\n- item\n# head", "p'text' list(-,1)[1:'item'] h1#h-head'head'"},
        {"1234567890. big", "p'1234567890. big'"},
        // Attachment lines stand alone.
        {"before\n![[kelda-attachment:d-1]]\nafter", "p'before' att(d-1) p'after'"},
        {"x ![[kelda-attachment:d-1]]", "p'x ![[kelda-attachment:d-1]]'"},
    };
    for (const auto& c : cases) {
        // Each case is printed with show so the whole tree is compared in one string.
        EXPECT_EQ(show(readBlocks(c.text)), c.blocks) << c.text;
    }
}

TEST(ReadBlocks, CountsItemLinesInTheWholeText) {
    const std::vector<Block> blocks = readBlocks("> intro\n>\n> - [ ] a\n>   - [x] b\n\n- c");
    ASSERT_EQ(blocks.size(), 2u);
    // children[1] is taken because children[0] is the "intro" paragraph, which the lone ">" line
    // ends.
    const ListItem& a = blocks[0].children[1].items[0];
    EXPECT_EQ(a.line, 2u);
    EXPECT_EQ(a.children[0].items[0].line, 3u);
    EXPECT_EQ(blocks[1].items[0].line, 5u);
}

TEST(ReadBlocks, StopsNestingAtDepthEight) {
    // Twelve markers give nine quote levels, and the three '>' left over stay in the paragraph
    // text.
    std::string quotes(12, '>');
    EXPECT_EQ(
        show(readBlocks(quotes + " deep\n" + quotes + " text")),
        "quote{quote{quote{quote{quote{quote{quote{quote{quote{p'>>> deep >>> text'}}}}}}}}}");
    std::string list;
    for (int depth = 0; depth < 12; ++depth) {
        // Each level is indented two spaces more than the one before, so level 11 has 22 spaces.
        list += std::string(std::size_t(depth) * 2, ' ') + "- " + std::to_string(depth) + "\n";
    }
    std::string shown = show(readBlocks(list));
    // Level 8 still appears as an item, but no item prints with the text '9'.
    EXPECT_NE(shown.find("'8'"), std::string::npos);
    EXPECT_EQ(shown.find("'9'"), std::string::npos);
}

TEST(ReadBlocks, CutsAtOneMegabyteAndNeverFails) {
    const std::string line(1000, 'a');
    std::string text;
    // Each paragraph takes 1002 bytes with its blank line, and the loop stops once the text is
    // past readLimit.
    while (text.size() <= readLimit) {
        text += line + "\n\n";
    }
    const std::vector<Block> cut = readBlocks(text);
    EXPECT_EQ(cut.back().text, "… (page cut at 1 MB)");
    // One block is expected for each whole paragraph that fits, plus two more, the last being the
    // cut notice.
    EXPECT_EQ(cut.size(), readLimit / (line.size() + 2) + 2);

    // These inputs are extreme runs of markers, huge indentation and broken UTF-8 byte sequences.
    // The only demand is that reading them does not throw.
    const std::string hostile[] = {
        std::string(2 << 20, '>'),
        std::string(1 << 20, '|') + "\n" + std::string(1 << 20, '-'),
        std::string(1 << 20, '\n'),
        std::string(1 << 20, ' ') + "- x",
        "\xFF\xFE > [!\xC3 ] \xE2\x82\n- [\xF0] \xED\xA0\x80",
    };
    for (const std::string& text : hostile) {
        EXPECT_NO_THROW(readBlocks(text));
    }
}

TEST(TaskBox, FindsTheBoxOfATaskLine) {
    // The result is the index of the character inside the box: two spaces, the marker and a space
    // put '[' at 4, so the box character is at 5.
    EXPECT_EQ(taskBoxOf("  * [X] done"), 5u);
    EXPECT_EQ(taskBoxOf("12. [ ] open"), 5u);
    // A box with nothing after it does not count as a task.
    EXPECT_EQ(taskBoxOf("- [x]"), std::nullopt);
    EXPECT_EQ(taskBoxOf("[ ] no marker"), std::nullopt);
}

} // namespace
} // namespace wenlo::text
