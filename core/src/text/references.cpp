/*
 * Scans a text for references line by line, skipping fenced code blocks: scanReferences keeps the
 * open fence across lines and hands every other line to a LineScanner. The scanner walks its line,
 * dispatching on the byte at each position to the token readers of reference_tokens. It appends
 * each found Reference with byte offsets into the whole text, and jumps over code spans by
 * matching backtick runs. rewriteToken is built on the scanner: it copies the text and swaps only
 * the matching mentions or tags.
 */
#include "text/references.hpp"

#include "text/ascii.hpp"

#include "text/backtick_runs.hpp"
#include "text/reference_tokens.hpp"
#include "text/words.hpp"

namespace wenlo::text {
namespace {

// A letter or digit in the sense of the scanner: ASCII, or "_".
bool isWordByte(char c) {
    return isAsciiLetter(c) || isDigit(c) || c == '_';
}

// Whether the byte before `pos` is a word byte or one of `others`.
bool precededBy(std::string_view text, std::size_t pos, std::string_view others) {
    // False at the start of a line, so a token there is never refused for what comes before it.
    return pos > 0 &&
           (isWordByte(text[pos - 1]) || others.find(text[pos - 1]) != std::string_view::npos);
}

// The opening fence's character and run length; a closing fence needs the same character and at
// least that length.
struct Fence {
    char mark = 0;
    std::size_t length = 0;
};

// A fence of three or more backticks or tildes after at most three blanks.
std::optional<Fence> fenceOf(std::string_view line) {
    std::size_t pos = 0;
    // Only spaces count as indentation, at most three; a fourth makes the line no fence.
    while (pos < line.size() && pos < 3 && line[pos] == ' ') {
        ++pos;
    }
    if (pos >= line.size() || (line[pos] != '`' && line[pos] != '~')) {
        return std::nullopt;
    }
    const std::size_t length = runLength(line, pos, line[pos]);
    if (length < 3) {
        return std::nullopt;
    }
    return Fence{line[pos], length};
}

class LineScanner {
public:
    // Keeps a reference to `out`, so it must not outlive the caller's vector; `offset` is where
    // the line starts in the whole text.
    LineScanner(std::string_view line, std::size_t offset, std::vector<Reference>& out)
        : line_(line), offset_(offset), out_(out) {}

    void run() {
        std::size_t pos = 0;
        while (pos < line_.size()) {
            pos = step(pos);
        }
    }

private:
    // Reads what starts at `pos` and gives the position to go on from.
    std::size_t step(std::size_t pos) {
        switch (line_[pos]) {
        case '`':
            // A backtick opens a code span whose contents are never scanned.
            return skipCode(pos);
        case '!': {
            // A file or drawing placed in the text points at no page.
            const std::optional<AttachmentToken> attachment = readAttachmentToken(line_, pos);
            // The whole marker is stepped over, so its "[[" is not read again as a page link.
            return attachment ? attachment->end : pos + 1;
        }
        case '[':
            return readPageLink(pos);
        case '@':
            return readName(pos, ReferenceKind::Mention, "@.&/-", "person:");
        case '#':
            return readName(pos, ReferenceKind::Tag, "#&/-", "tag:");
        default:
            return isDigit(line_[pos]) ? readInvoice(pos) : pos + 1;
        }
    }

    std::size_t skipCode(std::size_t pos) {
        const std::size_t length = runLength(line_, pos);
        // The backtick runs of the line are built only when the first backtick turns up, and then
        // reused for the rest of the line.
        if (!backticks_) {
            backticks_.emplace(line_);
        }
        const std::optional<std::size_t> close = backticks_->closingRun(pos + length, length);
        // With a closing run of the same length, scanning resumes past it; without one, only the
        // opening run is skipped and the text after it is scanned normally.
        return close ? *close + length : pos + length;
    }

    std::size_t readPageLink(std::size_t pos) {
        std::optional<PageLinkToken> token = readPageLinkToken(line_, pos);
        if (!token) {
            // Only one byte is skipped, so a "[" later in a failed run such as "[[[x]]" can still
            // start a link.
            return pos + 1;
        }
        Reference reference;
        reference.kind = ReferenceKind::Wikilink;
        reference.key = pageKey(token->target);
        reference.target = std::move(token->target);
        reference.label = std::move(token->label);
        add(std::move(reference), pos, token->end);
        return token->end;
    }

    std::size_t readName(std::size_t pos, ReferenceKind kind, std::string_view notAfter,
                         std::string_view keyPrefix) {
        const std::size_t start = pos + 1;
        const bool firstFits =
            start < line_.size() && (isAsciiLetter(line_[start]) ||
                                     (kind == ReferenceKind::Mention && isDigit(line_[start])));
        if (!firstFits || precededBy(line_, pos, notAfter)) {
            return pos + 1;
        }
        const std::size_t end = nameTokenEnd(line_, start);
        Reference reference;
        reference.kind = kind;
        // "@Anna-" gives target "anna" and key "person:anna", while the raw text and range keep
        // the dash.
        reference.target = nameKeyPart(line_.substr(start, end - start));
        reference.key = std::string(keyPrefix) + reference.target;
        add(std::move(reference), pos, end);
        return end;
    }

    std::size_t readInvoice(std::size_t pos) {
        // Refuses numbers inside words, paths or versions, as in "a12/24" or "v1.12/24".
        if (precededBy(line_, pos, "/.")) {
            return pos + 1;
        }
        const std::optional<InvoiceToken> token = readInvoiceToken(line_, pos);
        // Refuses a date such as "12/24/2025": the token from "1" ends before "/", and the next
        // try at "2" follows the word byte "1".
        if (!token || (token->end < line_.size() &&
                       (isWordByte(line_[token->end]) || line_[token->end] == '/'))) {
            return pos + 1;
        }
        Reference reference;
        reference.kind = ReferenceKind::Invoice;
        reference.key = invoiceKey(*token);
        // The target is the key without its prefix, as in "12/2024".
        reference.target = reference.key.substr(std::string_view("invoice:").size());
        add(std::move(reference), pos, token->end);
        return token->end;
    }

    void add(Reference reference, std::size_t start, std::size_t end) {
        reference.raw = std::string(line_.substr(start, end - start));
        // Line offsets become offsets into the whole text.
        reference.start = offset_ + start;
        reference.end = offset_ + end;
        out_.push_back(std::move(reference));
    }

    std::string_view line_;
    std::size_t offset_;
    std::vector<Reference>& out_;
    std::optional<BacktickRuns> backticks_;
};

} // namespace

std::string_view referenceKindName(ReferenceKind kind) {
    switch (kind) {
    case ReferenceKind::Wikilink:
        return "wikilink";
    case ReferenceKind::Mention:
        return "mention";
    case ReferenceKind::Tag:
        return "tag";
    case ReferenceKind::Invoice:
        return "invoice";
    }
    // Only reached for a value outside the four enumerators.
    return "wikilink";
}

std::vector<Reference> scanReferences(std::string_view text) {
    std::vector<Reference> references;
    std::optional<Fence> open;
    std::size_t lineStart = 0;
    // "<=" lets an empty text, or the empty line after a trailing newline, be scanned as one empty
    // line.
    while (lineStart <= text.size()) {
        const std::size_t newline = text.find('\n', lineStart);
        const std::size_t lineEnd = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        const std::optional<Fence> fence = fenceOf(line);
        // Fence lines themselves are never scanned, and a fence that never closes hides the rest
        // of the text.
        if (open) {
            if (fence && fence->mark == open->mark && fence->length >= open->length) {
                open.reset();
            }
        } else if (fence) {
            open = fence;
        } else {
            LineScanner(line, lineStart, references).run();
        }
        if (newline == std::string_view::npos) {
            break;
        }
        lineStart = newline + 1;
    }
    return references;
}

std::string rewriteToken(std::string_view text, std::string_view kind, std::string_view from,
                         std::string_view to) {
    const bool mention = kind == "mention";
    if (!mention && kind != "tag") {
        return std::string(text);
    }
    // Tokens of either kind always start with their sign, so without one there is nothing to scan.
    if (text.find(mention ? '@' : '#') == std::string_view::npos) {
        return std::string(text);  // no token of the kind starts without its sign
    }
    const ReferenceKind wanted = mention ? ReferenceKind::Mention : ReferenceKind::Tag;
    // Targets from the scanner are lower case, so `from` is lowered to match any case.
    const std::string target = lowerCase(from);
    const std::string replacement = (mention ? "@" : "#") + std::string(to);
    std::string out;
    std::size_t copied = 0;
    for (const Reference& reference : scanReferences(text)) {
        if (reference.kind == wanted && reference.target == target) {
            // References come in text order, so `copied` only grows; for "see @Anna and @anna-x"
            // with "anna" to "Bea", only "@Anna" becomes "@Bea", because the other target is
            // "anna-x".
            out += text.substr(copied, reference.start - copied);
            out += replacement;
            copied = reference.end;
        }
    }
    out += text.substr(copied);
    return out;
}

} // namespace wenlo::text
