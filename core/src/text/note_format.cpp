/*
 * Applies the editor's formatting commands to a text and a selection, and builds the Markdown of a
 * link. Each command returns the new text together with the selection over the changed part. Bold,
 * italic and strike add or remove a marker pair around the selection, and inline code wraps it in
 * a backtick fence. The other commands first widen the selection to whole lines with `lineRange`,
 * then add, swap or remove block markers line by line, or wrap, append or convert the lines.
 * `clear` either unwraps one fenced block or removes block markers and inline formatting from
 * every line.
 */
#include "text/note_format.hpp"

#include "text/ascii.hpp"

#include "text/inline_markdown.hpp"
#include "text/link_address.hpp"
#include "text/words.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace wenlo::text {
namespace {

// The command ids that `isFormatCommand` searches linearly. "link" is listed, but `formatText`
// hands back the text unchanged for it.
constexpr std::array<std::string_view, 20> commands = {
    "bold",        "italic",     "text",   "h1",       "h2",        "h3",    "h4",
    "h5",          "h6",         "bullet", "numbered", "checklist", "quote", "strike",
    "inline-code", "code-block", "link",   "divider",  "table",     "clear"};

std::string concat(std::string_view a, std::string_view b, std::string_view c) {
    std::string out;
    out.reserve(a.size() + b.size() + c.size());
    out += a;
    out += b;
    out += c;
    return out;
}

// Checks three cases in order: the selection includes the markers, so they are stripped from
// inside; the markers sit just outside the selection, so they are removed from around it;
// otherwise the selection is wrapped. For example, in "a **b** c" with "**", selecting "**b**"
// (2..7) or just "b" (4..5) both give "a b c" with selection 2..3. With "*" and a bold selection,
// only one star is taken from each side.
FormatResult toggleWrap(std::string_view text, std::size_t from, std::size_t to,
                        std::string_view marker) {
    const std::string_view selection = text.substr(from, to - from);
    const std::size_t size = marker.size();
    if (selection.size() >= 2 * size && selection.starts_with(marker) &&
        selection.ends_with(marker)) {
        return {concat(text.substr(0, from), selection.substr(size, selection.size() - 2 * size),
                       text.substr(to)),
                from, to - 2 * size};
    }
    // Testing `from >= size` first keeps `from - size` from wrapping around. At the end of the
    // text, `substr(to, size)` comes back short and does not match.
    if (from >= size && text.substr(from - size, size) == marker &&
        text.substr(to, size) == marker) {
        return {concat(text.substr(0, from - size), selection, text.substr(to + size)), from - size,
                to - size};
    }
    // The selection moves right by the marker length, so it still covers the same words.
    return {concat(text.substr(0, from), concat(marker, selection, marker), text.substr(to)),
            from + size, to + size};
}

// Length of the longest unbroken run of `mark`. For example, "a``b`" gives 2, and an empty text
// gives 0.
std::size_t longestRun(std::string_view text, char mark) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (char c : text) {
        run = c == mark ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The fence is one backtick longer than any run inside, so inner backticks cannot close it. A
// blank pads both sides when the selection starts or ends with a backtick. For example, "a`b"
// becomes "``a`b``" and "`x" becomes "`` `x ``". The returned selection stays over the original
// characters.
FormatResult inlineCode(std::string_view text, std::size_t from, std::size_t to) {
    const std::string_view selection = text.substr(from, to - from);
    const std::string fence(longestRun(selection, '`') + 1, '`');
    const bool pad = selection.starts_with('`') || selection.ends_with('`');
    const std::string open = fence + (pad ? " " : "");
    const std::string close = (pad ? " " : "") + fence;
    return {concat(text.substr(0, from), concat(open, selection, close), text.substr(to)),
            from + open.size(), to + open.size()};
}

// The whole lines of a selection: from the start of its first line to the end of its last; a
// selection ending right after a line break does not take the next line.
struct LineRange {
    // `start` is the first byte of the first line, and `end` is the byte before the line break of
    // the last line (or the text's end).
    std::size_t start = 0;
    std::size_t end = 0;
};

// For example, in "ab\ncd\nef" the selection 3..6 ("cd\n") first drops its trailing break (to =
// 5), then finds start 3 and end 5: only the line "cd". An empty selection gives the line holding
// the caret.
LineRange lineRange(std::string_view text, std::size_t from, std::size_t to) {
    if (to > from && text[to - 1] == '\n') {
        --to;
    }
    // When `from` is 0 the backward search is skipped, because `from - 1` would wrap around.
    const std::size_t before = from == 0 ? std::string_view::npos : text.rfind('\n', from - 1);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t after = text.find('\n', to);
    return {start, after == std::string_view::npos ? text.size() : after};
}

// Splits only at '\n', so a '\r' stays at the end of its line. n breaks give n + 1 pieces: an
// empty text gives one empty line, and a trailing break gives an empty last line.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

// Inverse of `splitLines`: the pieces are joined with '\n', with no break added at the end.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += i > 0 ? "\n" : "";
        out += lines[i];
    }
    return out;
}

// '\r' counts as blank, so the empty remainder of a "\r\n" line is treated as blank.
bool isBlankText(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::size_t indentOf(std::string_view line) {
    const std::size_t indent = line.find_first_not_of(" \t");
    // A line of only blanks and tabs is all indentation, so its remainder is empty.
    return indent == std::string_view::npos ? line.size() : indent;
}

// The length of a block marker at the start of `rest` (after the indentation), or 0.
using MarkerLength = std::function<std::size_t(std::string_view rest)>;

// `level` 0 accepts any heading from 1 to 6 hashes. The hashes must be followed by a blank, so
// "##" alone or "#x" give 0. The length includes the blank: "### Title" at level 3 gives 4.
std::size_t headingMarker(std::string_view rest, int level) {
    std::size_t hashes = 0;
    while (hashes < rest.size() && rest[hashes] == '#') {
        ++hashes;
    }
    if (hashes == 0 || hashes > 6 || (level > 0 && int(hashes) != level) || hashes >= rest.size() ||
        rest[hashes] != ' ') {
        return 0;
    }
    return hashes + 1;
}

// Takes a checkbox and its trailing blank, in any of the three spellings, at offset `at`. `substr`
// clamps, so a short remainder simply fails to match.
std::size_t boxAfter(std::string_view rest, std::size_t at) {
    const std::string_view box = rest.substr(at, 4);
    return box == "[ ] " || box == "[x] " || box == "[X] " ? 4 : 0;
}

// A bullet followed by a box is not a plain bullet. This lets the bullet and checklist commands
// tell their lines apart.
std::size_t bulletMarker(std::string_view rest) {
    const bool bullet =
        rest.size() >= 2 && (rest[0] == '-' || rest[0] == '+' || rest[0] == '*') && rest[1] == ' ';
    return bullet && boxAfter(rest, 2) == 0 ? 2 : 0;
}

std::size_t checklistMarker(std::string_view rest) {
    const bool bullet =
        rest.size() >= 2 && (rest[0] == '-' || rest[0] == '+' || rest[0] == '*') && rest[1] == ' ';
    // Bullet and blank (2) plus the box and its blank (4).
    return bullet && boxAfter(rest, 2) ? 6 : 0;
}

// For example, "12. x" and "3) x" give 4 and 3. "1." at the end of the line gives 0, because a
// blank must follow the '.' or ')'.
std::size_t numberMarker(std::string_view rest) {
    std::size_t digits = 0;
    while (digits < rest.size() && isDigit(rest[digits])) {
        ++digits;
    }
    const bool numbered = digits > 0 && digits + 1 < rest.size() &&
                          (rest[digits] == '.' || rest[digits] == ')') && rest[digits + 1] == ' ';
    return numbered ? digits + 2 : 0;
}

std::size_t quoteMarker(std::string_view rest) {
    if (rest.empty() || rest[0] != '>') {
        return 0;
    }
    // A bare ">" or ">text" gives 1; "> " gives 2, taking the blank too.
    return rest.size() > 1 && rest[1] == ' ' ? 2 : 1;
}

// Any block marker: heading, bullet with or without a box, number, quote.
std::size_t anyMarker(std::string_view rest) {
    // The first matcher with a nonzero length wins. A boxed bullet is tried before the plain
    // bullet, and the heading matcher accepts any level.
    for (const MarkerLength& marker :
         {MarkerLength([](std::string_view r) { return headingMarker(r, 0); }),
          MarkerLength(checklistMarker), MarkerLength(bulletMarker), MarkerLength(numberMarker),
          MarkerLength(quoteMarker)}) {
        if (const std::size_t length = marker(rest)) {
            return length;
        }
    }
    return 0;
}

// Keeps the indentation and removes only the marker. A line the matcher does not recognise comes
// back unchanged.
std::string withoutMarker(const std::string& line, const MarkerLength& marker) {
    const std::size_t indent = indentOf(line);
    const std::size_t length = marker(std::string_view(line).substr(indent));
    return line.substr(0, indent) + line.substr(indent + length);
}

// Replaces the bytes `range.start`..`range.end` with `block` and selects the whole new block.
FormatResult replaceLines(std::string_view text, LineRange range, const std::string& block) {
    return {concat(text.substr(0, range.start), block, text.substr(range.end)), range.start,
            range.start + block.size()};
}

// A line command: markers removed when every non-blank line has this one, else every non-blank
// line's marker replaced by this one (`make` gives it for the n-th non-blank line).
FormatResult toggleLines(std::string_view text, LineRange range, const MarkerLength& marker,
                         const std::function<std::string(std::size_t)>& make) {
    std::vector<std::string> lines = splitLines(text.substr(range.start, range.end - range.start));
    // Counts as "all marked" when every line is blank or starts, after its indentation, with this
    // command's marker. All-blank lines also count, and then nothing changes.
    const bool allMarked = std::all_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return isBlankText(line) || marker(std::string_view(line).substr(indentOf(line))) > 0;
    });
    std::size_t count = 0;
    for (std::string& line : lines) {
        if (isBlankText(line)) {
            continue;
        }
        if (allMarked) {
            line = withoutMarker(line, marker);
        } else {
            // Any other marker is stripped first, so "- x" becomes "1. x" and not "1. - x".
            const std::string bare = withoutMarker(line, anyMarker);
            const std::size_t indent = indentOf(bare);
            // `count` advances only on non-blank lines. Under "numbered", the lines "a", "", "b"
            // become "1. a", "", "2. b", and indentation is kept in front of the new marker.
            line = bare.substr(0, indent) + make(count++) + bare.substr(indent);
        }
    }
    return replaceLines(text, range, joinLines(lines));
}

FormatResult codeBlock(std::string_view text, LineRange range) {
    const std::string_view lines = text.substr(range.start, range.end - range.start);
    // At least three backticks, and longer than any backtick run in the lines. Lines containing
    // "```" get a fence of four.
    const std::string fence(std::max<std::size_t>(3, longestRun(lines, '`') + 1), '`');
    return replaceLines(text, range, fence + "\n" + std::string(lines) + "\n" + fence);
}

FormatResult divider(std::string_view text, LineRange range) {
    const std::string_view lines = text.substr(range.start, range.end - range.start);
    // The lines stay as they are, and a blank line and "---" follow them.
    FormatResult result = replaceLines(text, range, std::string(lines) + "\n\n---");
    // The selection collapses to a caret just after the "---".
    result.from = result.to;
    return result;
}

FormatResult table(std::string_view text, LineRange range) {
    std::string cell;
    // All selected lines become the first cell of a two-column table under a fixed header. Pipes
    // are escaped so they do not split the cell, and characters `isLineBreak` accepts become
    // blanks.
    for (char c : text.substr(range.start, range.end - range.start)) {
        if (c == '|') {
            cell += "\\|";
        } else {
            cell += isLineBreak(c) ? ' ' : c;
        }
    }
    return replaceLines(text, range, "| Column 1 | Column 2 |\n| --- | --- |\n| " + cell + " |  |");
}

// The inner text of a selection that is exactly one fenced code block.
std::optional<std::string> fencedInner(std::string_view selection) {
    // A block needs at least an opening and a closing line; a single line never counts.
    const std::vector<std::string> lines = splitLines(selection);
    if (lines.size() < 2) {
        return std::nullopt;
    }
    const std::string& open = lines.front();
    const char mark = open.empty() ? 0 : open[0];
    const std::size_t length = open.find_first_not_of(mark);
    const std::string& close = lines.back();
    // The opening line must start with three or more '`' or '~' and may carry text after them. The
    // closing line must consist only of that same character, at least three of them, though not
    // necessarily the same count. For example, "```cpp\nx\n```" gives "x".
    const bool fenced = (mark == '`' || mark == '~') && length != 0 && open.size() >= 3 &&
                        (length == std::string::npos ? open.size() : length) >= 3 &&
                        close.size() >= 3 && close.find_first_not_of(mark) == std::string::npos;
    if (!fenced) {
        return std::nullopt;
    }
    return joinLines(std::vector<std::string>(lines.begin() + 1, lines.end() - 1));
}

FormatResult clear(std::string_view text, std::size_t from, std::size_t to) {
    // When the selection is exactly one fenced block, only the fences are removed, and the
    // selection covers the inner lines.
    if (const std::optional<std::string> inner = fencedInner(text.substr(from, to - from))) {
        return {concat(text.substr(0, from), *inner, text.substr(to)), from, from + inner->size()};
    }
    const LineRange range = lineRange(text, from, to);
    std::vector<std::string> lines = splitLines(text.substr(range.start, range.end - range.start));
    for (std::string& line : lines) {
        // Each line loses any block marker, and its remainder is parsed as inline Markdown and
        // reduced to its plain text, keeping the indentation.
        const std::string bare = withoutMarker(line, anyMarker);
        const std::size_t indent = indentOf(bare);
        const std::string rest = bare.substr(indent);
        const std::vector<InlineNode> nodes = parseInline(rest);
        const bool attachment = nodes.size() == 1 && nodes[0].kind == InlineKind::Attachment;
        // A line whose remainder is a single attachment is kept whole, marker included, so the
        // attachment survives the clear.
        line = attachment ? line : bare.substr(0, indent) + plainText(nodes);
    }
    return replaceLines(text, range, joinLines(lines));
}

FormatResult lineCommand(std::string_view text, LineRange range, std::string_view command) {
    // "text" removes only heading markers, of any level; list and quote markers stay.
    if (command == "text") {
        std::vector<std::string> lines =
            splitLines(text.substr(range.start, range.end - range.start));
        for (std::string& line : lines) {
            line = withoutMarker(line, [](std::string_view r) { return headingMarker(r, 0); });
        }
        return replaceLines(text, range, joinLines(lines));
    }
    // Reached only for "h1" to "h6", because `formatText` lets through only listed ids. The digit
    // gives the level.
    if (command.size() == 2 && command[0] == 'h') {
        const int level = command[1] - '0';
        return toggleLines(
            text, range, [level](std::string_view r) { return headingMarker(r, level); },
            [level](std::size_t) { return std::string(std::size_t(level), '#') + " "; });
    }
    if (command == "bullet") {
        return toggleLines(text, range, bulletMarker, [](std::size_t) { return "- "; });
    }
    if (command == "checklist") {
        return toggleLines(text, range, checklistMarker, [](std::size_t) { return "- [ ] "; });
    }
    if (command == "numbered") {
        return toggleLines(text, range, numberMarker,
                           [](std::size_t n) { return std::to_string(n + 1) + ". "; });
    }
    // The remaining command that reaches this point is "quote".
    return toggleLines(text, range, quoteMarker, [](std::size_t) { return "> "; });
}

// Appends the byte as "%" and two uppercase hex digits: '(' gives "%28" and a blank gives "%20".
void percentEncode(std::string& out, char c) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    out += '%';
    out += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
    out += hex[static_cast<unsigned char>(c) & 0xF];
}

} // namespace

bool isFormatCommand(std::string_view command) {
    return !command.empty() &&
           std::find(commands.begin(), commands.end(), command) != commands.end();
}

FormatResult formatText(std::string_view text, std::size_t from, std::size_t to,
                        std::string_view command) {
    // A selection made backwards is put in order. The offsets themselves are not checked against
    // the text's size.
    if (from > to) {
        std::swap(from, to);
    }
    if (command == "bold") {
        return toggleWrap(text, from, to, "**");
    }
    if (command == "italic") {
        return toggleWrap(text, from, to, "*");
    }
    if (command == "strike") {
        return toggleWrap(text, from, to, "~~");
    }
    if (command == "inline-code") {
        return inlineCode(text, from, to);
    }
    if (command == "clear") {
        return clear(text, from, to);
    }
    // "link" and unknown ids return the text and selection untouched.
    if (command == "link" || !isFormatCommand(command)) {
        return {std::string(text), from, to};
    }
    // All commands below act on whole lines, not on the exact selection.
    const LineRange range = lineRange(text, from, to);
    if (command == "code-block") {
        return codeBlock(text, range);
    }
    if (command == "divider") {
        return divider(text, range);
    }
    if (command == "table") {
        return table(text, range);
    }
    return lineCommand(text, range, command);
}

std::optional<std::string> linkMarkdown(std::string_view text, std::string_view address) {
    const std::optional<LinkAddress> link = linkAddress(address);
    // An address `linkAddress` rejects, or whose href contains a line break, gives no link at all.
    if (!link || link->href.find_first_of("\r\n") != std::string::npos) {
        return std::nullopt;
    }
    const std::string_view href = link->href;
    // An empty text makes the link show its own href.
    const std::string_view words = text.empty() ? href : text;
    std::string out = "[";
    for (std::size_t pos = 0; pos < words.size(); ++pos) {
        const char c = words[pos];
        if (c == '\r' && pos + 1 < words.size() && words[pos + 1] == '\n') {
            continue; // one blank for "\r\n"
        }
        if (c == '[' || c == ']' || c == '\\') {
            out += '\\';
        }
        // Each '\n', a lone '\r', and the '\n' of a "\r\n" pair becomes one blank, so "a\r\nb"
        // shows as "a b". '[', ']' and '\' get a backslash so they cannot end the link text.
        out += isLineBreak(c) ? ' ' : c;
    }
    out += "](";
    for (char c : href) {
        if (c == '(' || c == ')' || c == ' ' || c == '\t' || c == '<' || c == '>') {
            percentEncode(out, c);
        } else {
            out += c;
        }
    }
    out += ')';
    return out;
}

} // namespace wenlo::text
