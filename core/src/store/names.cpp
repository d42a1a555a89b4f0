/*
 * Normalises and shortens names typed by users, reading code points with the UTF-8 helpers. ASCII
 * whitespace is classified locally and every other code point by the text services. collapseSpace
 * underlies the other functions. normalizeName gives the comparison form of a name, and slugify
 * turns that form into an ASCII slug.
 */
#include "store/names.hpp"

#include "text/text_services.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <cstdint>

namespace wenlo::store {
bool isSpaceCodePoint(char32_t c) {
    if (c < 0x80) {
        // Counts space, tab, line feed, vertical tab, form feed and carriage return.
        return c == ' ' || (c >= '\t' && c <= '\r');
    }
    return text::services().isSpace(c);
}

std::string collapseSpace(std::string_view input) {
    std::string out;
    bool pendingBlank = false;
    for (std::size_t pos = 0; pos < input.size();) {
        std::size_t start = pos;
        char32_t c = text::nextCodePoint(input, pos);
        if (isSpaceCodePoint(c)) {
            // A blank is only marked once something has been written, and it is written before the
            // next non-space. Leading and trailing spaces therefore vanish and each run becomes
            // one space: "  a \t b " gives "a b".
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank) {
            out += ' ';
            pendingBlank = false;
        }
        out.append(input.substr(start, pos - start));
    }
    return out;
}

std::string toastText(std::string_view input) {
    std::string collapsed = collapseSpace(input);
    // Text of up to 32 code points passes unchanged; longer text keeps 31 code points plus an
    // ellipsis, so the result never exceeds 32.
    if (text::codePointCount(collapsed) <= 32) {
        return collapsed;
    }
    std::string kept = text::firstCodePoints(collapsed, 31);
    // Drops any space left at the cut, so the ellipsis follows a non-space.
    while (!kept.empty() && kept.back() == ' ') {
        kept.pop_back();
    }
    return kept + "\u2026";
}

bool isBlank(std::string_view input) {
    for (std::size_t pos = 0; pos < input.size();) {
        if (!isSpaceCodePoint(text::nextCodePoint(input, pos))) {
            return false;
        }
    }
    return true;
}

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::uint8_t(c) < 0x80; });
}

// ASCII is its own decomposition, and its lower case needs no table.
std::string asciiLowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return lower;
}

} // namespace

std::string normalizeName(std::string_view input) {
    // ASCII needs neither decomposition nor the case table of the services.
    if (isAscii(input)) {
        return collapseSpace(asciiLowerCase(input));
    }
    std::string decomposed = text::services().decompose(input);
    std::string mapped;
    mapped.reserve(decomposed.size());
    for (std::size_t pos = 0; pos < decomposed.size();) {
        char32_t c = text::nextCodePoint(decomposed, pos);
        // Drops the combining diacritical marks that decomposition split off, before any
        // lower-casing.
        if (c >= 0x300 && c <= 0x36F) {
            continue;
        }
        switch (c) {
        // These letters carry no separable mark, so they are mapped by hand, upper and lower case
        // alike.
        case U'đ':
        case U'Đ':
            mapped += 'd';
            break;
        case U'ł':
        case U'Ł':
            mapped += 'l';
            break;
        case U'ß':
            mapped += "ss";
            break;
        case U'ø':
        case U'Ø':
            mapped += 'o';
            break;
        default:
            text::appendCodePoint(mapped, c);
        }
    }
    // Lower-cases with the services only when non-ASCII code points remain.
    return collapseSpace(isAscii(mapped) ? asciiLowerCase(mapped)
                                         : text::services().lowerCase(mapped));
}

std::string slugify(std::string_view input, std::size_t max) {
    std::string normal = normalizeName(input);
    std::string slug;
    bool pendingDash = false;
    for (char c : normal) {
        // Every byte outside a-z and 0-9 ends a word, including spaces and any non-ASCII bytes
        // left after normalising. Example: "Rock & Roll" gives "rock-roll".
        bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!keep) {
            pendingDash = true;  // "&" and every other character end a word alike
            continue;
        }
        // A dash is only written between kept characters, never first.
        if (pendingDash && !slug.empty()) {
            slug += '-';
        }
        pendingDash = false;
        slug += c;
    }
    if (slug.size() > max) {
        slug.resize(max);
    }
    // The cut to max can end on a dash, so trailing dashes are removed afterwards. An empty slug,
    // for max 0 or for text of symbols only, becomes "untitled".
    while (!slug.empty() && slug.back() == '-') {
        slug.pop_back();
    }
    return slug.empty() ? "untitled" : slug;
}

}  // namespace wenlo::store
