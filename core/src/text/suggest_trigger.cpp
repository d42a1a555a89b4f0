/*
 * Finds what is being typed at the caret for autocompletion, either an open page link after "[["
 * or a name after "@" or "#", and scores candidates against the typed query. Both triggers walk
 * backward from the caret one UTF-8 code point at a time through previousStart. A page link is
 * looked for in the last 200 UTF-16 units only, and a name run may span at most 40 code points. A
 * page link is tried first and wins over a name.
 */
#include "text/suggest_trigger.hpp"

#include "store/names.hpp"
#include "text/char_classes.hpp"
#include "text/utf8.hpp"

namespace wenlo::text {
namespace {

constexpr std::size_t lookBack = 200;
constexpr std::size_t longestName = 40;

// The start of the code point that ends at `pos`.
std::size_t previousStart(std::string_view text, std::size_t pos) {
    // Needs `pos` > 0; steps back over at most three continuation bytes to the lead byte.
    std::size_t start = pos - 1;
    while (start > 0 && pos - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    return start;
}

std::size_t windowStart(std::string_view text, std::size_t caret) {
    std::size_t start = caret;
    std::size_t units = 0;
    while (start > 0) {
        const std::size_t before = previousStart(text, start);
        std::size_t at = before;
        // Code points above 0xFFFF take two UTF-16 units, so the window stops before it would
        // exceed 200 units.
        units += nextCodePoint(text, at) > 0xFFFF ? 2 : 1;
        if (units > lookBack) {
            break;
        }
        start = before;
    }
    return start;
}

std::optional<SuggestTrigger> pageLinkTrigger(std::string_view text, std::size_t caret) {
    const std::size_t start = windowStart(text, caret);
    const std::string_view window = text.substr(start, caret - start);
    // The last "[[" is the one nearest the caret.
    const std::size_t open = window.rfind("[[");
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view query = window.substr(open + 2);
    // A query that crosses a bracket or a line break, or has already been closed, is no open link.
    if (query.find_first_of("[\r\n") != std::string_view::npos ||
        query.find("]]") != std::string_view::npos) {
        return std::nullopt;
    }
    // A "]]" right after the caret joins the replaced range; for "[[Ho]]" with the caret after
    // "Ho", the query is "Ho" and the range runs from the "[[" to past the "]]".
    const std::size_t to = text.substr(caret, 2) == "]]" ? caret + 2 : caret;
    return SuggestTrigger{"[[", std::string(query), start + open, to};
}

std::optional<SuggestTrigger> nameTrigger(std::string_view text, std::size_t caret) {
    std::size_t start = caret;
    std::size_t count = 0;
    // Runs to 41 code points so that a run longer than 40 can be refused below.
    while (start > 0 && count <= longestName) {
        const std::size_t before = previousStart(text, start);
        std::size_t at = before;
        const char32_t c = nextCodePoint(text, at);
        if (c != '-' && !isLetterOrNumber(c)) {
            break;
        }
        start = before;
        ++count;
    }
    // The run must be preceded by a sign; with the caret right after "@" the query is empty.
    if (count > longestName || start == 0 || (text[start - 1] != '@' && text[start - 1] != '#')) {
        return std::nullopt;
    }
    const std::size_t sign = start - 1;
    if (sign > 0) {
        const std::size_t before = previousStart(text, sign);
        std::size_t at = before;
        const char32_t c = nextCodePoint(text, at);
        // The sign must open the text or follow "(" or a space, so "(@an" triggers and "a@b" does
        // not.
        if (c != '(' && !store::isSpaceCodePoint(c)) {
            return std::nullopt;
        }
    }
    return SuggestTrigger{std::string(1, text[sign]),
                          std::string(text.substr(start, caret - start)), sign, caret};
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::optional<SuggestTrigger> suggestTrigger(std::string_view text, std::size_t caret) {
    if (caret > text.size()) {
        return std::nullopt;
    }
    if (std::optional<SuggestTrigger> pageLink = pageLinkTrigger(text, caret)) {
        return pageLink;
    }
    return nameTrigger(text, caret);
}

// Scores 3 for a prefix, 2 for a match at a word start after a space or dash, 1 for any substring
// or an empty query, and 0 otherwise; "alex brown" gives 2 for "bro" and 1 for "own".
int suggestScore(std::string_view candidate, std::string_view query) {
    const std::string name = store::normalizeName(candidate);
    const std::string wanted = store::normalizeName(query);
    if (wanted.empty()) {
        return 1;
    }
    if (startsWith(name, wanted)) {
        return 3;
    }
    for (std::size_t at = name.find_first_of(" -"); at != std::string::npos;
         at = name.find_first_of(" -", at + 1)) {
        if (startsWith(std::string_view(name).substr(at + 1), wanted)) {
            return 2;
        }
    }
    return name.find(wanted) != std::string::npos ? 1 : 0;
}

} // namespace wenlo::text
