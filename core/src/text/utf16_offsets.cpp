/*
 * Converts between the byte offsets the parsers use and UTF-16 offsets. Utf16Offsets remembers the
 * last byte offset it converted and the unit count there, so a rising sequence of queries only
 * counts the bytes in between; a lower offset starts over from the beginning. The two free
 * functions walk code points from the start of the text each time, counting two units for any code
 * point above U+FFFF.
 */
#include "text/utf16_offsets.hpp"

#include "text/utf8.hpp"

#include <algorithm>

namespace wenlo::text {

std::size_t Utf16Offsets::of(std::size_t byteOffset) {
    byteOffset = std::min(byteOffset, text_.size());
    // Going backwards throws the cache away. For example, after of(10), a call to of(4) counts
    // from byte 0 again.
    if (byteOffset < byte_) {
        byte_ = 0;
        units_ = 0;
    }
    units_ += utf16Length(text_.substr(byte_, byteOffset - byte_));
    byte_ = byteOffset;
    return units_;
}

std::optional<std::size_t> byteOffsetOf(std::string_view text, std::size_t utf16Offset) {
    std::size_t pos = 0;
    std::size_t units = 0;
    while (units < utf16Offset && pos < text.size()) {
        const char32_t c = nextCodePoint(text, pos);
        // A code point above U+FFFF is a surrogate pair in UTF-16. An offset that points between
        // the two halves overshoots, so for "😀" the UTF-16 offset 1 reaches units 2 and yields
        // nothing; an offset past the end stops short of it and yields nothing too.
        units += c > 0xFFFF ? 2 : 1;
    }
    if (units != utf16Offset) {
        return std::nullopt;
    }
    return pos;
}

std::size_t bytesOfUtf16Prefix(std::string_view text, std::size_t units) {
    std::size_t pos = 0;
    std::size_t counted = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        counted += nextCodePoint(text, next) > 0xFFFF ? 2 : 1;
        // Stops before a character that would exceed the budget. For example "a😀" with units 2
        // counts 1 for "a", then 3 for the emoji, so the result is byte 1.
        if (counted > units) {
            break;
        }
        pos = next;
    }
    return pos;
}

} // namespace wenlo::text
