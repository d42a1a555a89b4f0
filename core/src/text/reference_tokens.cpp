/*
 * Reads the tokens that point at records, each reader starting at a given byte and returning the
 * parsed parts with the byte just after the token, or nothing when the text there does not match.
 * Page links use partEnd to bound their target and label. Invoice numbers use digitsFrom to
 * measure their digit runs. Attachment markers are matched by their fixed opening. pageKey and
 * invoiceKey turn parsed tokens into the keys that references are compared by. No state is shared
 * between calls.
 */
#include "text/reference_tokens.hpp"

#include "text/ascii.hpp"

#include "store/names.hpp"
#include "text/utf8.hpp"
#include "text/words.hpp"

namespace wenlo::text {
namespace {

// Counts the ASCII digits from `pos`, zero when `pos` is at or past the end; for "12/24" at 0 it
// gives 2.
std::size_t digitsFrom(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - pos;
}

// The end of 1 to 200 characters (UTF-16 units) up to one of `stops`, refusing "[" and line
// breaks; nothing when the run is empty, too long or refused.
std::optional<std::size_t> partEnd(std::string_view text, std::size_t pos, std::string_view stops) {
    const std::size_t start = pos;
    std::size_t units = 0;
    while (pos < text.size() && stops.find(text[pos]) == std::string_view::npos) {
        if (text[pos] == '[' || isLineBreak(text[pos])) {
            return std::nullopt;
        }
        units += utf16Length(text.substr(pos, 1));
        if (units > 200) {
            return std::nullopt;
        }
        ++pos;
    }
    // The run must be closed by a stop character, so a link still open at the end of the text is
    // refused, as is an empty run.
    if (pos == start || pos >= text.size()) {
        return std::nullopt;
    }
    return pos;
}

} // namespace

std::optional<PageLinkToken> readPageLinkToken(std::string_view text, std::size_t pos) {
    if (text.substr(pos, 2) != "[[") {
        return std::nullopt;
    }
    const std::size_t targetStart = pos + 2;
    const std::optional<std::size_t> targetEnd = partEnd(text, targetStart, "]|");
    if (!targetEnd) {
        return std::nullopt;
    }
    PageLinkToken token;
    token.target = std::string(trimWhiteSpace(text.substr(targetStart, *targetEnd - targetStart)));
    std::size_t close = *targetEnd;
    // Safe to index, since partEnd only returns positions inside the text; for "[[Home|start]]"
    // the target stops at the "|" at byte 6, the label at the "]" at byte 12, and the token ends
    // at 14.
    if (text[close] == '|') {
        const std::optional<std::size_t> labelEnd = partEnd(text, close + 1, "]");
        if (!labelEnd) {
            return std::nullopt;
        }
        const std::string_view label =
            trimWhiteSpace(text.substr(close + 1, *labelEnd - close - 1));
        if (!label.empty()) {
            token.label = std::string(label);
        }
        close = *labelEnd;
    }
    // Catches a first "]" not followed by a second, as in "[[a]b", and a target that was only
    // blanks, as in "[[  ]]".
    if (text.substr(close, 2) != "]]" || token.target.empty()) {
        return std::nullopt;
    }
    token.end = close + 2;
    return token;
}

// The first character is taken unchecked; the 64 counts it, so a handle or tag never exceeds 64
// bytes.
std::size_t nameTokenEnd(std::string_view text, std::size_t start) {
    std::size_t end = start + 1;
    while (end < text.size() && end - start < 64 &&
           (isAsciiLetter(text[end]) || isDigit(text[end]) || text[end] == '-')) {
        ++end;
    }
    return end;
}

// "Team--" gives "team".
std::string nameKeyPart(std::string_view name) {
    while (!name.empty() && name.back() == '-') {
        name.remove_suffix(1);
    }
    return lowerCase(name);
}

// "12/24" gives number 12, year 2024, end 5; "3/2025" gives 2025.
std::optional<InvoiceToken> readInvoiceToken(std::string_view text, std::size_t pos) {
    const std::size_t digits = digitsFrom(text, pos);
    const std::size_t slash = pos + digits;
    if (digits == 0 || digits > 3 || slash >= text.size() || text[slash] != '/') {
        return std::nullopt;
    }
    const std::size_t yearStart = slash + 1;
    const std::size_t yearDigits = digitsFrom(text, yearStart);
    std::size_t yearLength = 0;
    // With more digits not starting "20", only the first two are taken and the rest is left for
    // the caller to judge by what follows the end.
    if (yearDigits >= 4 && text.substr(yearStart, 2) == "20") {
        yearLength = 4;
    } else if (yearDigits >= 2) {
        yearLength = 2;
    }
    if (yearLength == 0) {
        return std::nullopt;
    }
    InvoiceToken token;
    // At most three and four digits are parsed, so stoi cannot overflow here.
    token.number = std::stoi(std::string(text.substr(pos, digits)));
    token.year = std::stoi(std::string(text.substr(yearStart, yearLength)));
    if (yearLength == 2) {
        token.year += 2000;
    }
    token.end = yearStart + yearLength;
    return token;
}

std::optional<AttachmentToken> readAttachmentToken(std::string_view text, std::size_t pos) {
    constexpr std::string_view opening = "![[kelda-attachment:";
    if (text.substr(pos, opening.size()) != opening) {
        return std::nullopt;
    }
    const std::size_t idStart = pos + opening.size();
    std::size_t idEnd = idStart;
    // The loop may run one byte past 200 so that the check below can tell an over-long id from one
    // of exactly 200.
    while (idEnd < text.size() && idEnd - idStart <= 200 &&
           std::string_view("[]| \t\r\n").find(text[idEnd]) == std::string_view::npos) {
        ++idEnd;
    }
    if (idEnd == idStart || idEnd - idStart > 200 || text.substr(idEnd, 2) != "]]") {
        return std::nullopt;
    }
    return AttachmentToken{std::string(text.substr(idStart, idEnd - idStart)), idEnd + 2};
}

std::optional<std::string> attachmentLineId(std::string_view line) {
    std::optional<AttachmentToken> token = readAttachmentToken(line, 0);
    // Any text after the marker, even a blank, refuses the line.
    if (!token || token->end != line.size()) {
        return std::nullopt;
    }
    return std::move(token->id);
}

std::string pageKey(std::string_view target) {
    // The target goes through normalizeName, so spellings it folds together share one key.
    return "page:" + store::normalizeName(target);
}

std::string invoiceKey(const InvoiceToken& invoice) {
    // Number 12, year 2024 gives "invoice:12/2024"; leading zeros vanish through stoi, so "012/24"
    // and "12/24" share a key.
    return "invoice:" + std::to_string(invoice.number) + "/" + std::to_string(invoice.year);
}

} // namespace wenlo::text
