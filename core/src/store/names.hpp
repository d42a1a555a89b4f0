#pragma once
// Name normalisation and slugs: how titles, names, handles and search text are compared.

#include <string>
#include <string_view>

namespace wenlo::store {

// Decomposes accents and drops the combining marks U+0300–U+036F; maps đ/Đ to d, ł/Ł to l,
// ß to ss, ø/Ø to o; lower-cases; collapses white space to single blanks and trims.
std::string normalizeName(std::string_view text);

// Collapses runs of white space to one blank and trims (titles as the user typed them).
std::string collapseSpace(std::string_view text);

// A name as a toast shows it: white space collapsed and trimmed; past 32 characters (code points),
// the first 31 without trailing blanks and "…".
std::string toastText(std::string_view text);

// Whether a code point is white space (ASCII answered here, the rest by the text services).
bool isSpaceCodePoint(char32_t codePoint);

// Whether the text is empty or white space only.
bool isBlank(std::string_view text);

// A URL-safe slug of at most `max` characters, "untitled" when nothing is left.
std::string slugify(std::string_view text, std::size_t max = 60);

}  // namespace wenlo::store
