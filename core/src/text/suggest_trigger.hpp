#pragma once
// What the text before the caret asks to complete: a page link after "[[", a mention after "@"
// or a tag after "#".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wenlo::text {

struct SuggestTrigger {
    std::string kind;     // "[[", "@" or "#"
    std::string query;    // the characters typed after it
    std::size_t from = 0; // byte offsets of what the chosen entry replaces: the trigger, the
    std::size_t to = 0;   // query and, after "[[", a "]]" right after the caret
};

// Looks in the 200 UTF-16 units before the caret (a byte offset on a character boundary): the
// last "[[" whose following text holds no "]]", "[" or line break; else "@" or "#" at the start
// of the text or after white space or "(", followed by up to 40 letters, digits or dashes.
std::optional<SuggestTrigger> suggestTrigger(std::string_view text, std::size_t caret);

// 3 when the candidate starts with the query, 2 when one of its words (split at blanks and
// dashes) does, 1 when it holds it or the query is empty, else 0; both normalised.
int suggestScore(std::string_view candidate, std::string_view query);

} // namespace wenlo::text
