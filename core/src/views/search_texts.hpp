#pragma once
// What search reads from each record, kept per record as record_texts is: the display title and
// its words, aliases, keys, property texts, related record ids, the date, and the normalised body
// text with a filter of its character triples. Made again only when the record or its body
// changed, so that a new store state after one edit reads one record again, not all of them.

#include "store/store_state.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wenlo::views {

// A set of the byte pairs and triples of a text, kept in a bit field: a text that lacks one of a
// query's pairs or triples cannot contain it. False positives are possible, misses are not.
class GramFilter {
public:
    GramFilter() = default;
    explicit GramFilter(std::string_view text);
    // Whether the text may contain `needle` (always true for a needle shorter than 2 bytes).
    bool mayContain(std::string_view needle) const;

private:
    void add(std::uint32_t gram);
    bool has(std::uint32_t gram) const;
    std::vector<std::uint64_t> bits_;
};

// The normalised text of a body, made once per body version and shared by every search.
std::shared_ptr<const std::string> normalBody(const store::StoreState& state,
                                              const std::string& id);

struct SearchTexts {
    store::RecordPtr record;
    std::string type;                     // the record type; an item is `todo`, `event` or `note`
    std::string title;                    // the display title
    std::string normal;                   // the normalised display title
    std::vector<std::string> words;       // the normalised title's words
    std::vector<std::string> aliases;     // normalised
    std::vector<std::string> keys;        // normalised; an invoice's "<number>/<year>" first
    std::vector<std::string> props;       // normalised property texts
    std::vector<std::string> related;     // normalised related words that the record holds
    std::vector<std::string> relatedIds;  // records whose title words count as related words
    std::string date;                     // the day the ranking compares ("YYYY-MM-DD"), or empty
    std::string bind;                     // a folder's bound page
    bool archived = false;
    bool done = false;                    // a done todo
    std::shared_ptr<const std::string> body; // the normalised body text, null without a body
    GramFilter bodyFilter;
    std::vector<std::string> relatedWords; // the words of `related`
    std::uint64_t titleBytes = 0;          // byteMask of the normalised title
    std::uint64_t ownBytes = 0;            // byteMask of the title, aliases, keys, props, related
};
using SearchTextsPtr = std::shared_ptr<const SearchTexts>;

// A set of the bytes of a text in 64 bits: a text whose set lacks one of another text's bytes
// cannot hold that text. Letters and digits of ASCII have a bit each.
std::uint64_t byteMask(std::string_view text);

// The record types that search looks at.
bool isSearchable(const store::Record& record);

// The search texts of a searchable record, made once per record and body version.
SearchTextsPtr searchTexts(const store::StoreState& state, const store::RecordPtr& record);

// The words of a normalised text: split at blanks and - · / , . ( ) @ # : & › … ' ’.
std::vector<std::string> searchWords(std::string_view normal);

} // namespace wenlo::views
