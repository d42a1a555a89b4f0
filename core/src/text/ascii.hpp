#pragma once

// Byte classes of the parsers' ASCII syntax (markers, digits, keywords). Letters beyond ASCII
// are asked of the text services, never decided here.

namespace wenlo::text {

constexpr bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool isLineBreak(char c) {
    return c == '\n' || c == '\r';
}

} // namespace wenlo::text
