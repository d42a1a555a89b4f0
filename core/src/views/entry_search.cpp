/*
 * Builds the searchable form of journal entries and keeps the two sorted entry lists that the
 * sidebar and palette scan. entryText keeps one EntryText per entry id in a process-wide map
 * behind a mutex. It reuses a stored value only while both the search text pointer and the entry
 * pointer are unchanged. entriesIn gives ChangeCache two builders: a full read that sorts every
 * non-archived entry, and refiled, which rebuilds the previous list by re-reading only the changed
 * ids. scanWith passes a list and a scan's terms to a NarrowingScan. scanForSidebar and
 * scanForPalette each own a static scanner, so their narrowing does not mix.
 */
#include "views/entry_search.hpp"

#include "store/names.hpp"
#include "views/journal_index.hpp"
#include "views/narrowing_scan.hpp"
#include "views/state_cache.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace wenlo::views {
namespace {

// The stored value is matched by pointer identity, not contents. A freshly made search text, or a
// new entry object with equal text, still builds a new EntryText. The lock is released while
// building, and the built value then replaces whatever the map holds for the id.
EntryTextPtr entryText(const store::StoreState& state, const EntryPtr& entry) {
    static std::mutex mutex;
    static std::unordered_map<std::string, EntryTextPtr> texts;
    std::shared_ptr<const std::string> text = searchTextOf(state, *entry);
    const std::string& id = entry->record->id();
    {
        std::lock_guard lock(mutex);
        auto found = texts.find(id);
        if (found != texts.end() && found->second->text == text && found->second->entry == entry) {
            return found->second;
        }
    }
    // The note flag is true only when the record has neither a task object nor a time object. The
    // GramFilter is built from the same text that holdsTerms later searches.
    auto made = std::make_shared<const EntryText>(EntryText{
        entry, std::string(entry->record->text("updated")),
        !entry->record->object("task") && !entry->record->object("time"), text, GramFilter(*text)});
    std::lock_guard lock(mutex);
    texts[id] = made;
    return made;
}

bool inJournalOrder(const EntryTextPtr& a, const EntryTextPtr& b) {
    return newerEntryFirst(a->entry, b->entry);
}

// Updated stamps are compared as strings, the greatest first. Ties fall back to journal order so
// that the order stays strict, which std::merge in refiled relies on.
bool latestChangedFirst(const EntryTextPtr& a, const EntryTextPtr& b) {
    if (a->updated != b->updated) {
        return a->updated > b->updated;
    }
    return inJournalOrder(a, b);
}

using Order = bool (*)(const EntryTextPtr&, const EntryTextPtr&);

// The state's non-archived entries whose ids pass `wanted`, in `order`.
std::vector<EntryTextPtr> readEntries(const store::StatePtr& state, Order order,
                                      const std::function<bool(const std::string&)>& wanted) {
    std::vector<EntryTextPtr> entries;
    for (const auto& entry : journalEntries(state)) {
        if (!entry->archived && wanted(entry->record->id())) {
            entries.push_back(entryText(*state, entry));
        }
    }
    std::sort(entries.begin(), entries.end(), order);
    return entries;
}

// The list of `state` made from `earlier` and the ids changed since (sorted): the changed
// entries are taken out and merged back in their places.
std::vector<EntryTextPtr> refiled(const store::StatePtr& state, Order order,
                                  const std::vector<EntryTextPtr>& earlier,
                                  const std::vector<std::string>& changed) {
    // changed must be sorted, because binary_search only finds ids in a sorted range.
    auto isChanged = [&](const std::string& id) {
        return std::binary_search(changed.begin(), changed.end(), id);
    };
    std::vector<EntryTextPtr> kept;
    kept.reserve(earlier.size());
    for (const auto& entry : earlier) {
        if (!isChanged(entry->entry->record->id())) {
            kept.push_back(entry);
        }
    }
    // Re-reading only the changed ids picks up edited and new entries. It leaves out ones now
    // archived or gone, since readEntries filters them. Both halves are sorted by the same order,
    // so one merge restores the list. For example, earlier [A, B, C] with B now newest gives kept
    // [A, C] and reread [B], which merge to [B, A, C].
    std::vector<EntryTextPtr> reread = readEntries(state, order, isChanged);
    std::vector<EntryTextPtr> entries;
    entries.reserve(kept.size() + reread.size());
    std::merge(kept.begin(), kept.end(), reread.begin(), reread.end(), std::back_inserter(entries),
               order);
    return entries;
}

// The builders capture state and order by reference, so they are only usable during this call to
// share.
EntryTexts entriesIn(ChangeCache<std::vector<EntryTextPtr>>& cache, const store::StatePtr& state,
                     Order order) {
    return cache.share(
        state,
        [&](const store::StoreState&) {
            return readEntries(state, order, [](const std::string&) { return true; });
        },
        [&](const std::vector<EntryTextPtr>& earlier, const std::vector<std::string>& changed,
            const store::StoreState&) { return refiled(state, order, earlier, changed); });
}

// The callbacks turn a position into the entry at that index of the shared list, and
// entries->size() bounds the positions scanned.
void scanWith(NarrowingScan& narrowing, const EntryTexts& entries, const EntryScan& scan) {
    narrowing.scan(
        entries, scan.also, scan.terms, entries->size(),
        [&](std::size_t at) { return scan.holds(*(*entries)[at]); },
        [&](std::size_t at) { return scan.take(*(*entries)[at]); });
}

} // namespace

EntryTexts entriesInJournalOrder(const store::StatePtr& state) {
    // Each ordering has its own static cache, so the journal-order list and the change-order list
    // are kept separately.
    static ChangeCache<std::vector<EntryTextPtr>> cache;
    return entriesIn(cache, state, inJournalOrder);
}

EntryTexts entriesByChange(const store::StatePtr& state) {
    static ChangeCache<std::vector<EntryTextPtr>> cache;
    return entriesIn(cache, state, latestChangedFirst);
}

// Pieces between consecutive blanks are empty and are skipped, so no term is ever an empty string.
std::vector<std::string> entryTerms(std::string_view query) {
    std::vector<std::string> terms;
    std::string normal = store::normalizeName(query);
    std::size_t start = 0;
    while (start < normal.size()) {
        std::size_t end = std::min(normal.find(' ', start), normal.size());
        if (end > start) {
            terms.push_back(normal.substr(start, end - start));
        }
        start = end + 1;
    }
    return terms;
}

// The gram filter is checked first to reject cheaply; the text is searched only when the filter
// may contain the term. With no terms, every entry holds.
bool holdsTerms(const EntryText& entry, const std::vector<std::string>& terms) {
    return std::all_of(terms.begin(), terms.end(), [&](const std::string& term) {
        return entry.filter.mayContain(term) && entry.text->find(term) != std::string::npos;
    });
}

void scanForSidebar(const EntryTexts& entries, const EntryScan& scan) {
    static NarrowingScan narrowing;
    scanWith(narrowing, entries, scan);
}

void scanForPalette(const EntryTexts& entries, const EntryScan& scan) {
    static NarrowingScan narrowing;
    scanWith(narrowing, entries, scan);
}

} // namespace wenlo::views
