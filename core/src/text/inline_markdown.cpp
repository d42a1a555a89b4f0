/*
 * Reads the inline dialect into nodes in a single left-to-right pass. At each byte, readToken
 * chooses a reader by the character. A reader that matches pushes a node and returns the position
 * after it; one that fails returns the same position, and run then copies that byte into
 * `pending_`. Text is gathered in `pending_` and turned into one text node before the next other
 * node, so neighbouring text is never split. Emphasis bodies and link labels are read by nested
 * parsers one level deeper, up to `deepest`. plainText turns the resulting tree back into words.
 */
#include "text/inline_markdown.hpp"

#include "text/ascii.hpp"

#include "store/names.hpp"
#include "text/backtick_runs.hpp"
#include "text/char_classes.hpp"
#include "text/link_address.hpp"
#include "text/reference_tokens.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <array>

namespace wenlo::text {
namespace {

// At this depth emphasis is no longer read, and link labels are kept as plain text, which bounds
// recursion on deeply nested input.
constexpr int deepest = 4;
// Only these characters are escaped by a backslash; before any other character the backslash stays
// as written.
constexpr std::string_view escapable = "\\`*_[]#@!~|>-";
// The order must match markerIndex, since closers_ is indexed the same way.
constexpr std::array<std::string_view, 5> emphasisMarkers = {"*", "**", "_", "__", "~~"};

// A letter or digit in the sense of the inline dialect: any Unicode letter or number, or "_".
bool isWordChar(char32_t c) {
    return c == '_' || isLetterOrNumber(c);
}

char32_t codePointAt(std::string_view text, std::size_t pos) {
    return text::nextCodePoint(text, pos);
}

// The code point before `pos`, or nothing at the start.
std::optional<char32_t> codePointBefore(std::string_view text, std::size_t pos) {
    if (pos == 0) {
        return std::nullopt;
    }
    std::size_t start = pos - 1;
    while (start > 0 && pos - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    return codePointAt(text, start);
}

bool isBlankAt(std::string_view text, std::size_t pos) {
    return pos < text.size() && store::isSpaceCodePoint(codePointAt(text, pos));
}

// Whether the code point before `pos` is a word character or one of `others`.
bool precededBy(std::string_view text, std::size_t pos, std::string_view others) {
    // Gives false at the very start of the text; `others` is matched only against ASCII code
    // points.
    const std::optional<char32_t> before = codePointBefore(text, pos);
    return before && (isWordChar(*before) ||
                      (*before < 0x80 && others.find(char(*before)) != std::string_view::npos));
}

bool followedByWordChar(std::string_view text, std::size_t pos) {
    return pos < text.size() && isWordChar(codePointAt(text, pos));
}

bool isEscapeAt(std::string_view text, std::size_t pos) {
    // Expects `pos` inside the text; a backslash as the last character is no escape.
    return text[pos] == '\\' && pos + 1 < text.size() &&
           escapable.find(text[pos + 1]) != std::string_view::npos;
}

// Scans from `pos` to the first of `stops`, refusing any of `refused` and more than `maxUnits`
// UTF-16 units; gives the position of the stop character. With `skipEscapes`, an escaped
// character (as "\\]") is passed over, so link text written with escapes reads back whole.
std::optional<std::size_t> scanTo(std::string_view text, std::size_t pos, char stop,
                                  std::string_view refused, std::size_t maxUnits,
                                  bool skipEscapes = false) {
    // Lengths are counted in UTF-16 units via utf16Length; an escape pair counts both of its
    // characters. A line break or the end of text before the stop means no match.
    std::size_t units = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        const std::size_t length = skipEscapes && isEscapeAt(text, pos) ? 2 : 1;
        if (length == 1 && c == stop) {
            return pos;
        }
        if ((length == 1 && refused.find(c) != std::string_view::npos) || isLineBreak(c)) {
            return std::nullopt;
        }
        units += utf16Length(text.substr(pos, length));
        if (units > maxUnits) {
            return std::nullopt;
        }
        pos += length;
    }
    return std::nullopt;
}

// An address of 1 to 2000 units without blanks or parentheses starting at `pos`: its end.
std::optional<std::size_t> scanAddress(std::string_view text, std::size_t pos) {
    const std::size_t start = pos;
    std::size_t units = 0;
    while (pos < text.size() && text[pos] != '(' && text[pos] != ')' && !isBlankAt(text, pos)) {
        std::size_t next = pos;
        const char32_t c = nextCodePoint(text, next);
        // A code point above U+FFFF counts as two units, as in UTF-16; an empty address (for
        // example "()") gives nothing.
        units += c > 0xFFFF ? 2 : 1;
        if (units > 2000) {
            return std::nullopt;
        }
        pos = next;
    }
    return pos > start ? std::optional<std::size_t>(pos) : std::nullopt;
}

InlineNode textNode(std::string value) {
    InlineNode node;
    node.value = std::move(value);
    return node;
}

InlineNode linkNode(const LinkAddress& address, std::vector<InlineNode> children) {
    InlineNode node;
    node.kind = InlineKind::Link;
    node.href = address.href;
    node.external = address.external;
    node.children = std::move(children);
    return node;
}

class InlineParser {
public:
    // `text` is only viewed, so the string it points into must outlive the parser and the call to
    // run.
    InlineParser(std::string_view text, int depth) : text_(text), depth_(depth) {}

    std::vector<InlineNode> run() {
        std::size_t pos = 0;
        while (pos < text_.size()) {
            const std::size_t next = readToken(pos);
            if (next == pos) {
                // No token starts here, so the byte is kept as literal text; multi-byte characters
                // are copied one byte at a time and reassemble in `pending_`.
                pending_ += text_[pos];
                ++pos;
            } else {
                pos = next;
            }
        }
        flush();
        return std::move(nodes_);
    }

private:
    // Reads the token at `pos` and gives the position after it; `pos` itself when there is none.
    std::size_t readToken(std::size_t pos) {
        switch (text_[pos]) {
        case '\\':
            return readEscape(pos);
        case '`':
            return readCode(pos);
        case '!':
            return readImage(pos);
        case '[': {
            // A page link is tried first, so text that reads both as a page link and as a link
            // becomes a page link.
            const std::size_t afterPageLink = readPageLink(pos);
            return afterPageLink != pos ? afterPageLink : readLink(pos);
        }
        case 'h':
            return readWebAddress(pos);
        case '@':
            return readMention(pos);
        case '#':
            return readTag(pos);
        case '*':
        case '_':
        case '~':
            return readEmphasis(pos);
        default:
            return isDigit(text_[pos]) ? readInvoice(pos) : pos;
        }
    }

    std::size_t readEscape(std::size_t pos) {
        if (isEscapeAt(text_, pos)) {
            pending_ += text_[pos + 1];
            return pos + 2;
        }
        // A backslash before a non-escapable character stays literal, through run.
        return pos;
    }

    std::size_t readCode(std::size_t pos) {
        const std::size_t length = runLength(text_, pos);
        const std::size_t contentStart = pos + length;
        // The backtick index is built only once, when the first backtick is met, and is reused for
        // later code spans.
        if (!backticks_) {
            backticks_.emplace(text_);
        }
        const std::optional<std::size_t> close = backticks_->closingRun(contentStart, length);
        if (!close) {
            // An unmatched run is kept whole as text, so "``" with no closer is not tried again as
            // two single backticks.
            pending_ += text_.substr(pos, length);
            return contentStart;
        }
        std::string_view content = text_.substr(contentStart, *close - contentStart);
        // One blank is removed from each end only when both ends have one: "` a `" gives "a",
        // while "` a`" keeps " a".
        if (content.size() >= 2 && content.front() == ' ' && content.back() == ' ') {
            content = content.substr(1, content.size() - 2);
        }
        InlineNode node;
        node.kind = InlineKind::Code;
        node.value = std::string(content);
        push(std::move(node));
        return *close + length;
    }

    std::size_t readImage(std::size_t pos) {
        if (std::optional<AttachmentToken> attachment = readAttachmentToken(text_, pos)) {
            InlineNode node;
            node.kind = InlineKind::Attachment;
            node.value = std::move(attachment->id);
            push(std::move(node));
            return attachment->end;
        }
        // Only an attachment token or "![alt](address)" is read here; unlike a link, the address
        // must be followed directly by ")", with no title.
        if (pos + 1 >= text_.size() || text_[pos + 1] != '[') {
            return pos;
        }
        const std::optional<std::size_t> altEnd = scanTo(text_, pos + 2, ']', "[", 500);
        if (!altEnd || *altEnd + 1 >= text_.size() || text_[*altEnd + 1] != '(') {
            return pos;
        }
        const std::optional<std::size_t> addressEnd = scanAddress(text_, *altEnd + 2);
        if (!addressEnd || *addressEnd >= text_.size() || text_[*addressEnd] != ')') {
            return pos;
        }
        std::string alt(text_.substr(pos + 2, *altEnd - pos - 2));
        if (alt.empty()) {
            alt = "image";
        }
        const auto address = linkAddress(text_.substr(*altEnd + 2, *addressEnd - *altEnd - 2));
        if (address) {
            // An image becomes a link whose only child is its alt text; a rejected address keeps
            // the alt as plain text, while the whole construct is still consumed.
            push(linkNode(*address, {textNode(alt)}));
        } else {
            pending_ += alt;
        }
        return *addressEnd + 1;
    }

    std::size_t readPageLink(std::size_t pos) {
        std::optional<PageLinkToken> token = readPageLinkToken(text_, pos);
        if (!token) {
            return pos;
        }
        InlineNode node;
        node.kind = InlineKind::Wikilink;
        // The key is computed before `target` is moved out of the token; swapping these two lines
        // would take the key of an emptied string.
        node.key = pageKey(token->target);
        node.target = std::move(token->target);
        node.label = std::move(token->label);
        push(std::move(node));
        return token->end;
    }

    std::size_t readLink(std::size_t pos) {
        const std::optional<std::size_t> textEnd = scanTo(text_, pos + 1, ']', "[", 500, true);
        // "[]" with an empty label is rejected, as is a label not followed at once by "(".
        if (!textEnd || *textEnd == pos + 1 || *textEnd + 1 >= text_.size() ||
            text_[*textEnd + 1] != '(') {
            return pos;
        }
        const std::size_t addressStart = *textEnd + 2;
        const std::optional<std::size_t> addressEnd = scanAddress(text_, addressStart);
        if (!addressEnd) {
            return pos;
        }
        const std::optional<std::size_t> close = linkClose(*addressEnd);
        if (!close) {
            return pos;
        }
        const std::string_view label = text_.substr(pos + 1, *textEnd - pos - 1);
        // The label is parsed in turn unless the depth limit is reached, in which case it stays
        // raw text.
        std::vector<InlineNode> children =
            depth_ < deepest ? InlineParser(label, depth_ + 1).run()
                             : std::vector<InlineNode>{textNode(std::string(label))};
        const auto address = linkAddress(text_.substr(addressStart, *addressEnd - addressStart));
        if (address) {
            push(linkNode(*address, std::move(children)));
        } else {
            // With a rejected address, the label's nodes take the link's place, so its formatting
            // survives without the link.
            for (InlineNode& child : children) {
                push(std::move(child));
            }
        }
        return *close + 1;
    }

    // After a link's address: ")" or blanks, a title in double quotes and ")". The ")" position.
    std::optional<std::size_t> linkClose(std::size_t pos) const {
        if (pos < text_.size() && text_[pos] == ')') {
            return pos;
        }
        std::size_t quote = pos;
        while (quote < text_.size() && (text_[quote] == ' ' || text_[quote] == '\t')) {
            ++quote;
        }
        // A title needs at least one blank or tab before its opening quote; "(url"x")" is not
        // read.
        if (quote == pos || quote >= text_.size() || text_[quote] != '"') {
            return std::nullopt;
        }
        // The title may not pass a line break or 200 units and must be followed at once by ")"; it
        // is checked, then dropped.
        const std::optional<std::size_t> titleEnd = scanTo(text_, quote + 1, '"', "", 200);
        if (!titleEnd || *titleEnd + 1 >= text_.size() || text_[*titleEnd + 1] != ')') {
            return std::nullopt;
        }
        return *titleEnd + 1;
    }

    std::size_t readWebAddress(std::size_t pos) {
        const std::string_view rest = text_.substr(pos);
        const std::size_t schemeLength = rest.starts_with("http://")    ? 7
                                         : rest.starts_with("https://") ? 8
                                                                        : 0;
        if (schemeLength == 0 || precededBy(text_, pos, "")) {
            return pos;
        }
        std::size_t end = pos;
        std::size_t units = 0;
        while (end < text_.size() &&
               std::string_view("<>()[]").find(text_[end]) == std::string_view::npos) {
            std::size_t next = end;
            const char32_t c = nextCodePoint(text_, next);
            units += c > 0xFFFF ? 2 : 1;
            if (units > 2000 || store::isSpaceCodePoint(c)) {
                break;
            }
            end = next;
        }
        while (end > pos + schemeLength &&
               std::string_view(".,;:!?'\"").find(text_[end - 1]) != std::string_view::npos) {
            --end;
        }
        if (end <= pos + schemeLength) {
            return pos;
        }
        const std::string address(text_.substr(pos, end - pos));
        push(linkNode({address, true}, {textNode(address)}));
        return end;
    }

    std::size_t readMention(std::size_t pos) {
        const std::size_t start = pos + 1;
        // A mention must start with an ASCII letter or digit and must not follow a word character,
        // "." or "@", so "me@host" stays text.
        if (start >= text_.size() || !(isAsciiLetter(text_[start]) || isDigit(text_[start])) ||
            precededBy(text_, pos, ".@")) {
            return pos;
        }
        const std::size_t end = nameTokenEnd(text_, start);
        InlineNode node;
        node.kind = InlineKind::Mention;
        node.name = nameKeyPart(text_.substr(start, end - start));
        node.key = "person:" + node.name;
        push(std::move(node));
        return end;
    }

    std::size_t readTag(std::size_t pos) {
        const std::size_t start = pos + 1;
        // A tag must start with an ASCII letter, so "#1" is no tag; it must also not follow a word
        // character, "&" or "/".
        if (start >= text_.size() || !isAsciiLetter(text_[start]) || precededBy(text_, pos, "&/")) {
            return pos;
        }
        const std::size_t end = nameTokenEnd(text_, start);
        InlineNode node;
        node.kind = InlineKind::Tag;
        node.name = nameKeyPart(text_.substr(start, end - start));
        node.key = "tag:" + node.name;
        push(std::move(node));
        return end;
    }

    std::size_t readInvoice(std::size_t pos) {
        // Digits right after a word character, "/" or "." are never read as an invoice.
        if (precededBy(text_, pos, "/.")) {
            return pos;
        }
        const std::optional<InvoiceToken> token = readInvoiceToken(text_, pos);
        // The token must end at a boundary: a following word character or "/" means this is not an
        // invoice.
        if (!token || followedByWordChar(text_, token->end) ||
            (token->end < text_.size() && text_[token->end] == '/')) {
            return pos;
        }
        InlineNode node;
        node.kind = InlineKind::Invoice;
        node.number = token->number;
        node.year = token->year;
        node.raw = std::string(text_.substr(pos, token->end - pos));
        node.key = invoiceKey(*token);
        push(std::move(node));
        return token->end;
    }

    std::size_t readEmphasis(std::size_t pos) {
        const char mark = text_[pos];
        const bool doubled = pos + 1 < text_.size() && text_[pos + 1] == mark;
        // A single "~" is never a marker, and "_" right after a word character stays literal, so
        // "snake_case" is plain text.
        if (depth_ >= deepest || (mark == '~' && !doubled) ||
            (mark == '_' && precededBy(text_, pos, ""))) {
            return pos;
        }
        const std::size_t length = doubled ? 2 : 1;
        const std::size_t contentStart = pos + length;
        // An opener followed by a blank, or at the end of the text, is no opener.
        if (contentStart >= text_.size() || isBlankAt(text_, contentStart)) {
            return pos;
        }
        const std::size_t marker = markerIndex(mark, doubled);
        // Searching from contentStart + 1 requires at least one character of content. For "**a**":
        // contentStart 2, the closer "**" is found at 3, the content is "a", and reading resumes
        // at 5.
        const std::optional<std::size_t> close = closer(marker, contentStart + 1);
        if (!close) {
            return pos;
        }
        InlineNode node;
        node.kind = mark == '~' ? InlineKind::Del : doubled ? InlineKind::Strong : InlineKind::Em;
        node.children =
            InlineParser(text_.substr(contentStart, *close - contentStart), depth_ + 1).run();
        push(std::move(node));
        return *close + length;
    }

    // The index of "*", "**", "_", "__" or "~~" in emphasisMarkers.
    static std::size_t markerIndex(char mark, bool doubled) {
        if (mark == '~') {
            return 4;
        }
        // "*" 0, "**" 1, "_" 2, "__" 3, "~~" 4.
        return (mark == '_' ? 2 : 0) + (doubled ? 1 : 0);
    }

    // The first valid closing marker at or after `from`: not after a blank and, for underscores,
    // not before a letter or digit. Positions are collected once per marker.
    std::optional<std::size_t> closer(std::size_t marker, std::size_t from) {
        std::optional<std::vector<std::size_t>>& positions = closers_[marker];
        if (!positions) {
            positions.emplace();
            const std::string_view string = emphasisMarkers[marker];
            // The search starts at 1 so a code point before `at` always exists; `find` moves
            // forward, so positions come out ascending, which lower_bound needs.
            for (std::size_t at = text_.find(string, 1); at != std::string_view::npos;
                 at = text_.find(string, at + 1)) {
                const bool afterBlank = store::isSpaceCodePoint(*codePointBefore(text_, at));
                const bool beforeWord =
                    string[0] == '_' && followedByWordChar(text_, at + string.size());
                if (!afterBlank && !beforeWord) {
                    positions->push_back(at);
                }
            }
        }
        const auto found = std::lower_bound(positions->begin(), positions->end(), from);
        return found == positions->end() ? std::nullopt : std::optional<std::size_t>(*found);
    }

    void flush() {
        if (!pending_.empty()) {
            nodes_.push_back(textNode(std::move(pending_)));
            // Clearing after the move leaves `pending_` empty for the next text.
            pending_.clear();
        }
    }

    void push(InlineNode node) {
        // Text nodes are merged into the text being gathered rather than added, so two text pieces
        // in a row become one node.
        if (node.kind == InlineKind::Text) {
            pending_ += node.value;
            return;
        }
        flush();
        nodes_.push_back(std::move(node));
    }

    std::string_view text_;
    int depth_;
    std::string pending_;
    std::vector<InlineNode> nodes_;
    // Created on the first backtick, in readCode.
    std::optional<BacktickRuns> backticks_;
    // One lazily built, sorted list of valid closer positions per marker, owned by this parser
    // alone; nested parsers build their own for their text.
    std::array<std::optional<std::vector<std::size_t>>, emphasisMarkers.size()> closers_;
};

} // namespace

std::string_view inlineKindName(InlineKind kind) {
    switch (kind) {
    case InlineKind::Text:
        return "text";
    case InlineKind::Break:
        return "br";
    case InlineKind::Code:
        return "code";
    case InlineKind::Strong:
        return "strong";
    case InlineKind::Em:
        return "em";
    case InlineKind::Del:
        return "del";
    case InlineKind::Link:
        return "link";
    case InlineKind::Wikilink:
        return "wikilink";
    case InlineKind::Mention:
        return "mention";
    case InlineKind::Tag:
        return "tag";
    case InlineKind::Invoice:
        return "invoice";
    case InlineKind::Attachment:
        return "attachment";
    }
    // Reached only for a value outside the listed kinds.
    return "text";
}

std::vector<InlineNode> parseInline(std::string_view text, int depth) {
    // A fresh parser on each call, so no cached positions carry over between texts.
    return InlineParser(text, depth).run();
}

std::string plainText(const std::vector<InlineNode>& nodes) {
    std::string out;
    for (const InlineNode& node : nodes) {
        switch (node.kind) {
        case InlineKind::Text:
        case InlineKind::Code:
            out += node.value;
            break;
        case InlineKind::Break:
            out += ' ';
            break;
        case InlineKind::Wikilink:
            out += node.label.value_or(node.target);
            break;
        case InlineKind::Mention:
            out += "@" + node.name;
            break;
        case InlineKind::Tag:
            out += "#" + node.name;
            break;
        case InlineKind::Invoice:
            out += node.raw;
            break;
        case InlineKind::Attachment:
            // Strong, em, del and link give the words of their children.
            break; // a file or drawing has no words
        default:
            out += plainText(node.children);
        }
    }
    return out;
}

} // namespace wenlo::text
