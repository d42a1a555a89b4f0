/*
 * Keeps one search index per store state and answers queries against it. sharedIndex gets the
 * index from a ChangeCache that is given both fullIndex, which reads every searchable record, and
 * derivedIndex, which rereads only changed ids of an earlier index. A single process-wide
 * TitleRanks gives each title an integer place, so title order compares two numbers. searchRecords
 * reads the text into a Query, skips records through the byte-mask prefilter and type rules,
 * scores the rest by the first rule scoreOf finds, applies penalties, adds body hits through a
 * NarrowingScan, then keeps the best by score, title place and id.
 */
#include "views/search_index.hpp"

#include "store/names.hpp"
#include "text/dates.hpp"
#include "text/text_services.hpp"
#include "text/utf8.hpp"
#include "views/narrowing_scan.hpp"
#include "views/state_cache.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace wenlo::views {
namespace {

// Title places kept between states, spaced so that a later state's new titles fit between their
// neighbours without ranking the others again. Ranking every title again starts a new generation:
// places of different generations are not comparable.
class TitleRanks {
public:
    // The places of every record's title in the current generation, which `generation` is set to.
    std::vector<std::uint64_t> placesOf(const std::vector<SearchTextsPtr>& records,
                                        std::uint64_t& generation) {
        // One mutex guards the ranking, which every index in the process shares.
        std::lock_guard lock(mutex_);
        // A title repeated across records may appear here more than once; insert skips those
        // already placed.
        std::vector<std::string_view> fresh;
        for (const auto& texts : records) {
            if (!rankOf_.count(texts->title)) {
                fresh.push_back(texts->title);
            }
        }
        // Everything is ranked again when more than 256 titles are new, when the table holds over
        // twice as many titles as there are records (e.g. 2001 titles for 1000 records, from
        // titles no longer used), or when a new title finds no room between its neighbours.
        if (!fresh.empty() &&
            (fresh.size() > kFewTitles || rankOf_.size() > 2 * records.size() || !insert(fresh))) {
            rankAll(records);
        }
        // Places are only comparable within one generation, so the caller keeps the generation
        // next to them.
        generation = generation_;
        return lookUp(records.begin(), records.end());
    }

    // The places of a few records' titles in the given generation of an index of `total`
    // records; nullopt when that generation is over or the titles do not fit between their
    // neighbours, and every title must be placed again.
    std::optional<std::vector<std::uint64_t>> placesOfFew(const std::vector<SearchTextsPtr>& few,
                                                          std::uint64_t generation,
                                                          std::size_t total) {
        std::lock_guard lock(mutex_);
        std::vector<std::string_view> titles;
        for (const auto& texts : few) {
            titles.push_back(texts->title);
        }
        // A changed generation means another caller ranked everything since this index was made,
        // so its other places no longer line up with any new one.
        if (generation != generation_ || titles.size() > kFewTitles || rankOf_.size() > 2 * total ||
            !insert(titles)) {
            return std::nullopt;
        }
        return lookUp(few.begin(), few.end());
    }

private:
    // Past 256 titles, placing each by binary search and vector insertion is given up for one full
    // ranking.
    static constexpr std::size_t kFewTitles = 256;
    // Room left below, between and above titles: repeatedly halving a 2^24 gap allows 24 titles to
    // be inserted between the same two neighbours before no integer is left.
    static constexpr std::uint64_t kGap = std::uint64_t(1) << 24;

    template <class Iterator>
    std::vector<std::uint64_t> lookUp(Iterator begin, Iterator end) const {
        std::vector<std::uint64_t> places;
        places.reserve(std::size_t(end - begin));
        for (auto at = begin; at != end; ++at) {
            // at() relies on every title having been placed just before, by rankAll or insert.
            places.push_back(rankOf_.at((*at)->title));
        }
        return places;
    }

    void rankAll(const std::vector<SearchTextsPtr>& records) {
        std::vector<std::string_view> titles;
        titles.reserve(records.size());
        for (const auto& texts : records) {
            titles.push_back(texts->title);
        }
        // Collation order comes from the text services; each title gets a rank, which is turned
        // into a place below.
        std::vector<std::uint32_t> ranks = text::services().collationRanks(titles);
        rankOf_.clear();
        sorted_.clear();
        for (std::size_t i = 0; i < titles.size(); ++i) {
            // Rank 0, 1, 2 become places 16777216, 33554432 and 50331648; the +1 leaves a full gap
            // below the first title.
            std::uint64_t rank = (std::uint64_t(ranks[i]) + 1) * kGap;
            // A title seen twice keeps the place of its first occurrence, so sorted_ holds each
            // title once.
            if (rankOf_.emplace(std::string(titles[i]), rank).second) {
                sorted_.emplace_back(rank, std::string(titles[i]));
            }
        }
        // Sorted by place, sorted_ is in collation order, which the binary search in insert needs.
        std::sort(sorted_.begin(), sorted_.end());
        // A new generation tells placesOfFew that places handed out earlier can no longer be mixed
        // with new ones.
        ++generation_;
    }

    // Places each new title between its neighbours; false when two neighbours have no room left.
    bool insert(const std::vector<std::string_view>& titles) {
        for (std::string_view title : titles) {
            // Also skips a title repeated in the same list, once its first copy has been placed.
            if (rankOf_.count(std::string(title))) {
                continue;
            }
            // The first title that does not collate before the new one.
            auto at = std::partition_point(sorted_.begin(), sorted_.end(), [&](const auto& entry) {
                return text::services().collate(entry.second, title) < 0;
            });
            std::uint64_t rank;
            // A title that collates equal to a placed one shares its place.
            if (at != sorted_.end() && text::services().collate(at->second, title) == 0) {
                rank = at->first;
            } else {
                // Before the first title the low bound is 0; after the last, the high bound is two
                // gaps above it, so a title after 50331648 gets 67108864, and one before 16777216
                // gets 8388608.
                std::uint64_t low = at == sorted_.begin() ? 0 : std::prev(at)->first;
                std::uint64_t high = at == sorted_.end() ? low + 2 * kGap : at->first;
                // A difference below 2 leaves no integer strictly between the neighbours.
                if (high - low < 2) {
                    return false;
                }
                rank = low + (high - low) / 2;
            }
            rankOf_.emplace(std::string(title), rank);
            // Inserting at the search position keeps sorted_ in collation order for the next
            // title.
            sorted_.insert(at, {rank, std::string(title)});
        }
        return true;
    }

    std::mutex mutex_;
    std::uint64_t generation_ = 0;
    std::unordered_map<std::string, std::uint64_t> rankOf_;
    // (place, title) pairs in collation order, searched for a new title's neighbours.
    std::vector<std::pair<std::uint64_t, std::string>> sorted_;
};

// Indexes of different states share this one ranking, so places made for one can be kept in the
// next.
TitleRanks& titleRanks() {
    static TitleRanks ranks;
    return ranks;
}

SearchIndex fullIndex(const store::StoreState& state) {
    SearchIndex index;
    state.recs.forEach([&](const std::string& id, const store::RecordPtr& record) {
        if (isSearchable(*record)) {
            // Each id's position is its record's index in `records`, set just before the record is
            // appended.
            index.byId.set(id, index.records.size());
            index.records.push_back(searchTexts(state, record));
        }
    });
    index.titleRank = titleRanks().placesOf(index.records, index.rankGeneration);
    return index;
}

// The index of `state` made from `earlier` and the ids that changed since: those records are read
// again, added or taken out (the last record takes the place of one taken out), and only new
// titles are placed.
SearchIndex derivedIndex(const SearchIndex& earlier, const std::vector<std::string>& changed,
                         const store::StoreState& state) {
    // Starts as a copy of the earlier index; only the changed ids are worked through below.
    SearchIndex index = earlier;
    std::vector<std::string> retitled;
    for (const auto& id : changed) {
        const store::RecordPtr* record = state.recs.find(id);
        std::optional<std::size_t> at = index.positionOf(id);
        if (record && isSearchable(**record)) {
            SearchTextsPtr texts = searchTexts(state, *record);
            // A newly searchable record goes at the end with place 0, which is replaced when its
            // title is placed below.
            if (!at) {
                index.byId.set(id, index.records.size());
                index.records.push_back(texts);
                index.titleRank.push_back(0);
                retitled.push_back(id);
            } else {
                // Only a changed title needs a new place; other edits keep the old one.
                if (index.records[*at]->title != texts->title) {
                    retitled.push_back(id);
                }
                index.records[*at] = texts;
            }
        } else if (at) {
            // Removal moves the last record into the gap: removing position 1 of 5 moves record 4
            // to position 1, with its place and its byId entry.
            std::size_t last = index.records.size() - 1;
            if (*at != last) {
                index.records[*at] = std::move(index.records[last]);
                index.titleRank[*at] = index.titleRank[last];
                index.byId.set(index.records[*at]->record->id(), *at);
            }
            index.records.pop_back();
            index.titleRank.pop_back();
            index.byId.erase(id);
        }
    }
    // Positions are looked up only after every change, since a later removal may have moved a
    // record collected earlier, and a record retitled and then removed is no longer found.
    std::vector<std::size_t> positions;
    std::vector<SearchTextsPtr> few;
    for (const auto& id : retitled) {
        if (std::optional<std::size_t> at = index.positionOf(id)) {
            positions.push_back(*at);
            few.push_back(index.records[*at]);
        }
    }
    std::optional<std::vector<std::uint64_t>> places =
        titleRanks().placesOfFew(few, index.rankGeneration, index.records.size());
    if (places) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            index.titleRank[positions[i]] = (*places)[i];
        }
    } else {
        // When the few titles cannot be placed, every title is ranked again, and the index takes
        // the new generation.
        index.titleRank = titleRanks().placesOf(index.records, index.rankGeneration);
    }
    return index;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool anyStartsWith(const std::vector<std::string>& words, std::string_view prefix) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& word) { return startsWith(word, prefix); });
}

std::string_view withoutSigil(std::string_view key) {
    // Lets a key "#proj" start with the query "pro" in the key-prefix rule.
    return !key.empty() && (key[0] == '@' || key[0] == '#') ? key.substr(1) : key;
}

// Whether `rest` can be cut into at most `pieces` pieces that begin the words from `word` on,
// one word after the other.
bool cutsIntoWords(std::string_view rest, const std::vector<std::string>& words, std::size_t word,
                   int pieces) {
    // Every character consumed, so the pieces so far cover the query.
    if (rest.empty()) {
        return true;
    }
    if (pieces == 0 || word >= words.size()) {
        return false;
    }
    const std::string& candidate = words[word];
    // Tries the longest shared beginning first and backtracks: "josm" against john and smith fails
    // at "josm" and "jos", then takes "jo" and "sm".
    for (std::size_t length = std::min(rest.size(), candidate.size()); length > 0; --length) {
        if (rest.substr(0, length) == std::string_view(candidate).substr(0, length) &&
            cutsIntoWords(rest.substr(length), words, word + 1, pieces - 1)) {
            return true;
        }
    }
    return false;
}

bool fuzzyMatch(std::string_view compact, const std::vector<std::string>& words) {
    for (std::size_t first = 0; first < words.size(); ++first) {
        // Pieces must begin consecutive words, but the first may be any word; at most 3 pieces are
        // allowed.
        if (cutsIntoWords(compact, words, first, 3)) {
            return true;
        }
    }
    return false;
}

bool isInvoiceNumberQuery(std::string_view query) {
    std::size_t slash = query.find('/');
    // One to three characters before the slash and at most four after it, e.g. "12/2024"; "1234/1"
    // is refused.
    if (slash == std::string_view::npos || slash == 0 || slash > 3 || query.size() - slash > 5) {
        return false;
    }
    auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return digits(query.substr(0, slash)) && digits(query.substr(slash + 1));
}

bool isPropertyLikeQuery(std::string_view query) {
    // Digits with spaces and number punctuation, e.g. "+386 41", or anything containing "@" or
    // ".", counts as property-like.
    bool numeric = std::all_of(query.begin(), query.end(), [](char c) {
        return (c >= '0' && c <= '9') || std::string_view(" .,/-:+").find(c) != std::string_view::npos;
    });
    return numeric || contains(query, "@") || contains(query, ".");
}

struct Query {
    std::string o;                  // the normalised query
    std::string s;                  // without a leading "@" or "#"
    std::vector<std::string> words; // of s
    std::string compact;            // s without blanks
    bool people = false;            // starts with "@"
    bool tags = false;              // starts with "#"
    std::vector<std::string> longWords; // words of at least 3 characters
    bool propertyReach = false;         // s has at least 2 characters
    bool fuzzyReach = false;            // the compact query has at least 2 characters
    bool invoiceNumber = false;
    bool propertyLike = false;
    std::uint64_t wordBytes = 0;              // byteMask of the words
    std::vector<std::uint64_t> longWordBytes; // byteMask of each long word
};

Query readQuery(std::string_view text) {
    Query query;
    query.o = store::normalizeName(text);
    query.people = startsWith(query.o, "@");
    query.tags = startsWith(query.o, "#");
    // Only one leading sigil is removed, so "@@ana" keeps an "@" in s.
    query.s = query.people || query.tags ? query.o.substr(1) : query.o;
    query.words = searchWords(query.s);
    for (char c : query.s) {
        // Only ASCII spaces are removed from compact.
        if (c != ' ') {
            query.compact += c;
        }
    }
    for (const auto& word : query.words) {
        query.wordBytes |= byteMask(word);
        // Lengths are counted in code points, so a three-letter word with accents is long.
        if (text::codePointCount(word) >= 3) {
            query.longWords.push_back(word);
            query.longWordBytes.push_back(byteMask(word));
        }
    }
    query.propertyReach = text::codePointCount(query.s) >= 2;
    query.fuzzyReach = text::codePointCount(query.compact) >= 2;
    query.invoiceNumber = isInvoiceNumberQuery(query.o);
    query.propertyLike = isPropertyLikeQuery(query.o);
    return query;
}

bool relatedMatch(const SearchIndex& index, const SearchTexts& texts, const Query& query) {
    // The related rule needs at least two query words.
    if (query.words.size() < 2) {
        return false;
    }
    return std::all_of(query.words.begin(), query.words.end(), [&](const std::string& word) {
        // Each word may begin a word of the record's own title, one of its related words, or a
        // word of a related record that is itself in the index; related ids outside the index
        // count for nothing.
        return anyStartsWith(texts.words, word) || anyStartsWith(texts.relatedWords, word) ||
               std::any_of(texts.relatedIds.begin(), texts.relatedIds.end(),
                           [&](const std::string& id) {
                               std::optional<std::size_t> at = index.positionOf(id);
                               return at && anyStartsWith(index.records[*at]->words, word);
                           });
    });
}

// Whether the record may meet a rule at all, from the bytes its texts hold: every rule but two
// needs each byte of the query's words in the record's own texts; the related rule may find them
// in related records' titles, and the contained-word rule needs one long word in the title.
bool mayMatch(const SearchTexts& texts, const Query& query) {
    // No bit of the query words' mask falls outside the record's own mask.
    if ((query.wordBytes & ~texts.ownBytes) == 0) {
        return true;
    }
    // With two or more words and related records, the words may be found in those records, which
    // this record's own mask cannot show.
    if (query.words.size() >= 2 && !texts.relatedIds.empty()) {
        return true;
    }
    // The contained-word rule needs only one long word, so one long word's mask fitting in the
    // title's mask is enough.
    return std::any_of(query.longWordBytes.begin(), query.longWordBytes.end(),
                       [&](std::uint64_t bytes) { return (bytes & ~texts.titleBytes) == 0; });
}

// The first rule that the record meets, as {score, match}; {0, ""} when none does.
std::pair<int, const char*> scoreOf(const SearchIndex& index, const SearchTexts& texts,
                                    const Query& query) {
    // The rules are tried from highest score down; the first one met decides both score and match.
    const std::string& s = query.s;
    for (const auto& key : texts.keys) {
        // An exact key matches with or without the sigil: "@ana" finds a key "@ana" or "ana".
        if (key == query.o || key == s) {
            return {100, "key"};
        }
    }
    // An invoice number such as "12/2024" finds an invoice whose first key begins with it.
    if (query.invoiceNumber && texts.type == "invoice" && !texts.keys.empty() &&
        startsWith(texts.keys.front(), query.o)) {
        return {95, "invoice"};
    }
    if (texts.normal == s) {
        return {92, "title"};
    }
    if (startsWith(texts.normal, s)) {
        return {85, "title"};
    }
    if (!query.words.empty() &&
        std::all_of(query.words.begin(), query.words.end(),
                    [&](const std::string& word) { return anyStartsWith(texts.words, word); })) {
        return {75, "title"};
    }
    for (const auto& key : texts.keys) {
        if (startsWith(withoutSigil(key), s)) {
            return {72, "key"};
        }
    }
    if (relatedMatch(index, texts, query)) {
        return {70, "related"};
    }
    if (anyStartsWith(texts.aliases, s)) {
        return {65, "alias"};
    }
    for (const auto& word : query.longWords) {
        if (contains(texts.normal, word)) {
            return {55, "title"};
        }
    }
    // Computed once because it scores 40 before the fuzzy rule for property-like queries and 25
    // after it for other queries.
    bool propertyMatch = query.propertyReach &&
                         std::any_of(texts.props.begin(), texts.props.end(),
                                     [&](const std::string& prop) { return contains(prop, s); });
    if (propertyMatch && query.propertyLike) {
        return {40, "prop"};
    }
    if (query.fuzzyReach && fuzzyMatch(query.compact, texts.words)) {
        return {35, "fuzzy"};
    }
    if (propertyMatch) {
        return {25, "prop"};
    }
    return {0, ""};
}

int penalised(const SearchTexts& texts, int score, std::string_view today) {
    // An event whose date is more than one day from today loses 20 unless its title equals the
    // query (92); a date that daysBetween cannot read costs nothing. A key hit (100) on an event
    // three days away scores 80.
    if (texts.type == "event" && score != 92) {
        std::optional<std::int64_t> days = text::daysBetween(today, texts.date);
        if (days && (*days > 1 || *days < -1)) {
            score -= 20;
        }
    }
    if (texts.type == "todo" && texts.done) {
        score -= 20;
    }
    if (texts.type == "folder") {
        score -= 3;
    }
    return score;
}

bool typeAllowed(const SearchTexts& texts, const SearchQuery& request, const Query& query) {
    // "@" queries keep only people and organisations, "#" queries only projects and places; the
    // requested types then narrow further.
    if (query.people && texts.type != "person" && texts.type != "org") {
        return false;
    }
    if (query.tags && texts.type != "project" && texts.type != "place") {
        return false;
    }
    return !request.types || std::find(request.types->begin(), request.types->end(),
                                       texts.type) != request.types->end();
}

} // namespace

std::optional<std::size_t> SearchIndex::positionOf(const std::string& id) const {
    const std::size_t* at = byId.find(id);
    return at ? std::optional<std::size_t>(*at) : std::nullopt;
}

std::shared_ptr<const SearchIndex> sharedIndex(const store::StatePtr& state) {
    // One cache for the process; the index kept for a state is shared with later states through
    // derivedIndex.
    static ChangeCache<SearchIndex> cache;
    return cache.share(state, fullIndex, derivedIndex);
}

const SearchIndex& searchIndex(const store::StatePtr& state) {
    return *sharedIndex(state);
}

int compareTitles(const SearchIndex& index, std::size_t a, std::size_t b) {
    // Places of one index all belong to its rankGeneration, so comparing them gives collation
    // order.
    std::uint64_t left = index.titleRank[a];
    std::uint64_t right = index.titleRank[b];
    return left < right ? -1 : left > right ? 1 : 0;
}

std::string searchNeedle(std::string_view query) {
    return readQuery(query).s;
}

std::vector<SearchHit> searchRecords(const store::StatePtr& state, const SearchQuery& request) {
    // The shared pointer keeps the index alive for the scan below, which is handed it too.
    std::shared_ptr<const SearchIndex> shared = sharedIndex(state);
    const SearchIndex& index = *shared;
    Query query = readQuery(request.text);
    std::vector<SearchHit> hits;
    // A query of only "@" or "#" leaves s empty and finds nothing.
    if (query.s.empty()) {
        return hits;
    }
    // Records that a rule already found are marked so that the body scan does not add them a
    // second time.
    std::vector<bool> found(index.records.size(), false);
    for (std::size_t at = 0; at < index.records.size(); ++at) {
        const SearchTexts& texts = *index.records[at];
        if (!mayMatch(texts, query) || !typeAllowed(texts, request, query)) {
            continue;
        }
        auto [score, match] = scoreOf(index, texts, query);
        // Archived records show only on an exact key, invoice or title hit, checked before
        // penalties.
        if (score == 0 || (texts.archived && score < 92)) {
            continue;
        }
        found[at] = true;
        hits.push_back({at, penalised(texts, score, request.today), match});
    }
    // Body text is searched only when asked for, not for "@" queries, and only for three or more
    // code points.
    if (request.bodies && !query.people && text::codePointCount(query.s) >= 3) {
        static NarrowingScan bodies;
        bodies.scan(
            shared, nullptr, {query.s}, index.records.size(),
            [&](std::size_t at) {
                const SearchTexts& texts = *index.records[at];
                // The body filter cheaply rules out bodies before the substring search.
                return !texts.archived && texts.body && texts.bodyFilter.mayContain(query.s) &&
                       contains(*texts.body, query.s);
            },
            [&](std::size_t at) {
                if (!found[at] && typeAllowed(*index.records[at], request, query)) {
                    // Body hits score a flat 10, unpenalised, below every rule score.
                    hits.push_back({at, 10, "body"});
                }
                return true;
            });
    }
    auto better = [&](const SearchHit& a, const SearchHit& b) {
        if (a.score != b.score) {
            return a.score > b.score;
        }
        // Equal scores order by title place, then by id, so the order does not depend on index
        // position.
        if (int titles = compareTitles(index, a.at, b.at)) {
            return titles < 0;
        }
        return index.records[a.at]->record->id() < index.records[b.at]->record->id();
    };
    std::size_t keep = std::min(request.limit, hits.size());
    // Only the kept hits are sorted; a limit of 0 returns nothing.
    std::partial_sort(hits.begin(), hits.begin() + std::ptrdiff_t(keep), hits.end(), better);
    hits.resize(keep);
    return hits;
}

std::string bodySnippet(const SearchTexts& texts, std::string_view query) {
    // The needle is read exactly as the body rule reads it, so the snippet finds what the search
    // found.
    std::string needle = searchNeedle(query);
    if (!texts.body || needle.empty()) {
        return "";
    }
    std::string_view body = *texts.body;
    std::size_t at = body.find(needle);
    if (at == std::string_view::npos) {
        return "";
    }
    // Step back and forward by whole characters.
    std::size_t start = at;
    // Steps back 30 code points by skipping UTF-8 continuation bytes (10xxxxxx), so the cut never
    // splits a character.
    for (int count = 0; count < 30 && start > 0; ++count) {
        do {
            --start;
        } while (start > 0 && (std::uint8_t(body[start]) & 0xC0) == 0x80);
    }
    std::size_t end = at + needle.size();
    // Moves the end forward up to 50 code points past the match, one nextCodePoint call each.
    for (int count = 0; count < 50 && end < body.size(); ++count) {
        text::nextCodePoint(body, end);
    }
    return store::collapseSpace(body.substr(start, end - start));
}

} // namespace wenlo::views
