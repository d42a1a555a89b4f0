/*
 * Validates a notebook's resource lists and throws an invalid OpError with the first failing
 * rule's message, checking attachments, then history, templates, saved views and finally
 * bookmarks. Each attachment goes through validateAttachment: its Base64 payload must decode to
 * exactly its stated size, and an ink drawing is allowed only on a PNG, within stroke and point
 * limits. The field checks here (resource ids, UTF-16 lengths, control characters, MIME forms) are
 * shared with the bookmark rules, and uploadName and strokeRoom apply the same name and drawing
 * limits ahead of time.
 */
#include "store/notebook.hpp"

#include "engine/op_error.hpp"
#include "store/ids.hpp"
#include "store/names.hpp"
#include "store/notebook_bookmarks.hpp"
#include "text/utf16_offsets.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace wenlo::store {
namespace {

using engine::invalid;

// validateInk enforces the stroke and total-point caps; the per-stroke cap is used only by
// strokeRoom.
constexpr std::size_t kMaxStrokes = 2000;
constexpr std::size_t kMaxPoints = 100000;
constexpr std::size_t kMaxStrokePoints = 10000;
constexpr std::size_t kMaxNameLength = 240;

// textUpTo runs first, so get_string is reached only on a string of 1 to max UTF-16 units.
bool nameText(const json::value* value, std::size_t max) {
    return textUpTo(value, max, 1) && !isBlank(value->get_string());
}

// Number of bytes that a Base64 text decodes to, or -1 when it is not Base64.
// Base64's 64 symbols as a table (1 for a symbol): attachments are tens of megabytes of them.
constexpr std::array<unsigned char, 256> kBase64Symbols = [] {
    std::array<unsigned char, 256> symbols{};
    for (unsigned char c : std::string_view(
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")) {
        symbols[c] = 1;
    }
    return symbols;
}();

// The length must be a multiple of 4, at most two trailing '=' count as padding, and every other
// byte must be in the table. For "QUI=" the padding is 1, giving 4/4*3-1 = 2; an empty text gives
// 0.
long long base64Size(std::string_view text) {
    if (text.size() % 4 != 0) {
        return -1;
    }
    std::size_t padding = 0;
    // A third '=' is not counted as padding, so it reaches the symbol check, where '=' maps to 0
    // and fails.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    // Without a branch per character: valid data is the rule, and is read to its end anyway.
    unsigned char valid = 1;
    for (std::size_t i = 0; i + padding < text.size(); ++i) {
        valid &= kBase64Symbols[static_cast<unsigned char>(text[i])];
    }
    if (!valid) {
        return -1;
    }
    return (long long)(text.size() / 4 * 3) - (long long)padding;
}

// The range is inclusive; a missing member, a non-number, NaN or infinity fails.
bool finiteIn(const json::value* value, double min, double max) {
    auto number = value ? numberOf(*value) : std::nullopt;
    return number && std::isfinite(*number) && *number >= min && *number <= max;
}

// Each stroke needs a "#rrggbb" hex colour, a points array and a width from 1 to 30, and each
// point needs x in 0–1200, y in 0–800 and p in 0–1. Points are summed over all strokes, and the
// 100000 cap is checked only after every stroke has been read.
void validateInk(const json::value& ink) {
    const auto* strokes = ink.if_array();
    if (!strokes || strokes->size() > kMaxStrokes) {
        throw invalid("Invalid drawing");
    }
    std::size_t points = 0;
    for (const auto& stroke : *strokes) {
        const auto* object = stroke.if_object();
        const auto* color = object ? stringMember(*object, "color") : nullptr;
        const auto* list = object ? arrayMember(*object, "points") : nullptr;
        bool colorOk = color && color->size() == 7 && (*color)[0] == '#' &&
                       std::all_of(color->begin() + 1, color->end(), [](char c) {
                           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                                  (c >= 'A' && c <= 'F');
                       });
        if (!colorOk || !list || !finiteIn(member(*object, "width"), 1, 30)) {
            throw invalid("Invalid stroke");
        }
        for (const auto& point : *list) {
            const auto* p = point.if_object();
            if (!p || !finiteIn(member(*p, "x"), 0, 1200) || !finiteIn(member(*p, "y"), 0, 800) ||
                !finiteIn(member(*p, "p"), 0, 1)) {
                throw invalid("Invalid drawing point");
            }
        }
        points += list->size();
    }
    if (points > kMaxPoints) {
        throw invalid("Drawing is too detailed");
    }
}

const json::array& listOf(const json::object& notebook, std::string_view key, bool required) {
    // An absent optional list reads as this static empty array, so the returned reference stays
    // valid; a present value that is not an array is refused even when the list is optional.
    static const json::array empty;
    const json::value* value = member(notebook, key);
    if (!value) {
        if (required) {
            throw invalid("Invalid notebook resources");
        }
        return empty;
    }
    if (!value->is_array()) {
        throw invalid("Invalid notebook resources");
    }
    return value->get_array();
}

}  // namespace

bool isResourceId(const json::value* value) {
    if (!value || !value->is_string()) {
        return false;
    }
    std::string_view text = value->get_string();
    if (text.empty() || text.size() > 100) {
        return false;
    }
    for (char c : text) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == ':' || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool textUpTo(const json::value* value, std::size_t max, std::size_t min) {
    if (!value || !value->is_string()) {
        return false;
    }
    std::size_t length = text::utf16Length(value->get_string());
    return length >= min && length <= max;
}

// Bytes of multi-byte UTF-8 characters are all 0x80 or above, so only real C0 and DEL bytes trip
// the first loop.
bool hasControl(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    // C1 controls, U+0080–U+009F, are C2 80 to C2 9F in UTF-8.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        unsigned char next = static_cast<unsigned char>(text[i + 1]);
        if (static_cast<unsigned char>(text[i]) == 0xC2 && next >= 0x80 && next <= 0x9F) {
            return true;
        }
    }
    return false;
}

// Only the first '/' is exempt from the character check, so a second slash fails; the type and
// subtype must be non-empty ("/plain" and "text/" fail), and the 120 limit counts bytes.
bool isMime(std::string_view text) {
    std::size_t slash = text.find('/');
    if (slash == 0 || slash == std::string_view::npos || slash + 1 == text.size() ||
        text.size() > 120) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '.' || c == '+' || c == '-';
        if (!word && i != slash) {
            return false;
        }
    }
    return true;
}

// Example: 10 strokes holding 95000 points leave min(10000, 5000) = 5000 points for the next
// stroke.
std::optional<std::size_t> strokeRoom(std::size_t strokes, std::size_t points) {
    if (strokes >= kMaxStrokes || points >= kMaxPoints) {
        return std::nullopt;
    }
    return std::min(kMaxStrokePoints, kMaxPoints - points);
}

// Works code point by code point, so C0, DEL, C1 and both slashes become '_' without splitting a
// character; blankness is tested after the cut to 240 UTF-16 units, which matches the name rules
// of validateAttachment.
std::string uploadName(std::string_view fileName) {
    std::string cleaned;
    for (std::size_t pos = 0; pos < fileName.size();) {
        char32_t c = text::nextCodePoint(fileName, pos);
        bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        text::appendCodePoint(cleaned, control || c == '/' || c == '\\' ? U'_' : c);
    }
    cleaned.resize(text::bytesOfUtf16Prefix(cleaned, kMaxNameLength));
    return isBlank(cleaned) ? "Attachment" : cleaned;
}

void validateAttachment(const json::value& attachment) {
    const char* message = "Invalid attachment (maximum 8 MiB per file)";
    const auto* a = attachment.if_object();
    if (!a || !isResourceId(member(*a, "id")) || !isResourceId(member(*a, "note"))) {
        throw invalid(message);
    }
    const auto* name = stringMember(*a, "name");
    if (!name || !nameText(member(*a, "name"), kMaxNameLength) || hasControl(*name) ||
        name->find('/') != json::string::npos || name->find('\\') != json::string::npos) {
        throw invalid(message);
    }
    const auto* mime = stringMember(*a, "mime");
    if (!mime || !isMime(*mime) || !textUpTo(member(*a, "added"), 40)) {
        throw invalid(message);
    }
    const json::value* size = member(*a, "size");
    const auto* data = stringMember(*a, "data");
    // base64Size's -1 for malformed data never equals a size of at least 1, so bad Base64 fails
    // here too.
    if (!size || !isWholeNumber(*size) || *numberOf(*size) < 1 || *numberOf(*size) > 8388608 ||
        !data || base64Size(*data) != (long long)*numberOf(*size)) {
        throw invalid(message);
    }
    if (const json::value* ink = member(*a, "ink")) {
        if (*mime != "image/png") {
            throw invalid(message);
        }
        validateInk(*ink);
    }
}

void validateNotebook(const json::value& notebook) {
    const auto* object = notebook.if_object();
    if (!object) {
        throw invalid("Invalid notebook resources");
    }
    // Four lists must be present; bookmarks may be absent and is then validated as empty.
    const auto& attachments = listOf(*object, "attachments", true);
    const auto& history = listOf(*object, "history", true);
    const auto& templates = listOf(*object, "templates", true);
    const auto& views = listOf(*object, "views", true);
    const auto& bookmarks = listOf(*object, "bookmarks", false);
    if (attachments.size() > 1000 || history.size() > 400 || templates.size() > 100 ||
        views.size() > 100) {
        throw invalid("Invalid notebook resources");
    }
    std::set<std::string> ids;
    double total = 0;
    for (const auto& attachment : attachments) {
        validateAttachment(attachment);
        // validateAttachment has already ensured a string id and a numeric size, so these at()
        // lookups and the dereference find their values.
        if (!ids.insert(std::string(attachment.at("id").get_string())).second) {
            throw invalid("Duplicate attachment");
        }
        total += *numberOf(attachment.at("size"));
    }
    if (total > 33554432) {
        throw invalid("Attachments exceed the 32 MiB vault allowance. Remove an attachment first.");
    }
    std::size_t historyBytes = 0;
    for (const auto& revision : history) {
        const auto* r = revision.if_object();
        if (!r || !isResourceId(member(*r, "id")) || !isResourceId(member(*r, "note")) ||
            !textUpTo(member(*r, "title"), 1000) || !textUpTo(member(*r, "body"), 500000) ||
            !textUpTo(member(*r, "at"), 40)) {
            throw invalid("Invalid revision");
        }
        // This allowance counts UTF-8 bytes, while each body's own 500000 limit counts UTF-16
        // units.
        historyBytes += r->at("body").get_string().size();
    }
    if (historyBytes > 4194304) {
        throw invalid("History exceeds its allowance");
    }
    for (const auto& entry : templates) {
        const auto* t = entry.if_object();
        if (!t || !isResourceId(member(*t, "id")) || !nameText(member(*t, "name"), 100) ||
            !textUpTo(member(*t, "body"), 500000)) {
            throw invalid("Invalid template");
        }
    }
    for (const auto& entry : views) {
        const auto* v = entry.if_object();
        const json::value* pinned = v ? member(*v, "pinned") : nullptr;
        const json::value* bookmarked = v ? member(*v, "bookmarked") : nullptr;
        const auto* sort = v ? stringMember(*v, "sort") : nullptr;
        // pinned is required and bookmarked optional, both booleans; sort must be "updated",
        // "created" or "title".
        if (!v || !isResourceId(member(*v, "id")) || !nameText(member(*v, "name"), 100) ||
            !textUpTo(member(*v, "query"), 1000) || !textUpTo(member(*v, "folder"), 150) ||
            !pinned || !pinned->is_bool() || (bookmarked && !bookmarked->is_bool()) || !sort ||
            (*sort != "updated" && *sort != "created" && *sort != "title")) {
            throw invalid("Invalid saved view");
        }
    }
    validateBookmarks(bookmarks);
}

}  // namespace wenlo::store
