#pragma once
// The pieces of text that point at records, read the same way by the inline parser and by the
// reference scanner: page links, handles and tags, and invoice numbers.

#include <optional>
#include <string>
#include <string_view>

namespace wenlo::text {

struct PageLinkToken {
    std::string target;               // trimmed
    std::optional<std::string> label; // trimmed, absent when blank
    std::size_t end = 0;              // after the closing "]]"
};

// "[[target]]" or "[[target|label]]" at `pos`: a target of 1 to 200 characters without
// brackets, "|" or line breaks that is not blank, a label of 1 to 200 without brackets or line
// breaks.
std::optional<PageLinkToken> readPageLinkToken(std::string_view text, std::size_t pos);

// The end of a handle or tag starting at `start`: the first character and up to 63 further ASCII
// letters, digits or dashes.
std::size_t nameTokenEnd(std::string_view text, std::size_t start);
// A handle or tag as its key part: lower case without trailing dashes.
std::string nameKeyPart(std::string_view name);

struct InvoiceToken {
    int number = 0;
    int year = 0;        // four digits
    std::size_t end = 0; // after the year
};

// One to three digits, "/", and "20" with two more digits or exactly two digits, at `pos`.
// Whether the characters around it allow a reference is for the caller to say.
std::optional<InvoiceToken> readInvoiceToken(std::string_view text, std::size_t pos);

struct AttachmentToken {
    std::string id;
    std::size_t end = 0; // after the closing "]]"
};

// "![[kelda-attachment:<id>]]" at `pos`, the marker that places an attachment or drawing in a
// note's text: an id of 1 to 200 characters without brackets, "|", blanks or line breaks.
std::optional<AttachmentToken> readAttachmentToken(std::string_view text, std::size_t pos);
// The attachment id of a line that holds nothing but an attachment marker.
std::optional<std::string> attachmentLineId(std::string_view line);

std::string pageKey(std::string_view target);
std::string invoiceKey(const InvoiceToken& invoice);

} // namespace wenlo::text
