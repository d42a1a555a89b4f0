/*
 * Decodes and encodes UTF-8 by hand and counts text in code points or UTF-16 units. nextCodePoint
 * is the decoding step that firstCodePoints and the offset code build on: every malformed byte
 * gives one U+FFFD and moves on by one byte. The two counting functions look at lead bytes only,
 * without decoding.
 */
#include "text/utf8.hpp"

namespace wenlo::text {

char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    // The lead byte sets how many continuation bytes follow: 0xxxxxxx none, 110xxxxx one, 1110xxxx
    // two, 11110xxx three. A stray continuation byte or 0xF8 and above counts as malformed.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2
                : (lead >> 3) == 0x1E                 ? 3
                                                      : -1;
    if (extra == 0) {
        ++pos;
        return lead;
    }
    // A sequence needs bytes pos through pos + extra, so it is cut off when pos + extra reaches
    // the end of the text.
    if (extra < 0 || pos + extra >= text.size()) {
        ++pos;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. For example "č" is C4 8D: 0xC4 & 0x1F = 4, then (4 << 6) | 0x0D =
    // U+010D.
    char32_t codePoint = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        // Only the lead byte is consumed, so the byte that broke the sequence is read again as the
        // start of the next code point.
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        codePoint = (codePoint << 6) | (byte(pos + i) & 0x3F);
    }
    pos += extra + 1;
    return codePoint;
}

void appendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        // Each byte that is not a continuation byte (10xxxxxx) starts a code point.
        count += (c & 0xC0) != 0x80;
    }
    return count;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t length = 0;
    for (unsigned char c : text) {
        length += (c & 0xC0) != 0x80;
        // For example "😀" (F0 9F 98 80) counts 1 for its lead byte plus 1 more, giving 2.
        length += (c >> 3) == 0x1E;  // four-byte sequences are surrogate pairs
    }
    return length;
}

std::string firstCodePoints(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    // Stops at whole code points, so a multi-byte character is never split; a count past the end
    // returns the whole text.
    for (std::size_t i = 0; i < count && pos < text.size(); ++i) {
        nextCodePoint(text, pos);
    }
    return std::string(text.substr(0, pos));
}

}  // namespace wenlo::text
