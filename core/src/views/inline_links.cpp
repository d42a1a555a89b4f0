/*
 * Resolves the inline nodes of parsed text against the store state given at construction. A node's
 * key goes through the lookup tables to a record id. The node kind then decides either the text to
 * show for the found record, or a broken link with its create choices.
 */
#include "views/inline_links.hpp"

#include "text/words.hpp"

namespace wenlo::views {

InlineLinks::InlineLinks(const store::StatePtr& state)
    : state_(state), tables_(lookupTables(state)) {}

LinkedRecord InlineLinks::linked(const store::Record& record, std::string text) const {
    return LinkedRecord{record.id(), store::routeOf(*state_, record.id()), std::move(text)};
}

InlineTarget InlineLinks::targetOf(const text::InlineNode& node) const {
    using text::InlineKind;
    // A node without a key has no target.
    if (node.key.empty()) {
        return std::monostate{};
    }
    const std::optional<std::string> id = resolveKey(tables_, node.key);
    // A key whose id names no record in this state is handled the same as a key that resolves to
    // nothing.
    const store::RecordPtr record = id ? state_->record(*id) : nullptr;
    switch (node.kind) {
    case InlineKind::Wikilink: {
        if (record) {
            // The node's label wins, then the page title, then the display title when the page
            // title is empty.
            const std::string title = pageTitle(*record);
            return linked(*record, node.label      ? *node.label
                                   : title.empty() ? store::displayTitleOf(*record)
                                                   : title);
        }
        const std::string& target = node.target;
        return BrokenLink{"#/notes",
                          node.label.value_or(target),
                          {{"Create note '" + target + "'", "note", target}}};
    }
    case InlineKind::Mention: {
        if (record) {
            return linked(*record, "@" + store::shortName(*record));
        }
        // Only the create choice capitalises the first letter. @team offers "Create person
        // 'Team'", while the shown text keeps "@team" as typed.
        const std::string name = text::upperFirst(node.name);
        return BrokenLink{
            "#/people", "@" + node.name, {{"Create person '" + name + "'", "person", name}}};
    }
    case InlineKind::Tag: {
        if (record) {
            return linked(*record, store::displayTitleOf(*record));
        }
        // An unknown tag offers two choices, a project and a place, both with the capitalised
        // name.
        const std::string name = text::upperFirst(node.name);
        return BrokenLink{"#/wiki",
                          "#" + node.name,
                          {{"Create project '" + name + "'", "project", name},
                           {"Create place '" + name + "'", "place", name}}};
    }
    case InlineKind::Invoice:
        // An invoice number with no matching record gets no target rather than a broken link,
        // since no create choice is offered for it.
        if (record) {
            return linked(*record, node.raw);
        }
        return std::monostate{};
    default:
        return std::monostate{};
    }
}

} // namespace wenlo::views
