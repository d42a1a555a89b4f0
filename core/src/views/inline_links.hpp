#pragma once
// What the page links, mentions, tags and invoice numbers of inline text point at in a store
// state: the record with its location and the text to show, or a broken link that offers to
// create the missing page.

#include "store/store_state.hpp"
#include "text/inline_markdown.hpp"
#include "views/lookup_tables.hpp"

#include <string>
#include <variant>
#include <vector>

namespace wenlo::views {

struct LinkedRecord {
    std::string id;
    std::string href; // the record's location
    std::string text; // what the link shows
};

struct CreateChoice {
    std::string label; // "Create note 'Plans'"
    std::string type;  // the page type to create
    std::string title;
};

struct BrokenLink {
    std::string href;
    std::string text;
    std::vector<CreateChoice> create;
};

using InlineTarget = std::variant<std::monostate, LinkedRecord, BrokenLink>;

class InlineLinks {
public:
    explicit InlineLinks(const store::StatePtr& state);
    // Nothing for nodes that point at no record, and for an invoice number of no invoice.
    InlineTarget targetOf(const text::InlineNode& node) const;

private:
    LinkedRecord linked(const store::Record& record, std::string text) const;

    store::StatePtr state_;
    const LookupTables& tables_;
};

} // namespace wenlo::views
