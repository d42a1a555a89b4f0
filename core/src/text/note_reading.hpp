#pragma once
// What is read from a note's text besides its blocks: the plain preview, the outline and its
// sections, the task box toggle, word and character counts, and the highlighted matches of a
// query.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wenlo::text {

// Headings and paragraphs, list items, quotes, callouts, table rows (cells joined by " · ") and
// code as plain text of at most `limit` UTF-16 units, white space collapsed. Reads only the first
// max(limit × 8, 4000) units of the text.
std::string plainPreview(std::string_view text, std::size_t limit = 400);

struct HeadingEntry {
    std::string id;
    int level = 0;
    std::string title;
};

struct Section {
    HeadingEntry heading;
    std::string preview; // the plain text below the heading, up to 180 units
};

// Every heading of the text, nested ones included, in text order.
std::vector<HeadingEntry> noteHeadings(std::string_view text);
// Every heading at the top level with the plain text of the blocks up to the next one.
std::vector<Section> noteSections(std::string_view text);
// The sections for the chapter navigator: none below 2 headings, and none unless the text has
// 1200 units or 4 headings.
std::vector<Section> noteChapters(std::string_view text);

// The text with the task box of that line flipped ("[ ]" <-> "[x]", "X" counts as checked);
// the text unchanged when the line is no task item. Lines end at "\n", "\r\n" or a lone "\r".
std::string toggleTask(std::string_view text, std::size_t line);

struct NoteCounts {
    std::size_t words = 0;
    std::size_t characters = 0; // code points
};

// Words start with a letter or digit and go on with letters, digits, "_", "’", "'" or "-";
// attachment lines count for neither.
NoteCounts noteCounts(std::string_view text);

struct HighlightRun {
    std::string text;
    bool match = false;
};

// The text in runs: every occurrence of every word of the normalised query in the normalised
// text is a match; overlapping or touching matches merge.
std::vector<HighlightRun> highlight(std::string_view text, std::string_view query);

} // namespace wenlo::text
