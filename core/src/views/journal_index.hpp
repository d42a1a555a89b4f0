#pragma once
// The journal's entries as the lists read them, kept between store states: each entry is read
// once per record version, its snippet once per body text and title, its search text once per
// record version and body text. A new state after one edit reads that one entry again and reuses
// every other, so the journal's lists at thousands of entries cost a pass over pointers, not a
// parse of every entry's details and text.

#include "store/store_state.hpp"
#include "views/journal_entries.hpp"

#include <memory>
#include <string>
#include <vector>

namespace wenlo::views {

// The journal's order: newest entry date first, then newest creation, then id.
bool newerEntryFirst(const EntryPtr& a, const EntryPtr& b);

// Every entry of the state (archived ones too) in the journal's order. A new state files again
// only the entries that changed.
const std::vector<EntryPtr>& journalEntries(const store::StatePtr& state);

// The entry's snippet (`entrySnippet` of its text and title).
std::string snippetOf(const store::StoreState& state, const JournalEntry& entry);

// The normalised text that a journal search looks in (`entrySearchText`).
std::shared_ptr<const std::string> searchTextOf(const store::StoreState& state,
                                                const JournalEntry& entry);

} // namespace wenlo::views
