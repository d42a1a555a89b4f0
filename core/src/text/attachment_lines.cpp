/*
 * Edits a note's text around attachment marker lines. splitLines cuts the text into views of its
 * lines, the edit works on that vector, and joinLines puts "\n" back between them, so a text
 * ending in "\n" keeps its final break. isLineOf trims blanks, tabs and carriage returns through
 * lineAttachmentId and then compares the id that attachmentLineId reports. Insertion works on a
 * byte offset instead and adds only the breaks needed to keep the marker alone on its line.
 */
#include "text/attachment_lines.hpp"

#include "text/reference_tokens.hpp"

#include <vector>

namespace wenlo::text {
namespace {

// The text's lines without their "\n"; a text ending in "\n" ends with an empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
    // The views point into `text`, so the vector is only valid while `text` is; joinLines copies
    // them out before it returns.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        // Example: "a\nb\n" gives "a", "b" and "", and "" gives one empty line.
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string joinLines(const std::vector<std::string_view>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Breaks go only between lines, so a trailing empty line restores a trailing "\n".
        out += i > 0 ? "\n" : "";
        out += lines[i];
    }
    return out;
}

bool isLineOf(std::string_view line, std::string_view id) {
    const std::optional<std::string> lineId = lineAttachmentId(line);
    return lineId && *lineId == id;
}

} // namespace

std::optional<std::string> lineAttachmentId(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    // start found a non-blank, so find_last_not_of cannot be npos here; for "  x\r" start is 2,
    // last is 2 and the length is 1.
    return attachmentLineId(line.substr(start, line.find_last_not_of(" \t\r") - start + 1));
}

std::string attachmentMarker(std::string_view id) {
    return "![[kelda-attachment:" + std::string(id) + "]]";
}

std::string insertAttachmentLine(std::string_view text, std::size_t at, std::string_view id) {
    // `at` must not exceed text.size(). Example: "ab" with `at` 1 gives "a\n" + marker + "\nb".
    const bool lineStart = at == 0 || text[at - 1] == '\n';
    const bool end = at == text.size();
    std::string out(text.substr(0, at));
    out += lineStart ? "" : "\n";
    out += attachmentMarker(id);
    out += end ? "" : "\n";
    out += text.substr(at);
    return out;
}

std::string moveAttachmentLine(std::string_view text, std::string_view id, int by) {
    std::vector<std::string_view> lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!isLineOf(lines[i], id)) {
            continue;
        }
        const bool up = by < 0;
        // Only the first matching line is considered; later lines of the same id never move.
        if (by == 0 || (up && i == 0) || (!up && i + 1 == lines.size())) {
            return std::string(text);
        }
        std::swap(lines[i], lines[up ? i - 1 : i + 1]);
        return joinLines(lines);
    }
    return std::string(text);
}

// When every line is a marker of `id`, the result is empty.
std::string removeAttachmentLines(std::string_view text, std::string_view id) {
    std::vector<std::string_view> kept;
    for (std::string_view line : splitLines(text)) {
        if (!isLineOf(line, id)) {
            kept.push_back(line);
        }
    }
    return joinLines(kept);
}

} // namespace wenlo::text
