// The text services natively: ICU.
#include "text/text_services.hpp"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace wenlo::text {
namespace {

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::UnicodeString fromUtf8(std::string_view text) {
    // Malformed UTF-8 bytes come out as U+FFFD.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
}

// ICU reads \d and \w as Unicode classes; ECMAScript patterns mean ASCII by them.
std::string asciiClasses(std::string_view pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A lone backslash at the very end is copied as is. Every other backslash consumes the
        // character after it, so an escaped backslash passes through as a pair and a literal
        // backslash followed by d is not rewritten.
        if (pattern[i] != '\\' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        char next = pattern[++i];
        if (next == 'd') {
            // For example the pattern \d+ is compiled as [0-9]+, so Arabic-Indic or full-width
            // digits do not match, as in the web build.
            out += "[0-9]";
        } else if (next == 'D') {
            out += "[^0-9]";
        } else if (next == 'w') {
            out += "[A-Za-z0-9_]";
        } else if (next == 'W') {
            out += "[^A-Za-z0-9_]";
        } else {
            out += '\\';
            out += next;
        }
    }
    return out;
}

// Byte offset in UTF-8 of a UTF-16 index of the same text.
std::size_t utf8Offset(const icu::UnicodeString& text, int32_t index) {
    // Converts the first `index` UTF-16 units back to UTF-8 and measures them, so each call costs
    // time in proportion to the index.
    std::string prefix;
    text.tempSubString(0, index).toUTF8String(prefix);
    return prefix.size();
}

class IcuTextServices final : public TextServices {
public:
    // A throw here escapes from the first call of services(); a later call tries the construction
    // again.
    IcuTextServices() {
        UErrorCode status = U_ZERO_ERROR;
        nfd_ = icu::Normalizer2::getNFDInstance(status);
        if (U_FAILURE(status)) {
            throw std::runtime_error("text services: no NFD normaliser");
        }
        status = U_ZERO_ERROR;
        // Only failure codes throw; a fallback warning from ICU counts as success and keeps
        // whichever collator ICU returned.
        collator_.reset(icu::Collator::createInstance(icu::Locale("sl"), status));
        if (U_FAILURE(status)) {
            throw std::runtime_error("text services: no Slovenian collator");
        }
    }

    std::string decompose(std::string_view text) const override {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString out = nfd_->normalize(fromUtf8(text), status);
        // A normalisation error returns the input unchanged instead of throwing.
        return U_FAILURE(status) ? std::string(text) : toUtf8(out);
    }

    std::string lowerCase(std::string_view text) const override {
        icu::UnicodeString value = fromUtf8(text);
        // The root locale applies no language-specific casing rules, so the result does not depend
        // on the user's locale.
        value.toLower(icu::Locale::getRoot());
        return toUtf8(value);
    }

    std::string upperCase(std::string_view text) const override {
        icu::UnicodeString value = fromUtf8(text);
        value.toUpper(icu::Locale("sl"));
        return toUtf8(value);
    }

    int collate(std::string_view a, std::string_view b) const override {
        UErrorCode status = U_ZERO_ERROR;
        // collator_ belongs to the single shared instance, and every use of it holds
        // collatorMutex_ so callers on different threads take turns.
        std::lock_guard lock(collatorMutex_);
        auto result = collator_->compareUTF8(icu::StringPiece(a.data(), int32_t(a.size())),
                                             icu::StringPiece(b.data(), int32_t(b.size())), status);
        return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
    }

    std::vector<std::uint32_t> collationRanks(
        const std::vector<std::string_view>& texts) const override {
        std::vector<std::string> keys(texts.size());
        {
            std::lock_guard lock(collatorMutex_);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                icu::UnicodeString text = fromUtf8(texts[i]);
                // ICU sort keys are fetched in two passes: a null buffer returns the key's size,
                // then the second call fills a buffer of that size.
                int32_t size = collator_->getSortKey(text, nullptr, 0);
                keys[i].resize(std::size_t(size));
                collator_->getSortKey(text, reinterpret_cast<uint8_t*>(keys[i].data()), size);
            }
        }
        std::vector<std::uint32_t> order(texts.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
        std::vector<std::uint32_t> ranks(texts.size());
        // Ranks go up by one only where neighbouring keys differ. For example {"č", "c", "d", "c"}
        // sort as c, c, č, d and get ranks [1, 0, 2, 0].
        std::uint32_t rank = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && keys[order[i]] != keys[order[i - 1]]) {
                ++rank;
            }
            ranks[order[i]] = rank;
        }
        return ranks;
    }

    bool isLetter(char32_t codePoint) const override { return u_isalpha(UChar32(codePoint)); }

    bool isSpace(char32_t codePoint) const override {
        // White_Space lacks U+FEFF, but ECMAScript's \s includes it, so it is added here.
        return u_isUWhiteSpace(UChar32(codePoint)) || codePoint == 0xFEFF;
    }

    std::optional<RegexMatch> regexFind(std::string_view pattern, std::string_view flags,
                                        std::string_view text, std::size_t from) const override {
        uint32_t options = 0;
        // Other flag letters are ignored, and a repeated flag does nothing more.
        for (char flag : flags) {
            if (flag == 'i') {
                options |= UREGEX_CASE_INSENSITIVE;
            } else if (flag == 'm') {
                options |= UREGEX_MULTILINE;
            } else if (flag == 's') {
                options |= UREGEX_DOTALL;
            }
        }
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(fromUtf8(asciiClasses(pattern)), options, parseError, status));
        if (U_FAILURE(status)) {
            throw std::invalid_argument("bad regular expression: " + std::string(pattern));
        }
        icu::UnicodeString subject = fromUtf8(text);
        std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
        // `from` is clamped to the text's length, then turned into a UTF-16 index by converting
        // the bytes before it.
        int32_t start16 = fromUtf8(text.substr(0, std::min(from, text.size()))).length();
        // No match and a matcher error both give nullopt; an invalid pattern has already thrown
        // above.
        if (U_FAILURE(status) || !matcher->find(start16, status) || U_FAILURE(status)) {
            return std::nullopt;
        }
        RegexMatch match;
        int32_t begin = matcher->start(status);
        int32_t end = matcher->end(status);
        // ICU reports UTF-16 indices, which are turned back into UTF-8 byte offsets here.
        match.start = utf8Offset(subject, begin);
        match.length = utf8Offset(subject, end) - match.start;
        for (int32_t group = 0; group <= matcher->groupCount(); ++group) {
            // A group that took no part in the match starts at -1.
            if (matcher->start(group, status) < 0) {
                match.groups.emplace_back(std::nullopt);
            } else {
                match.groups.emplace_back(toUtf8(matcher->group(group, status)));
            }
        }
        return match;
    }

    bool randomBytes(std::uint8_t* out, std::size_t count) const override {
        // Returns false when /dev/urandom cannot be opened or yields fewer than `count` bytes.
        std::ifstream source("/dev/urandom", std::ios::binary);
        return bool(source.read(reinterpret_cast<char*>(out), std::streamsize(count)));
    }

private:
    const icu::Normalizer2* nfd_ = nullptr;
    std::unique_ptr<icu::Collator> collator_;
    // Mutable so that the const overrides can lock it.
    mutable std::mutex collatorMutex_;
};

}  // namespace

const TextServices& services() {
    // Built on the first call; C++ makes this initialisation safe against concurrent first calls.
    static const IcuTextServices instance;
    return instance;
}

}  // namespace wenlo::text
