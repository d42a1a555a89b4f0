#pragma once
// The platform's text services, behind one small interface: ICU natively, the web platform
// (String.prototype.normalize, Intl.Collator, RegExp with the u flag, crypto) in WebAssembly.
// The core never hand-rolls Unicode; everything that needs it goes through here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wenlo::text {

// One regular-expression match. Offsets and lengths are in bytes of the UTF-8 input; a group
// that did not take part in the match is nullopt.
struct RegexMatch {
    std::size_t start = 0;
    std::size_t length = 0;
    std::vector<std::optional<std::string>> groups;  // groups[0] is the whole match
};

class TextServices {
public:
    virtual ~TextServices() = default;

    // Unicode canonical decomposition (NFD).
    virtual std::string decompose(std::string_view text) const = 0;
    // Full Unicode lower-casing, locale independent.
    virtual std::string lowerCase(std::string_view text) const = 0;
    // Upper case in the Slovenian locale.
    virtual std::string upperCase(std::string_view text) const = 0;
    // Slovenian collation: negative, zero or positive.
    virtual int collate(std::string_view a, std::string_view b) const = 0;
    // The texts' places in Slovenian collation order, in one pass over all of them: ranks[i] is
    // below ranks[j] when texts[i] sorts before texts[j], and texts that collate equal share one.
    virtual std::vector<std::uint32_t> collationRanks(
        const std::vector<std::string_view>& texts) const = 0;
    // Whether a code point is a Unicode letter (\p{L}).
    virtual bool isLetter(char32_t codePoint) const = 0;
    // Whether a code point is white space as regular expressions' \s reads it.
    virtual bool isSpace(char32_t codePoint) const = 0;
    // The first match of an ECMAScript-style pattern (Unicode classes such as \p{L}, look-ahead
    // and look-behind) at or after the byte offset `from`. Flags: any of "i" (ignore case),
    // "m" (multi-line), "s" (dot matches new lines). A bad pattern throws std::invalid_argument.
    virtual std::optional<RegexMatch> regexFind(std::string_view pattern, std::string_view flags,
                                                std::string_view text,
                                                std::size_t from = 0) const = 0;
    // Bytes from the platform's cryptographic generator; false when it is unavailable.
    virtual bool randomBytes(std::uint8_t* out, std::size_t count) const = 0;
};

// The services of the platform this core was built for.
const TextServices& services();

// Convenience: whether the pattern matches anywhere in the text.
bool regexTest(std::string_view pattern, std::string_view flags, std::string_view text);

}  // namespace wenlo::text
