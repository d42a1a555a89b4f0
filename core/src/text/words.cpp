/*
 * Splits text into words at code points that store::isSpaceCodePoint accepts, giving each word its
 * byte range and a view into the caller's text. Trimming reuses that split and keeps the span from
 * the first word's start to the last word's end. Lower-casing stays in plain code for pure ASCII
 * and otherwise hands the whole text to the platform's text services, which also upper-case the
 * first character in upperFirst.
 */
#include "text/words.hpp"

#include "store/names.hpp"
#include "text/text_services.hpp"
#include "text/utf8.hpp"

namespace wenlo::text {
namespace {

// The end of the white space starting at `pos` (pos itself when there is none).
std::size_t skipWhiteSpace(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        std::size_t next = pos;
        if (!store::isSpaceCodePoint(nextCodePoint(text, next))) {
            break;
        }
        pos = next;
    }
    return pos;
}

// The end of the word starting at `pos`.
std::size_t skipWord(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        std::size_t next = pos;
        if (store::isSpaceCodePoint(nextCodePoint(text, next))) {
            break;
        }
        pos = next;
    }
    return pos;
}

} // namespace

std::vector<Word> splitWords(std::string_view text) {
    std::vector<Word> words;
    std::size_t pos = skipWhiteSpace(text, 0);
    while (pos < text.size()) {
        const std::size_t end = skipWord(text, pos);
        // The view points into `text`, which the caller must keep alive while the words are used.
        words.push_back({pos, end, text.substr(pos, end - pos)});
        pos = skipWhiteSpace(text, end);
    }
    return words;
}

std::string_view trimWhiteSpace(std::string_view text) {
    const std::vector<Word> words = splitWords(text);
    // Text that is empty or all white space gives an empty view that does not point into `text`.
    if (words.empty()) {
        return {};
    }
    return text.substr(words.front().start, words.back().end - words.front().start);
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            // At the first non-ASCII byte, the original text goes to the platform whole; the ASCII
            // already lowered in `out` is discarded.
            return services().lowerCase(text);
        }
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string upperFirst(std::string_view text) {
    if (text.empty()) {
        return "";
    }
    std::size_t first = 0;
    nextCodePoint(text, first);
    // Only the first code point is upper-cased, and the platform may return more than one
    // character for it, for example "ß" becomes "SS".
    return services().upperCase(text.substr(0, first)) + std::string(text.substr(first));
}

} // namespace wenlo::text
