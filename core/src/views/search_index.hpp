#pragma once
// The record search: every searchable record's texts (search_texts.hpp) gathered once per store
// state with their titles' places in Slovenian collation order, and the scoring rules that find
// records by key, title, alias, related words, properties, fuzzy word beginnings and body text.

#include "store/store_state.hpp"
#include "views/search_texts.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace wenlo::views {

struct SearchIndex {
    std::vector<SearchTextsPtr> records;                 // every searchable record
    std::vector<std::uint32_t> titleRank;                // per record: its title's collation place
    std::unordered_map<std::string, std::size_t> byId;   // id -> position in `records`
};

// The index of a state, made once per state. Titles are ranked once: a later state ranks only
// the titles that it added, against the ones the last index ranked.
const SearchIndex& searchIndex(const store::StatePtr& state);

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

// An entry with the text that the journal's search looks in and a filter of that text.
struct EntryText {
    store::RecordPtr record;
    std::string title;
    bool note = false; // a plain note: no task and no time
    std::shared_ptr<const std::string> text;
    GramFilter filter;
};
using EntryTextPtr = std::shared_ptr<const EntryText>;

// The non-archived entries of a state, the latest changed first, each made once per version.
const std::vector<EntryTextPtr>& entriesByChange(const store::StatePtr& state);

// Whether every blank-separated part of the normalised query is in the entry's text.
bool holdsTerms(const EntryText& entry, const std::vector<std::string>& terms);

// The query as the body rule looks for it (normalised, without a leading "@" or "#").
std::string searchNeedle(std::string_view query);

} // namespace wenlo::views
