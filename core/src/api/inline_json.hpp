#pragma once
// Inline nodes as JSON text, written directly: a long note has tens of thousands of them, and
// building them as JSON values first took longer than reading the note. With the links of a
// store state, page links, mentions, tags and invoices also carry `ref` {id, href, text} or
// `broken` {href, text, create: [{label, type, title}]}.

#include "api/method_table.hpp"
#include "text/inline_markdown.hpp"
#include "views/inline_links.hpp"

#include <string>
#include <vector>

namespace wenlo::api {

// A line feed in a text node (a hard line break of a paragraph) is written as a `br` node.
void writeInlineNodes(std::string& out, const std::vector<text::InlineNode>& nodes,
                      const views::InlineLinks* links = nullptr);

RawJson inlineNodesJson(const std::vector<text::InlineNode>& nodes,
                        const views::InlineLinks* links = nullptr);

} // namespace wenlo::api
