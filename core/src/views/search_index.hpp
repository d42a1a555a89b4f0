#pragma once
// The record search: every searchable record's texts (search_texts.hpp) gathered once per store
// state with their titles' places in Slovenian collation order, and the scoring rules that find
// records by key, title, alias, related words, properties, fuzzy word beginnings and body text.

#include "store/shared_map.hpp"
#include "store/store_state.hpp"
#include "views/search_texts.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wenlo::views {

struct SearchIndex {
    std::vector<SearchTextsPtr> records;  // every searchable record, in no particular order
    std::vector<std::uint64_t> titleRank; // per record: its title's place in collation order
    std::uint64_t rankGeneration = 0;     // the ranking the places belong to
    store::SharedMap<std::size_t> byId;   // id -> position in `records`

    // The position of the record in `records`, or nullopt when it is not searchable.
    std::optional<std::size_t> positionOf(const std::string& id) const;
};

// The index of a state, made once per state from the index made last: only the records and
// bodies that differ between the two states are read again, and only their titles are ranked
// (between their neighbours' places), unless more than a few thousand records changed.
const SearchIndex& searchIndex(const store::StatePtr& state);
// The same index, shared: while it is held it stays alive and stands for this one index.
std::shared_ptr<const SearchIndex> sharedIndex(const store::StatePtr& state);

// Slovenian collation order of the titles of two indexed records, by their ranks.
int compareTitles(const SearchIndex& index, std::size_t a, std::size_t b);

struct SearchHit {
    std::size_t at = 0; // position in the index
    int score = 0;
    std::string match;  // key, invoice, title, related, alias, prop, fuzzy or body
};

struct SearchQuery {
    std::string text;
    std::string today;
    std::optional<std::vector<std::string>> types; // search types (`note`, `todo`, `person`, …)
    std::size_t limit = 200;
    bool bodies = true;
};

// The records matching the query, by score, then title, cut to the limit.
std::vector<SearchHit> searchRecords(const store::StatePtr& state, const SearchQuery& query);

// The text around a body match: 30 characters before it to 50 after it, white space collapsed;
// empty when the body does not hold the query.
std::string bodySnippet(const SearchTexts& texts, std::string_view query);

// The query as the body rule looks for it (normalised, without a leading "@" or "#").
std::string searchNeedle(std::string_view query);

} // namespace wenlo::views
