#pragma once
// The suggestions offered while typing a mention, a tag or a page link in a note.

#include "store/store_state.hpp"
#include "text/suggest_trigger.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wenlo::views {

struct SuggestCreate {
    std::string type;
    std::string title;
};

struct SuggestItem {
    std::string label;
    std::string meta;
    std::optional<std::string> insert;   // what replaces the trigger and the query
    std::optional<SuggestCreate> create; // the page to create first
};

struct NoteSuggestions {
    text::SuggestTrigger trigger;
    std::vector<SuggestItem> items; // at most 7: the best matches, then the create entries
};

// Nothing when the text before the caret (a byte offset) asks for no suggestion.
std::optional<NoteSuggestions> noteSuggestions(const store::StatePtr& state, std::string_view text,
                                               std::size_t caret);

} // namespace wenlo::views
