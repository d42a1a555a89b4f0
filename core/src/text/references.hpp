#pragma once
// The reference scanner: the page links, mentions, tags and invoice numbers that a text points
// at, outside code. The link index and backlinks are built from it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wenlo::text {

enum class ReferenceKind { Wikilink, Mention, Tag, Invoice };

struct Reference {
    ReferenceKind kind = ReferenceKind::Wikilink;
    std::string raw;       // the token as written
    std::string key;       // page:…, person:…, tag:…, invoice:…
    std::string target;    // the page link's target, the handle, the tag, or "<number>/<year>"
    std::size_t start = 0; // byte offsets in the text
    std::size_t end = 0;
    std::optional<std::string> label;
};

std::string_view referenceKindName(ReferenceKind kind);

// The references of a text in text order, skipping fenced blocks and code spans.
std::vector<Reference> scanReferences(std::string_view text);

// The text with every mention (or tag) of `from` (any case) written as "@to" (or "#to").
// `kind` is "mention" or "tag"; other kinds leave the text as it is.
std::string rewriteToken(std::string_view text, std::string_view kind, std::string_view from,
                         std::string_view to);

} // namespace wenlo::text
