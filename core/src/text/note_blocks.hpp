#pragma once
// The block grammar of a note's Markdown: headings, paragraphs, dividers, fenced code, quotes,
// callouts, lists, tables and attachment lines. Inline content is kept as its source text; the
// inline parser reads it when the blocks are written out.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wenlo::text {

enum class BlockKind { Heading, Paragraph, Divider, Code, Quote, Callout, List, Table, Attachment };

struct Block;

struct ListItem {
    std::optional<bool> checked; // nothing when the item is no task
    std::string text;            // inline source
    std::vector<Block> children;
    std::size_t line = 0; // index of the item's line in the whole text
};

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    int level = 0;    // heading
    std::string id;   // heading: "h-…"; attachment: the attachment id
    std::string text; // inline source of a heading, a paragraph or a callout title; code: verbatim
    std::string lang; // code; callout: the kind in upper case
    std::vector<Block> children;                   // quote, callout
    bool ordered = false;                          // list
    int start = 1;                                 // list
    std::vector<ListItem> items;                   // list
    std::vector<std::optional<std::string>> align; // table: left, right, center or nothing
    std::vector<std::string> head;                 // table
    std::vector<std::vector<std::string>> rows;    // table
};

// The longest text read, in UTF-16 units; a longer one is cut and ends with a notice paragraph.
constexpr std::size_t readLimit = 1048576;

// Reads a note's text into blocks. Never fails: on an internal error the blocks are one paragraph
// holding the first 10000 characters of the text. Paragraph sources hold a line feed where the
// text has a hard line break.
std::vector<Block> readBlocks(std::string_view text);

// The offset of the box character in a list line whose item begins with a task box ("[ ] ",
// "[x] " or "[X] "); nothing for any other line.
std::optional<std::size_t> taskBoxOf(std::string_view line);

// Calls `visit` for every block, children after their parent, list items' children included.
template <class Visit> void forEachBlock(const std::vector<Block>& blocks, Visit&& visit) {
    for (const Block& block : blocks) {
        visit(block);
        forEachBlock(block.children, visit);
        for (const ListItem& item : block.items) {
            forEachBlock(item.children, visit);
        }
    }
}

} // namespace wenlo::text
