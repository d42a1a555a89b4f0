// The note reader's blocks, and what is read from them, on arbitrary bytes.
#include "fuzz_check.hpp"
#include "text/note_blocks.hpp"
#include "text/note_reading.hpp"

#include <algorithm>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wenlo::text;
    using wenlo::fuzz::check;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Counts lines the way \n, a lone \r or \r\n ends them, with \r\n counted once. For example,
    // "a\r\nb\rc" gives 3.
    const std::size_t lines =
        1 + static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [&](const char& c) {
            // The bounds test keeps the look-ahead at the next byte inside the text.
            const bool crlf = c == '\r' && &c + 1 < text.data() + text.size() && *(&c + 1) == '\n';
            return c == '\n' || (c == '\r' && !crlf);
        }));
    std::size_t lastLine = 0;
    forEachBlock(readBlocks(text), [&](const Block& block) {
        check(block.kind != BlockKind::Heading || (block.level >= 1 && block.level <= 6),
              "headings have a level from 1 to 6");
        for (const ListItem& item : block.items) {
            check(item.line < lines, "list items point at a line of the text");
            lastLine = std::max(lastLine, item.line);
        }
        check(block.kind != BlockKind::Table || block.align.size() == block.head.size(),
              "a table has one alignment per column");
        for (const auto& row : block.rows) {
            check(row.size() == block.head.size(), "table rows are as wide as the head");
        }
    });
    // Whatever line is toggled, only the text's byte length is checked.
    check(toggleTask(text, lastLine).size() == text.size(), "a task toggle keeps the length");
    // These results are unused; the readers must only return without aborting.
    plainPreview(text, 40);
    noteSections(text);
    return 0;
}
