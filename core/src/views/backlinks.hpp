#pragma once
// The backlinks of a record: the records whose text mentions it, grouped, with a snippet of the
// line that mentions it, and the records that link to it through a relation of the linked kind.

#include "store/store_state.hpp"

#include <string>
#include <vector>

namespace wenlo::views {

struct Snippet {
    std::string before;
    std::string match;
    std::string after;
    int more = 0; // further mentions in the same text
};

struct BacklinkItem {
    std::string from;
    std::string date;
    Snippet snippet;
};

struct BacklinkGroup {
    std::string type; // notes, wiki, todos, invoices, other
    std::vector<BacklinkItem> items;
};

struct LinkedFrom {
    std::string from;
    std::string rel;
};

struct Backlinks {
    std::vector<BacklinkGroup> mentionedIn;
    std::vector<LinkedFrom> linkedFrom;
    int total = 0;
};

Backlinks backlinks(const store::StatePtr& state, const std::string& id);

// The snippet of `text` around its first reference to one of `keys`.
Snippet snippetFor(std::string_view text, const std::vector<std::string>& keys);

} // namespace wenlo::views
