#pragma once
// The inline dialect of notes and todo titles: code spans, emphasis, strong, strikethrough, links,
// images (as links), bare web addresses, page links, mentions, tags and invoice references, read
// into nodes that the interface renders without reading the text again.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wenlo::text {

enum class InlineKind {
    Text,
    Break,
    Code,
    Strong,
    Em,
    Del,
    Link,
    Wikilink,
    Mention,
    Tag,
    Invoice,
    Attachment
};

struct InlineNode {
    InlineKind kind = InlineKind::Text;
    std::string value;                // text and code: the characters; attachment: its id
    std::vector<InlineNode> children; // strong, em, del, link
    std::string href;                 // link
    bool external = false;            // link
    std::string target;               // wikilink: the trimmed target
    std::optional<std::string> label; // wikilink
    std::string name;                 // mention: the handle; tag: the tag (lower case)
    std::string key;                  // wikilink, mention, tag, invoice: the reference key
    int number = 0;                   // invoice
    int year = 0;                     // invoice: four digits
    std::string raw;                  // invoice: as written
};

// The node type's name as the interface knows it: "text", "br", "code", "strong", …
std::string_view inlineKindName(InlineKind kind);

// Reads inline text; `depth` counts how deep inside links and emphasis the text is.
std::vector<InlineNode> parseInline(std::string_view text, int depth = 0);

// The words of nodes as plain text: page links as label or target, mentions as "@handle",
// tags as "#tag", invoices as written, a line break as a blank.
std::string plainText(const std::vector<InlineNode>& nodes);

} // namespace wenlo::text
