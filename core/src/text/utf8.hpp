#pragma once
// Reading and writing UTF-8 code points (the encoding only; character properties come from the
// text services).

#include <string>
#include <string_view>

namespace wenlo::text {

// Decodes the code point at `pos` and advances `pos`; malformed bytes read as U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);
void appendCodePoint(std::string& out, char32_t codePoint);
// Number of code points.
std::size_t codePointCount(std::string_view text);
// Number of UTF-16 code units (the length the web platform counts).
std::size_t utf16Length(std::string_view text);
// The first `count` code points.
std::string firstCodePoints(std::string_view text, std::size_t count);

}  // namespace wenlo::text
