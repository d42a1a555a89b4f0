#pragma once
// Splitting text into words at white space, trimming it, and lower-casing words.

#include <string>
#include <string_view>
#include <vector>

namespace wenlo::text {

struct Word {
    std::size_t start = 0; // byte offsets in the text
    std::size_t end = 0;
    std::string_view text;
};

// The words point into the text, which must outlive them.
std::vector<Word> splitWords(std::string_view text);
std::string_view trimWhiteSpace(std::string_view text);
// Lower case (full Unicode lower-casing; plain ASCII is done here without asking the platform).
std::string lowerCase(std::string_view text);
// The text with its first character in upper case (Slovenian locale): "žan" -> "Žan".
std::string upperFirst(std::string_view text);

} // namespace wenlo::text
