#pragma once
// The store-wide link index: which keys each record's text mentions, and which records mention
// each key. Built once per store state from the reference scanner.

#include "store/store_state.hpp"
#include "views/lookup_tables.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace wenlo::views {

struct LinkIndex {
    // record id -> the keys its reference text mentions (sorted, each once)
    std::unordered_map<std::string, std::vector<std::string>> out;
    // key -> the records that mention it (in creation order)
    std::unordered_map<std::string, std::vector<std::string>> in;
};

// The text whose references count for a record: a page's text; an invoice's internal note; for
// an item its title (with a task), its text (with a body) and its event description (with a
// time), joined by line breaks.
std::string referenceText(const store::StoreState& state, const store::Record& record);

// The keys that a record's reference text mentions, sorted, each once.
std::vector<std::string> referencesOfRecord(const store::StoreState& state,
                                            const store::Record& record);

// The keys others use to point at a record: its page title and the aliases that are its own,
// its handle, its tag, its invoice number.
std::vector<std::string> keysOfRecord(const LookupTables& tables, const store::Record& record);

LinkIndex buildLinkIndex(const store::StoreState& state);
// The index of a state, built once per state.
const LinkIndex& linkIndex(const store::StatePtr& state);

} // namespace wenlo::views
