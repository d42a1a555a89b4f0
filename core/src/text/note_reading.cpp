/*
 * Derives what the reader views need from a note's text: a plain preview, the heading outline and
 * its sections, the chapter list, a task-box toggle, word and character counts, and query
 * highlights. Block-based results parse the text with `readBlocks`, and `PlainCollector` walks the
 * blocks until a UTF-16 limit is passed, before the result is cut to the limit. Line-based results
 * use `linesOf`, which accepts three kinds of line end. `highlight` searches a normalised copy of
 * the text and maps each match back to original byte offsets through the per-byte origins
 * `NormalText` records.
 */
#include "text/note_reading.hpp"

#include "store/names.hpp"
#include "text/attachment_lines.hpp"
#include "text/char_classes.hpp"
#include "text/inline_markdown.hpp"
#include "text/note_blocks.hpp"
#include "text/reference_tokens.hpp"
#include "text/utf16_offsets.hpp"
#include "text/utf8.hpp"
#include "text/words.hpp"

#include <algorithm>

namespace wenlo::text {
namespace {

// The UTF-16 length of each section's preview in `noteSections`.
constexpr std::size_t sectionPreviewLength = 180;

std::string inlinePlain(std::string_view source) {
    return plainText(parseInline(source));
}

// The plain pieces of a block, in reading order; `enough` says when to stop collecting.
class PlainCollector {
public:
    // `enough` is measured in UTF-16 units.
    explicit PlainCollector(std::size_t enough) : enough_(enough) {}

    // Strictly greater: the collector keeps going until it has passed the limit, and `firstUnits`
    // trims the excess afterwards.
    bool full() const { return length_ > enough_; }

    // Fullness is checked only between blocks, so one large block may add far more than the limit.
    // Nested children go through this loop too and stop early.
    void add(const std::vector<Block>& blocks) {
        for (const Block& block : blocks) {
            if (full()) {
                return;
            }
            add(block);
        }
    }

    // The pieces are joined with single blanks, and the whole string is passed through
    // `store::collapseSpace`.
    std::string text() const { return store::collapseSpace(text_); }

private:
    void piece(std::string_view words) {
        text_ += ' ';
        text_ += words;
        // The added 1 counts the separating blank, so `length_` tracks the text before collapsing,
        // not after.
        length_ += utf16Length(words) + 1;
    }

    void add(const Block& block) {
        switch (block.kind) {
        case BlockKind::Heading:
        case BlockKind::Paragraph:
            piece(inlinePlain(block.text));
            break;
        // Code goes in as written, without inline parsing.
        case BlockKind::Code:
            piece(block.text);
            break;
        case BlockKind::Callout:
            piece(inlinePlain(block.text));
            add(block.children);
            break;
        // A quote contributes only its children. Dividers and attachments contribute nothing.
        case BlockKind::Quote:
            add(block.children);
            break;
        case BlockKind::List:
            for (const ListItem& item : block.items) {
                piece(inlinePlain(item.text));
                add(item.children);
            }
            break;
        case BlockKind::Table:
            row(block.head);
            for (const std::vector<std::string>& cells : block.rows) {
                row(cells);
            }
            break;
        case BlockKind::Divider:
        case BlockKind::Attachment:
            break;
        }
    }

    // One piece per table row, with cells joined by " · ". The header row comes first.
    void row(const std::vector<std::string>& cells) {
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            line += i > 0 ? " · " : "";
            line += inlinePlain(cells[i]);
        }
        piece(line);
    }

    std::size_t enough_;
    std::size_t length_ = 0;
    std::string text_;
};

// The first `units` UTF-16 units of a text, never splitting a character.
std::string firstUnits(std::string_view text, std::size_t units) {
    return std::string(text.substr(0, bytesOfUtf16Prefix(text, units)));
}

// The whole preview is cut to `limit` units after collapsing, never in the middle of a character.
std::string plainOf(const std::vector<Block>& blocks, std::size_t limit) {
    PlainCollector collector(limit);
    collector.add(blocks);
    return firstUnits(collector.text(), limit);
}

HeadingEntry headingEntry(const Block& block) {
    return HeadingEntry{block.id, block.level, store::collapseSpace(inlinePlain(block.text))};
}

struct LineSpan {
    std::size_t start = 0;
    std::size_t end = 0; // before the line end
};

// The lines of a text, each line end being "\n", "\r\n" or a lone "\r".
std::vector<LineSpan> linesOf(std::string_view text) {
    std::vector<LineSpan> lines;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] == '\n' || text[pos] == '\r') {
            lines.push_back({start, pos});
            // "\r\n" is a single line end; skipping the '\n' keeps it from making an empty line.
            if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
                ++pos;
            }
            start = pos + 1;
        }
    }
    lines.push_back({start, text.size()});
    return lines;
}

bool isAttachmentLine(std::string_view line) {
    return lineAttachmentId(line).has_value();
}

bool continuesWord(char32_t c) {
    return c == '_' || c == U'’' || c == '\'' || c == '-' || isLetterOrNumber(c);
}

// The normalised form of a text with, for each of its bytes, the original character it came
// from, so that matches in the normalised text can be marked in the original.
struct NormalText {
    std::string text;
    std::vector<std::size_t> from; // per byte: start of the original character
    std::vector<std::size_t> to;   // per byte: end of the original character
};

// Each code point becomes its normal form: space code points become " ", ASCII is lowercased, and
// other characters go through `store::normalizeName`. Every byte of that form records the byte
// range of the character it came from, so a match can be mapped back even when the form's length
// differs from the source.
NormalText normalWithOrigins(std::string_view text) {
    NormalText normal;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = nextCodePoint(text, pos);
        std::string form;
        if (store::isSpaceCodePoint(c)) {
            form = " ";
        } else if (c < 0x80) {
            form = lowerCase(text.substr(start, 1));
        } else {
            form = store::normalizeName(text.substr(start, pos - start));
        }
        normal.text += form;
        normal.from.insert(normal.from.end(), form.size(), start);
        normal.to.insert(normal.to.end(), form.size(), pos);
    }
    return normal;
}

} // namespace

std::string plainPreview(std::string_view text, std::size_t limit) {
    // Only a prefix of max(8 × limit, 4000) UTF-16 units is parsed. A block cut at that point is
    // read as it stands.
    const std::size_t read = std::max(limit * 8, std::size_t(4000));
    const std::string start = firstUnits(text, read);
    return plainOf(readBlocks(start), limit);
}

std::vector<HeadingEntry> noteHeadings(std::string_view text) {
    std::vector<HeadingEntry> headings;
    // `forEachBlock` reaches nested blocks as well, so headings inside other blocks are listed
    // too.
    forEachBlock(readBlocks(text), [&](const Block& block) {
        if (block.kind == BlockKind::Heading) {
            headings.push_back(headingEntry(block));
        }
    });
    return headings;
}

std::vector<Section> noteSections(std::string_view text) {
    const std::vector<Block> blocks = readBlocks(text);
    std::vector<Section> sections;
    // Only top-level headings start sections. Each section's preview comes from the blocks up to
    // the next top-level heading, or to the end for the last one.
    for (auto at = blocks.begin(); at != blocks.end(); ++at) {
        if (at->kind != BlockKind::Heading) {
            continue;
        }
        const auto next = std::find_if(at + 1, blocks.end(), [](const Block& block) {
            return block.kind == BlockKind::Heading;
        });
        sections.push_back(
            {headingEntry(*at), plainOf(std::vector<Block>(at + 1, next), sectionPreviewLength)});
    }
    return sections;
}

std::vector<Section> noteChapters(std::string_view text) {
    // The threshold counts every heading, nested ones included. For example, 3 headings in 1000
    // units give no chapters, while the same 3 headings in 1500 units do. The text is parsed again
    // inside `noteSections`.
    const std::size_t headings = noteHeadings(text).size();
    if (headings < 2 || (utf16Length(text) < 1200 && headings < 4)) {
        return {};
    }
    return noteSections(text);
}

std::string toggleTask(std::string_view text, std::size_t line) {
    // `line` is a zero-based index into `linesOf`. An index past the last line returns the text
    // unchanged.
    const std::vector<LineSpan> lines = linesOf(text);
    if (line >= lines.size()) {
        return std::string(text);
    }
    const LineSpan span = lines[line];
    const std::optional<std::size_t> box =
        taskBoxOf(text.substr(span.start, span.end - span.start));
    std::string out(text);
    if (box) {
        char& mark = out[span.start + *box];
        // A blank becomes 'x'; any other mark `taskBoxOf` locates becomes a blank.
        mark = mark == ' ' ? 'x' : ' ';
    }
    return out;
}

NoteCounts noteCounts(std::string_view text) {
    NoteCounts counts;
    bool firstLine = true;
    for (const LineSpan& span : linesOf(text)) {
        const std::string_view line = text.substr(span.start, span.end - span.start);
        // Attachment lines are skipped whole, and their line end is not counted either.
        if (isAttachmentLine(line)) {
            continue;
        }
        // Each counted line after the first adds 1 for the line end before it, so "\r\n" counts as
        // one character.
        counts.characters += codePointCount(line) + (firstLine ? 0 : 1);
        firstLine = false;
        bool inWord = false;
        std::size_t pos = 0;
        while (pos < line.size()) {
            const char32_t c = nextCodePoint(line, pos);
            // A word begins only at a letter or digit, then runs through `continuesWord`
            // characters. "don't-stop now" gives 2 words, and "_a" gives 1, because the '_' cannot
            // start a word.
            if (!inWord && isLetterOrNumber(c)) {
                ++counts.words;
                inWord = true;
            } else if (inWord && !continuesWord(c)) {
                inWord = false;
            }
        }
    }
    return counts;
}

std::vector<HighlightRun> highlight(std::string_view text, std::string_view query) {
    const NormalText normal = normalWithOrigins(text);
    std::vector<std::pair<std::size_t, std::size_t>> marks; // original byte ranges
    // The words view the normalised query: it lives as long as they do.
    const std::string normalQuery = store::normalizeName(query);
    for (const Word& term : splitWords(normalQuery)) {
        const std::string needle(term.text);
        // Searching again from `at + 1` finds overlapping occurrences as well.
        for (std::size_t at = normal.text.find(needle); at != std::string::npos;
             at = normal.text.find(needle, at + 1)) {
            // The match's first byte gives the original start, and its last byte gives the
            // original end. For example, in "Abc abc" the query "ab" marks 0..2 and 4..6.
            marks.emplace_back(normal.from[at], normal.to[at + needle.size() - 1]);
        }
    }
    std::sort(marks.begin(), marks.end());
    std::vector<HighlightRun> runs;
    const auto add = [&](std::size_t from, std::size_t to, bool match) {
        if (from < to) {
            runs.push_back({std::string(text.substr(from, to - from)), match});
        }
    };
    std::size_t done = 0;
    for (std::size_t i = 0; i < marks.size();) {
        std::size_t end = marks[i].second;
        std::size_t j = i + 1;
        // `<=` merges marks that merely touch as well as those that overlap.
        while (j < marks.size() && marks[j].first <= end) {
            end = std::max(end, marks[j].second);
            ++j;
        }
        // The runs alternate between unmatched and matched text, and empty gaps are dropped. "Abc
        // abc" with "ab" gives "Ab"✓, "c ", "ab"✓, "c".
        add(done, marks[i].first, false);
        add(marks[i].first, end, true);
        done = end;
        i = j;
    }
    add(done, text.size(), false);
    return runs;
}

} // namespace wenlo::text
