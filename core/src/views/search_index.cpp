#include "views/search_index.hpp"

#include "store/names.hpp"
#include "text/dates.hpp"
#include "text/text_services.hpp"
#include "text/utf8.hpp"
#include "views/journal_index.hpp"
#include "views/state_cache.hpp"

#include <algorithm>
#include <mutex>

namespace wenlo::views {
namespace {

// Title ranks kept between states, spaced so that a later state's new titles fit between their
// neighbours without ranking the others again.
class TitleRanks {
public:
    std::vector<std::uint32_t> ranksOf(const std::vector<SearchTextsPtr>& records) {
        std::lock_guard lock(mutex_);
        std::vector<std::string_view> fresh;
        for (const auto& texts : records) {
            if (!rankOf_.count(texts->title)) {
                fresh.push_back(texts->title);
            }
        }
        if (!fresh.empty() &&
            (fresh.size() > kFewTitles || rankOf_.size() > 2 * records.size() || !insert(fresh))) {
            rankAll(records);
        }
        // Ranks are compared as 32-bit places: the spaced ranks in order, renumbered.
        std::vector<std::uint64_t> spaced;
        spaced.reserve(records.size());
        for (const auto& texts : records) {
            spaced.push_back(rankOf_.at(texts->title));
        }
        std::vector<std::uint64_t> distinct = spaced;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        std::vector<std::uint32_t> ranks;
        ranks.reserve(records.size());
        for (std::uint64_t rank : spaced) {
            ranks.push_back(std::uint32_t(
                std::lower_bound(distinct.begin(), distinct.end(), rank) - distinct.begin()));
        }
        return ranks;
    }

private:
    static constexpr std::size_t kFewTitles = 256;
    static constexpr std::uint64_t kGap = std::uint64_t(1) << 24;

    void rankAll(const std::vector<SearchTextsPtr>& records) {
        std::vector<std::string_view> titles;
        titles.reserve(records.size());
        for (const auto& texts : records) {
            titles.push_back(texts->title);
        }
        std::vector<std::uint32_t> ranks = text::services().collationRanks(titles);
        rankOf_.clear();
        sorted_.clear();
        for (std::size_t i = 0; i < titles.size(); ++i) {
            std::uint64_t rank = (std::uint64_t(ranks[i]) + 1) * kGap;
            if (rankOf_.emplace(std::string(titles[i]), rank).second) {
                sorted_.emplace_back(rank, std::string(titles[i]));
            }
        }
        std::sort(sorted_.begin(), sorted_.end());
    }

    // Places each new title between its neighbours; false when two neighbours have no room left.
    bool insert(const std::vector<std::string_view>& titles) {
        for (std::string_view title : titles) {
            if (rankOf_.count(std::string(title))) {
                continue;
            }
            auto at = std::partition_point(sorted_.begin(), sorted_.end(), [&](const auto& entry) {
                return text::services().collate(entry.second, title) < 0;
            });
            std::uint64_t rank;
            if (at != sorted_.end() && text::services().collate(at->second, title) == 0) {
                rank = at->first;
            } else {
                std::uint64_t low = at == sorted_.begin() ? 0 : std::prev(at)->first;
                std::uint64_t high = at == sorted_.end() ? low + 2 * kGap : at->first;
                if (high - low < 2) {
                    return false;
                }
                rank = low + (high - low) / 2;
            }
            rankOf_.emplace(std::string(title), rank);
            sorted_.insert(at, {rank, std::string(title)});
        }
        return true;
    }

    std::mutex mutex_;
    std::unordered_map<std::string, std::uint64_t> rankOf_;
    std::vector<std::pair<std::uint64_t, std::string>> sorted_;
};

SearchIndex buildIndex(const store::StoreState& state) {
    static TitleRanks titleRanks;
    SearchIndex index;
    state.recs.forEach([&](const std::string& id, const store::RecordPtr& record) {
        if (isSearchable(*record)) {
            index.byId.emplace(id, index.records.size());
            index.records.push_back(searchTexts(state, record));
        }
    });
    index.titleRank = titleRanks.ranksOf(index.records);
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
    return !key.empty() && (key[0] == '@' || key[0] == '#') ? key.substr(1) : key;
}

// Whether `rest` can be cut into at most `pieces` pieces that begin the words from `word` on,
// one word after the other.
bool cutsIntoWords(std::string_view rest, const std::vector<std::string>& words, std::size_t word,
                   int pieces) {
    if (rest.empty()) {
        return true;
    }
    if (pieces == 0 || word >= words.size()) {
        return false;
    }
    const std::string& candidate = words[word];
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
        if (cutsIntoWords(compact, words, first, 3)) {
            return true;
        }
    }
    return false;
}

bool isInvoiceNumberQuery(std::string_view query) {
    std::size_t slash = query.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash > 3 || query.size() - slash > 5) {
        return false;
    }
    auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return digits(query.substr(0, slash)) && digits(query.substr(slash + 1));
}

bool isPropertyLikeQuery(std::string_view query) {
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
};

Query readQuery(std::string_view text) {
    Query query;
    query.o = store::normalizeName(text);
    query.people = startsWith(query.o, "@");
    query.tags = startsWith(query.o, "#");
    query.s = query.people || query.tags ? query.o.substr(1) : query.o;
    query.words = searchWords(query.s);
    for (char c : query.s) {
        if (c != ' ') {
            query.compact += c;
        }
    }
    for (const auto& word : query.words) {
        if (text::codePointCount(word) >= 3) {
            query.longWords.push_back(word);
        }
    }
    query.propertyReach = text::codePointCount(query.s) >= 2;
    query.fuzzyReach = text::codePointCount(query.compact) >= 2;
    query.invoiceNumber = isInvoiceNumberQuery(query.o);
    query.propertyLike = isPropertyLikeQuery(query.o);
    return query;
}

bool relatedMatch(const SearchIndex& index, const SearchTexts& texts, const Query& query) {
    if (query.words.size() < 2) {
        return false;
    }
    std::vector<std::string> related;
    for (const auto& each : texts.related) {
        for (auto& word : searchWords(each)) {
            related.push_back(std::move(word));
        }
    }
    for (const auto& id : texts.relatedIds) {
        if (auto found = index.byId.find(id); found != index.byId.end()) {
            const auto& words = index.records[found->second]->words;
            related.insert(related.end(), words.begin(), words.end());
        }
    }
    return std::all_of(query.words.begin(), query.words.end(), [&](const std::string& word) {
        return anyStartsWith(texts.words, word) || anyStartsWith(related, word);
    });
}

// The first rule that the record meets, as {score, match}; {0, ""} when none does.
std::pair<int, const char*> scoreOf(const SearchIndex& index, const SearchTexts& texts,
                                    const Query& query) {
    const std::string& s = query.s;
    for (const auto& key : texts.keys) {
        if (key == query.o || key == s) {
            return {100, "key"};
        }
    }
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
    if (query.people && texts.type != "person" && texts.type != "org") {
        return false;
    }
    if (query.tags && texts.type != "project" && texts.type != "place") {
        return false;
    }
    return !request.types || std::find(request.types->begin(), request.types->end(),
                                       texts.type) != request.types->end();
}

EntryTextPtr entryText(const store::StoreState& state, const EntryPtr& entry) {
    static std::mutex mutex;
    static std::unordered_map<std::string, EntryTextPtr> texts;
    std::shared_ptr<const std::string> text = searchTextOf(state, *entry);
    const std::string& id = entry->record->id();
    {
        std::lock_guard lock(mutex);
        auto found = texts.find(id);
        if (found != texts.end() && found->second->text == text &&
            found->second->record == entry->record) {
            return found->second;
        }
    }
    auto made = std::make_shared<const EntryText>(
        EntryText{entry->record, entry->title,
                  !entry->record->object("task") && !entry->record->object("time"), text,
                  GramFilter(*text)});
    std::lock_guard lock(mutex);
    texts[id] = made;
    return made;
}

std::vector<EntryTextPtr> readEntriesByChange(const store::StatePtr& state) {
    std::vector<EntryTextPtr> entries;
    for (const auto& entry : journalEntries(state)) {
        if (!entry->archived) {
            entries.push_back(entryText(*state, entry));
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a->record->text("updated") > b->record->text("updated");
    });
    return entries;
}

} // namespace

const std::vector<EntryTextPtr>& entriesByChange(const store::StatePtr& state) {
    static StateCache<std::vector<EntryTextPtr>> cache;
    return cache.get(state, [&](const store::StoreState&) { return readEntriesByChange(state); });
}

bool holdsTerms(const EntryText& entry, const std::vector<std::string>& terms) {
    return std::all_of(terms.begin(), terms.end(), [&](const std::string& term) {
        return entry.filter.mayContain(term) && contains(*entry.text, term);
    });
}

const SearchIndex& searchIndex(const store::StatePtr& state) {
    static StateCache<SearchIndex> cache;
    return cache.get(state, buildIndex);
}

int compareTitles(const SearchIndex& index, std::size_t a, std::size_t b) {
    std::uint32_t left = index.titleRank[a];
    std::uint32_t right = index.titleRank[b];
    return left < right ? -1 : left > right ? 1 : 0;
}

std::string searchNeedle(std::string_view query) {
    return readQuery(query).s;
}

std::vector<SearchHit> searchRecords(const store::StatePtr& state, const SearchQuery& request) {
    const SearchIndex& index = searchIndex(state);
    Query query = readQuery(request.text);
    std::vector<SearchHit> hits;
    if (query.s.empty()) {
        return hits;
    }
    std::vector<bool> found(index.records.size(), false);
    for (std::size_t at = 0; at < index.records.size(); ++at) {
        const SearchTexts& texts = *index.records[at];
        if (!typeAllowed(texts, request, query)) {
            continue;
        }
        auto [score, match] = scoreOf(index, texts, query);
        if (score == 0 || (texts.archived && score < 92)) {
            continue;
        }
        found[at] = true;
        hits.push_back({at, penalised(texts, score, request.today), match});
    }
    if (request.bodies && !query.people && text::codePointCount(query.s) >= 3) {
        for (std::size_t at = 0; at < index.records.size(); ++at) {
            const SearchTexts& texts = *index.records[at];
            if (found[at] || texts.archived || !texts.body ||
                !texts.bodyFilter.mayContain(query.s) || !contains(*texts.body, query.s) ||
                !typeAllowed(texts, request, query)) {
                continue;
            }
            hits.push_back({at, 10, "body"});
        }
    }
    auto better = [&](const SearchHit& a, const SearchHit& b) {
        if (a.score != b.score) {
            return a.score > b.score;
        }
        if (int titles = compareTitles(index, a.at, b.at)) {
            return titles < 0;
        }
        return index.records[a.at]->record->id() < index.records[b.at]->record->id();
    };
    std::size_t keep = std::min(request.limit, hits.size());
    std::partial_sort(hits.begin(), hits.begin() + std::ptrdiff_t(keep), hits.end(), better);
    hits.resize(keep);
    return hits;
}

std::string bodySnippet(const SearchTexts& texts, std::string_view query) {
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
    for (int count = 0; count < 30 && start > 0; ++count) {
        do {
            --start;
        } while (start > 0 && (std::uint8_t(body[start]) & 0xC0) == 0x80);
    }
    std::size_t end = at + needle.size();
    for (int count = 0; count < 50 && end < body.size(); ++count) {
        text::nextCodePoint(body, end);
    }
    return store::collapseSpace(body.substr(start, end - start));
}

} // namespace wenlo::views
