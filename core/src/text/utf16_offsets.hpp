#pragma once
// Offsets in UTF-16 code units, as the web platform indexes strings, for the byte offsets the
// parsers work with, and back.

#include <optional>
#include <string_view>

namespace wenlo::text {

// Converts byte offsets of one text, cheaply when they come in increasing order.
class Utf16Offsets {
public:
    explicit Utf16Offsets(std::string_view text) : text_(text) {}
    std::size_t of(std::size_t byteOffset);

private:
    std::string_view text_;
    std::size_t byte_ = 0;
    std::size_t units_ = 0;
};

// The byte length of the text's first `units` UTF-16 units, never splitting a character.
std::size_t bytesOfUtf16Prefix(std::string_view text, std::size_t units);

// The byte offset of a UTF-16 offset; nothing when it lies beyond the text or inside a character.
std::optional<std::size_t> byteOffsetOf(std::string_view text, std::size_t utf16Offset);

} // namespace wenlo::text
