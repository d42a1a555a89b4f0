/*
 * Reads a note's Markdown into a tree of Blocks. readBlocks cuts the text at readLimit, unifies
 * its line ends, and splits it into Lines that remember their index in the whole text. It then
 * hands the Lines to a fresh BlockReader. BlockReader::read skips blank lines and lets readBlock
 * try each block kind in a fixed order. Quotes, callouts and list items remove their markers and
 * read their inner lines again with depth + 1, nesting no deeper than `deepest`. Any exception
 * makes readBlocks return one paragraph holding the start of the text.
 */
#include "text/note_blocks.hpp"

#include "text/ascii.hpp"

#include "store/names.hpp"
#include "text/attachment_lines.hpp"
#include "text/inline_markdown.hpp"
#include "text/reference_tokens.hpp"
#include "text/utf16_offsets.hpp"
#include "text/utf8.hpp"

#include <map>

namespace wenlo::text {
namespace {

// Nesting limit: at this depth a quote's lines are flattened into one paragraph, a callout is read
// as that flattened quote, and list items get no children.
constexpr int deepest = 8;
// UTF-16 units of text kept by the fallback paragraph in readBlocks.
constexpr std::size_t fallbackLength = 10000;

struct Line {
    std::string_view text;
    // Kept unchanged through unquoting and through removing list indentation, so nested list items
    // still report their line in the whole text.
    std::size_t index = 0; // in the whole text
};

bool isBlankByte(char c) {
    return c == ' ' || c == '\t';
}

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::string_view trimBlanks(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

std::size_t indentationOf(std::string_view line) {
    // Counts spaces only; a tab ends the indentation, so "\t- a" has indentation 0.
    std::size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') {
        ++indent;
    }
    return indent;
}

// The first non-blank character within the first four, or 0: a line indented by four or more
// blanks can only be paragraph text.
char markerOf(std::string_view line) {
    const std::size_t indent = indentationOf(line);
    return indent < 4 && indent < line.size() ? line[indent] : 0;
}

std::size_t runOf(std::string_view text, std::size_t pos, char c) {
    std::size_t end = pos;
    while (end < text.size() && text[end] == c) {
        ++end;
    }
    return end - pos;
}

struct Fence {
    char mark = 0;
    std::size_t length = 0;
    std::string lang;
};

bool isInfoByte(char c) {
    return isAsciiLetter(c) || isDigit(c) || c == '_' || c == '+' || c == '-';
}

// A fence is three or more backticks or tildes within the first four columns. It may be followed
// only by one info word of letters, digits, "_", "+" or "-": "```c++" gives lang "c++", while "```
// two words" is no fence because the inner blank is not an info byte.
std::optional<Fence> fenceOf(std::string_view line) {
    const char mark = markerOf(line);
    if (mark != '`' && mark != '~') {
        return std::nullopt;
    }
    const std::size_t start = indentationOf(line);
    const std::size_t length = runOf(line, start, mark);
    if (length < 3) {
        return std::nullopt;
    }
    const std::string_view info = trimBlanks(line.substr(start + length));
    for (char c : info) {
        if (!isInfoByte(c)) {
            return std::nullopt;
        }
    }
    return Fence{mark, length, std::string(info)};
}

// Whether the line closes `fence`: the same character, at least as many, nothing else.
bool closesFence(std::string_view line, const Fence& fence) {
    const std::string_view trimmed = trimBlanks(line);
    // The line is trimmed first, so the closing fence may have any indentation. An opening run of
    // four backticks is not closed by "```" but is closed by "`````".
    return runOf(trimmed, 0, fence.mark) >= fence.length &&
           trimmed.find_first_not_of(fence.mark) == std::string_view::npos;
}

struct Heading {
    int level = 0;
    std::string_view text;
};

// A heading is one to six "#" within the first four columns followed by a blank; a bare "#" is
// none. A closing run of "#" is dropped only when it stands alone or follows a blank, so "# C#"
// keeps "C#" and "# Title ##" gives "Title".
std::optional<Heading> headingOf(std::string_view line) {
    if (markerOf(line) != '#') {
        return std::nullopt;
    }
    const std::size_t start = indentationOf(line);
    const std::size_t level = runOf(line, start, '#');
    const std::size_t after = start + level;
    if (level > 6 || after >= line.size() || !isBlankByte(line[after])) {
        return std::nullopt;
    }
    std::string_view text = trimBlanks(line.substr(after));
    std::size_t closing = text.size();
    while (closing > 0 && text[closing - 1] == '#') {
        --closing;
    }
    if (closing < text.size() && (closing == 0 || isBlankByte(text[closing - 1]))) {
        text = trimBlanks(text.substr(0, closing));
    }
    return Heading{int(level), text};
}

// Accepts three or more of the same mark with only spaces, tabs or "\r" between them, as in "- -
// -"; any other character, including a different mark, rejects the line.
bool isDivider(std::string_view line) {
    const char mark = markerOf(line);
    if (mark != '-' && mark != '*' && mark != '_') {
        return false;
    }
    std::size_t count = 0;
    for (char c : line) {
        if (c == mark) {
            ++count;
        } else if (!isBlankByte(c) && c != '\r') {
            return false;
        }
    }
    return count >= 3;
}

bool isQuoteLine(std::string_view line) {
    return markerOf(line) == '>';
}

// The line without its ">" and one optional blank.
std::string_view unquoted(std::string_view line) {
    // Relies on isQuoteLine having found ">" directly after the leading spaces.
    std::string_view rest = line.substr(indentationOf(line) + 1);
    return !rest.empty() && isBlankByte(rest.front()) ? rest.substr(1) : rest;
}

struct ListLine {
    std::size_t indent = 0;
    bool ordered = false;
    int number = 1;
    std::string_view text;
};

// Indentation, "-", "*", "+" or one to nine digits with "." or ")", at least one blank, the text.
std::optional<ListLine> listLineOf(std::string_view line) {
    ListLine list;
    list.indent = indentationOf(line);
    // Unlike listStartOf, this sets no limit on indentation, so deeply indented lines can still
    // continue a list or nest inside an item.
    std::size_t pos = list.indent;
    if (pos >= line.size()) {
        return std::nullopt;
    }
    if (line[pos] == '-' || line[pos] == '*' || line[pos] == '+') {
        ++pos;
    } else {
        const std::size_t digits = [&] {
            std::size_t end = pos;
            while (end < line.size() && isDigit(line[end])) {
                ++end;
            }
            return end - pos;
        }();
        // At most nine digits keeps stoi within int range. A marker at the line end, or one not
        // followed by a blank, as in "1." or "-x", is not a list line.
        if (digits == 0 || digits > 9 || pos + digits >= line.size() ||
            (line[pos + digits] != '.' && line[pos + digits] != ')')) {
            return std::nullopt;
        }
        list.ordered = true;
        list.number = std::stoi(std::string(line.substr(pos, digits)));
        pos += digits + 1;
    }
    if (pos >= line.size() || !isBlankByte(line[pos])) {
        return std::nullopt;
    }
    while (pos < line.size() && isBlankByte(line[pos])) {
        ++pos;
    }
    list.text = line.substr(pos);
    return list;
}

bool startsWithTaskBox(std::string_view text) {
    // The blank after "]" is required, so an item whose text is just "[x]" is no task.
    return text.size() >= 4 && text[0] == '[' && text[2] == ']' && text[3] == ' ' &&
           (text[1] == ' ' || text[1] == 'x' || text[1] == 'X');
}

// A list line that may start a list or end a paragraph: its marker within the first four.
std::optional<ListLine> listStartOf(std::string_view line) {
    const char mark = markerOf(line);
    if (mark != '-' && mark != '*' && mark != '+' && !isDigit(mark)) {
        return std::nullopt;
    }
    return listLineOf(line);
}

// The cells of a table line: trimmed, one leading and one trailing "|" removed, split at every
// "|" that is not escaped, "\|" read as "|", each cell trimmed.
std::vector<std::string> cellsOf(std::string_view line) {
    std::string_view rest = trimBlanks(line);
    if (!rest.empty() && rest.front() == '|') {
        rest.remove_prefix(1);
    }
    // A final "|" preceded by a backslash is kept, so the loop reads it as an escaped pipe.
    if (!rest.empty() && rest.back() == '|' &&
        !(rest.size() >= 2 && rest[rest.size() - 2] == '\\')) {
        rest.remove_suffix(1);
    }
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t pos = 0; pos < rest.size(); ++pos) {
        if (rest[pos] == '\\' && pos + 1 < rest.size() && rest[pos + 1] == '|') {
            cell += '|';
            ++pos;
        } else if (rest[pos] == '|') {
            cells.emplace_back(trimBlanks(cell));
            cell.clear();
        } else {
            cell += rest[pos];
        }
    }
    // The last cell is always added, so a line without inner pipes gives one cell.
    cells.emplace_back(trimBlanks(cell));
    return cells;
}

bool isDelimiterCell(std::string_view cell) {
    std::string_view dashes = cell;
    if (!dashes.empty() && dashes.front() == ':') {
        dashes.remove_prefix(1);
    }
    if (!dashes.empty() && dashes.back() == ':') {
        dashes.remove_suffix(1);
    }
    return !dashes.empty() && dashes.find_first_not_of('-') == std::string_view::npos;
}

// The quick "-" test rejects most lines before they are split. The delimiter row may have a
// different number of cells than the header; readTable gives missing columns no alignment.
std::optional<std::vector<std::string>> delimiterCells(std::string_view line) {
    if (line.find('-') == std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::string> cells = cellsOf(line);
    for (const std::string& cell : cells) {
        if (!isDelimiterCell(cell)) {
            return std::nullopt;
        }
    }
    return cells;
}

std::optional<std::string> alignmentOf(std::string_view cell) {
    // isDelimiterCell has ensured the cell is not empty, so front and back exist.
    const bool left = cell.front() == ':';
    const bool right = cell.back() == ':';
    if (left && right) {
        return "center";
    }
    if (right) {
        return "right";
    }
    if (left) {
        return "left";
    }
    return std::nullopt;
}

// "[!KIND]" with one to twenty letters, optionally "+" or "-", then the title.
struct CalloutStart {
    std::string kind;
    std::string_view title;
};

// Reads a quote's first line: "[!note]+ My title" gives kind "NOTE" and title "My title". Only
// ASCII letters are upper-cased, byte by byte.
std::optional<CalloutStart> calloutOf(std::string_view line) {
    if (!line.starts_with("[!")) {
        return std::nullopt;
    }
    std::size_t end = 2;
    while (end < line.size() && isAsciiLetter(line[end])) {
        ++end;
    }
    const std::size_t letters = end - 2;
    if (letters == 0 || letters > 20 || end >= line.size() || line[end] != ']') {
        return std::nullopt;
    }
    std::size_t titleStart = end + 1;
    if (titleStart < line.size() && (line[titleStart] == '+' || line[titleStart] == '-')) {
        ++titleStart;
    }
    std::string kind(line.substr(2, letters));
    for (char& c : kind) {
        c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    return CalloutStart{std::move(kind), trimBlanks(line.substr(titleStart))};
}

// The lines joined into one paragraph: trimmed, a line feed after a line that ends in two
// blanks, else one blank.
std::string joinParagraph(const std::vector<Line>& lines, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) {
            const std::string_view before = lines[i - 1].text;
            // The untrimmed previous line is tested for two trailing blanks, and trimming then
            // removes them, so "a  " followed by "b" joins to "a\nb".
            text += before.ends_with("  ") ? '\n' : ' ';
        }
        text += trimBlanks(lines[i].text);
    }
    return text;
}

Block paragraph(std::string text) {
    Block block;
    block.text = std::move(text);
    return block;
}

// headingIds_ lives as long as the reader and is shared by all nested reads. readWholeText creates
// one reader per text, so heading numbering starts over for each note.
class BlockReader {
public:
    std::vector<Block> read(const std::vector<Line>& lines, int depth) {
        std::vector<Block> blocks;
        std::size_t i = 0;
        while (i < lines.size()) {
            if (isBlankLine(lines[i].text)) {
                ++i;
                continue;
            }
            i = readBlock(lines, i, depth, blocks);
        }
        return blocks;
    }

private:
    // Reads the block starting at line `i` into `blocks`; gives the line after it.
    std::size_t readBlock(const std::vector<Line>& lines, std::size_t i, int depth,
                          std::vector<Block>& blocks) {
        // The order of tests settles ambiguous lines. Attachment lines are tested first. Headings
        // and dividers come before lists, so "- - -" and "* * *" are dividers. A table needs a "|"
        // in this line and a delimiter row on the next. A line that matches nothing starts a
        // paragraph.
        const std::string_view line = lines[i].text;
        if (std::optional<std::string> id = lineAttachmentId(line)) {
            Block block;
            block.kind = BlockKind::Attachment;
            block.id = std::move(*id);
            blocks.push_back(std::move(block));
            return i + 1;
        }
        if (std::optional<Fence> fence = fenceOf(line)) {
            return readCode(lines, i, *fence, blocks);
        }
        if (std::optional<Heading> heading = headingOf(line)) {
            blocks.push_back(headingBlock(*heading));
            return i + 1;
        }
        if (isDivider(line)) {
            Block block;
            block.kind = BlockKind::Divider;
            blocks.push_back(std::move(block));
            return i + 1;
        }
        if (isQuoteLine(line)) {
            return readQuote(lines, i, depth, blocks);
        }
        if (line.find('|') != std::string_view::npos && i + 1 < lines.size()) {
            if (std::optional<std::vector<std::string>> delimiter =
                    delimiterCells(lines[i + 1].text)) {
                return readTable(lines, i, *delimiter, blocks);
            }
        }
        if (std::optional<ListLine> list = listStartOf(line)) {
            return readList(lines, i, *list, depth, blocks);
        }
        return readParagraph(lines, i, blocks);
    }

    // Collects lines verbatim, joined by line feeds, until a closing fence; an unclosed fence runs
    // to the end of the text.
    std::size_t readCode(const std::vector<Line>& lines, std::size_t i, const Fence& fence,
                         std::vector<Block>& blocks) {
        Block block;
        block.kind = BlockKind::Code;
        block.lang = fence.lang;
        std::size_t next = i + 1;
        for (; next < lines.size() && !closesFence(lines[next].text, fence); ++next) {
            block.text += next > i + 1 ? "\n" : "";
            block.text += lines[next].text;
        }
        blocks.push_back(std::move(block));
        // Steps past the closing fence only when one was found.
        return next < lines.size() ? next + 1 : next;
    }

    Block headingBlock(const Heading& heading) {
        Block block;
        block.kind = BlockKind::Heading;
        block.level = heading.level;
        block.text = std::string(heading.text);
        // The slug comes from the heading's plain inline text, not its Markdown source.
        block.id = "h-" + slugOf(plainText(parseInline(heading.text)));
        // Counts headings per id across the whole document, nested ones included. The first keeps
        // the bare id, and later ones get "-2", "-3" and so on, in order of appearance.
        const int seen = ++headingIds_[block.id];
        if (seen > 1) {
            block.id += "-" + std::to_string(seen);
        }
        return block;
    }

    static std::string slugOf(std::string_view text) {
        const std::string normal = store::normalizeName(text);
        // When the normalized text holds no ASCII lower-case letter or digit, the slug is
        // "section", so a heading of only punctuation gets id "h-section".
        const bool hasWord =
            normal.find_first_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos;
        return hasWord ? store::slugify(normal, 60) : "section";
    }

    std::size_t readQuote(const std::vector<Line>& lines, std::size_t i, int depth,
                          std::vector<Block>& blocks) {
        std::vector<Line> inner;
        std::size_t next = i;
        // The quote ends at the first line without ">". `inner` is never empty, because line i is
        // a quote line.
        for (; next < lines.size() && isQuoteLine(lines[next].text); ++next) {
            inner.push_back({unquoted(lines[next].text), lines[next].index});
        }
        Block block;
        const std::optional<CalloutStart> callout = calloutOf(inner.front().text);
        // A callout's first line is its header and is not read as a child.
        if (callout && depth < deepest) {
            block.kind = BlockKind::Callout;
            block.lang = callout->kind;
            block.text = std::string(callout->title);
            block.children = read(std::vector<Line>(inner.begin() + 1, inner.end()), depth + 1);
        } else if (depth < deepest) {
            block.kind = BlockKind::Quote;
            block.children = read(inner, depth + 1);
        } else {
            block.kind = BlockKind::Quote;
            std::string text;
            for (const Line& line : inner) {
                const std::string_view words = trimBlanks(line.text);
                if (!words.empty()) {
                    text += text.empty() ? "" : " ";
                    text += words;
                }
            }
            block.children.push_back(paragraph(std::move(text)));
        }
        blocks.push_back(std::move(block));
        return next;
    }

    std::size_t readTable(const std::vector<Line>& lines, std::size_t i,
                          const std::vector<std::string>& delimiter, std::vector<Block>& blocks) {
        Block block;
        block.kind = BlockKind::Table;
        // The header line sets the width. Each body row is padded with empty cells or cut to that
        // width, and alignments for columns beyond the delimiter row are nothing.
        block.head = cellsOf(lines[i].text);
        const std::size_t width = block.head.size();
        for (std::size_t column = 0; column < width; ++column) {
            block.align.push_back(column < delimiter.size() ? alignmentOf(delimiter[column])
                                                            : std::nullopt);
        }
        // Skips the delimiter row. Body rows run until a blank line or a line without "|".
        std::size_t next = i + 2;
        for (; next < lines.size() && !isBlankLine(lines[next].text) &&
               lines[next].text.find('|') != std::string_view::npos;
             ++next) {
            std::vector<std::string> row = cellsOf(lines[next].text);
            row.resize(width);
            block.rows.push_back(std::move(row));
        }
        blocks.push_back(std::move(block));
        return next;
    }

    // Only the first number counts, so "3." then "7." gives start 3. Another bullet character,
    // such as "*" after "-", still continues the list.
    std::size_t readList(const std::vector<Line>& lines, std::size_t i, const ListLine& first,
                         int depth, std::vector<Block>& blocks) {
        Block block;
        block.kind = BlockKind::List;
        block.ordered = first.ordered;
        block.start = first.ordered ? first.number : 1;
        const auto continues = [&](std::size_t at) {
            const std::optional<ListLine> list =
                at < lines.size() ? listLineOf(lines[at].text) : std::nullopt;
            // A line continues the list only when it has the first item's indentation and is of
            // the same kind, ordered or not.
            return list && list->indent == first.indent && list->ordered == first.ordered;
        };
        std::size_t next = i;
        while (continues(next)) {
            next = readItem(lines, next, first.indent, depth, block.items);
            // Exactly one blank line between items is skipped, and only when a matching item
            // follows. Otherwise the list ends there, before a paragraph or a second blank line.
            if (next + 1 < lines.size() && isBlankLine(lines[next].text) && continues(next + 1)) {
                ++next;
            }
        }
        blocks.push_back(std::move(block));
        return next;
    }

    // Gathers the item's following lines until a blank line. Example: under "- a", the line "  -
    // b" becomes the child line "- b", because up to indent + 2 spaces are removed.
    std::size_t readItem(const std::vector<Line>& lines, std::size_t i, std::size_t indent,
                         int depth, std::vector<ListItem>& items) {
        ListItem item;
        item.line = lines[i].index;
        // readList calls this only after `continues` accepted the line, so the dereference has a
        // value.
        std::string_view text = listLineOf(lines[i].text)->text;
        if (startsWithTaskBox(text)) {
            // `checked` is set only for task items, to false for "[ ] " and true for "x" or "X".
            item.checked = text[1] != ' ';
            text.remove_prefix(4);
        }
        item.text = std::string(trimBlanks(text));
        std::vector<Line> childLines;
        std::size_t next = i + 1;
        for (; next < lines.size() && !isBlankLine(lines[next].text); ++next) {
            const std::string_view line = lines[next].text;
            const std::optional<ListLine> list = listLineOf(line);
            // A list line at or left of this item's indentation is a sibling or belongs to an
            // outer list, so the item ends.
            if (list && list->indent <= indent) {
                break;
            }
            const std::size_t lineIndent = indentationOf(line);
            if (lineIndent == 0 && endsParagraph(line)) {
                break; // a heading, fence, quote or attachment line starts a block of its own
            }
            // An unindented plain line continues the item's own text, joined with a blank;
            // indented lines and deeper list lines become child lines.
            if (lineIndent == 0 && !list) {
                item.text += ' ';
                item.text += trimBlanks(line);
                continue;
            }
            childLines.push_back(
                {line.substr(std::min(lineIndent, indent + 2)), lines[next].index});
        }
        // At the depth limit the child lines are dropped.
        if (depth < deepest) {
            item.children = read(childLines, depth + 1);
        }
        items.push_back(std::move(item));
        return next;
    }

    // Whether a line ends a paragraph: a heading, fence, quote, list or attachment line.
    static bool endsParagraph(std::string_view line) {
        // Dividers and tables are not among these, so a "---" line directly under text is joined
        // into the paragraph.
        return headingOf(line) || fenceOf(line) || isQuoteLine(line) || listStartOf(line) ||
               lineAttachmentId(line);
    }

    std::size_t readParagraph(const std::vector<Line>& lines, std::size_t i,
                              std::vector<Block>& blocks) {
        // Line i is always taken: readBlock has already ruled out every other block kind for it.
        std::size_t next = i + 1;
        while (next < lines.size() && !isBlankLine(lines[next].text) &&
               !endsParagraph(lines[next].text)) {
            ++next;
        }
        blocks.push_back(paragraph(joinParagraph(lines, i, next)));
        return next;
    }

    // Maps each heading id to the number of headings seen with it.
    std::map<std::string, int> headingIds_;
};

// The text with "\r\n" and lone "\r" read as "\n".
std::string unifiedLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] == '\r') {
            out += '\n';
            if (pos + 1 < text.size() && text[pos + 1] == '\n') {
                ++pos;
            }
        } else {
            out += text[pos];
        }
    }
    return out;
}

std::vector<Block> readWholeText(std::string_view text) {
    // The cut is made before line ends are unified, so the limit counts units of the original
    // text.
    const std::size_t kept = bytesOfUtf16Prefix(text, readLimit);
    // The Line views point into `source`. Every Block field copies its text into a string, so no
    // view outlives this function.
    const std::string source = unifiedLineEnds(text.substr(0, kept));
    std::vector<Line> lines;
    std::size_t start = 0;
    // One line more is added than there are line feeds: an empty text gives one empty line, and a
    // trailing line feed gives a final empty line, which read then skips.
    while (true) {
        const std::size_t end = source.find('\n', start);
        // When no line feed is left, end - start wraps to a huge count, which substr clamps to the
        // rest of the text.
        lines.push_back({std::string_view(source).substr(start, end - start), lines.size()});
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    std::vector<Block> blocks = BlockReader().read(lines, 0);
    if (kept < text.size()) {
        // The notice is added after reading, so it is always the last top-level block.
        blocks.push_back(paragraph("… (page cut at 1 MB)"));
    }
    return blocks;
}

} // namespace

std::optional<std::size_t> taskBoxOf(std::string_view line) {
    const std::optional<ListLine> list = listLineOf(line);
    if (!list || !startsWithTaskBox(list->text)) {
        return std::nullopt;
    }
    // The item text is a view into `line`, so the pointer difference is its byte offset; one more
    // points at the box character. For "- [x] done" the result is 3.
    return std::size_t(list->text.data() - line.data()) + 1;
}

std::vector<Block> readBlocks(std::string_view text) {
    try {
        return readWholeText(text);
    } catch (...) {
        // The fallback keeps at most fallbackLength UTF-16 units and replaces each byte
        // isLineBreak accepts with a blank, so the text forms one paragraph.
        std::string start(text.substr(0, bytesOfUtf16Prefix(text, fallbackLength)));
        for (char& c : start) {
            c = isLineBreak(c) ? ' ' : c;
        }
        return {paragraph(std::move(start))};
    }
}

} // namespace wenlo::text
