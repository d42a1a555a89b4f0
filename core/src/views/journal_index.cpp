/*
 * Keeps the journal's reading of the store between states so each new state reuses earlier work.
 * journalEntries hands readEntries, which reads and sorts every entry of a state, and
 * rereadEntries, which updates an earlier sorted list from the ids changed since, to a
 * ChangeCache. entryOf, snippetOf and searchTextOf each keep a process-wide map by record id
 * behind their own mutex, and rebuild a value only when the record pointer, body pointer or title
 * it was built from differs.
 */
#include "views/journal_index.hpp"

#include "views/search_texts.hpp"
#include "views/state_cache.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace wenlo::views {
namespace {

// Records and bodies are never changed in place: a kept pointer names one version of each, and
// holding it keeps that version alive, so an equal pointer is the same version.

store::BodyPtr bodyOf(const store::StoreState& state, const std::string& id) {
    // No stored body gives null, which textOf reads as empty text.
    const store::BodyPtr* found = state.bodies.find(id);
    return found ? *found : nullptr;
}

std::string_view textOf(const store::BodyPtr& body) {
    return body ? std::string_view(body->text()) : std::string_view();
}

EntryPtr entryOf(const store::RecordPtr& record) {
    static std::mutex mutex;
    static std::unordered_map<std::string, EntryPtr> entries;
    std::lock_guard lock(mutex);
    // One slot per id holds the last version read; reading an older version replaces it, so
    // switching between two states' versions rereads each time.
    EntryPtr& entry = entries[record->id()];
    // Pointer equality stands for "same version", per the note above.
    if (!entry || entry->record != record) {
        entry = std::make_shared<const JournalEntry>(readEntry(record));
    }
    return entry;
}

// Both the full read and the reread use this same test, so they agree on which records are
// entries.
bool isEntry(const store::Record& record) {
    return record.type() == "item" && store::hasFacet(record, "body");
}

std::vector<EntryPtr> readEntries(const store::StoreState& state) {
    std::vector<EntryPtr> entries;
    for (const auto& record : state.ofType("item")) {
        if (isEntry(*record)) {
            entries.push_back(entryOf(record));
        }
    }
    // Ids are unique within a state, so newerEntryFirst never ties two entries and the order is
    // fully determined, which the merge in rereadEntries relies on.
    std::sort(entries.begin(), entries.end(), newerEntryFirst);
    return entries;
}

// The entries of `state` made from `earlier` and the ids changed since (sorted): the changed
// entries are taken out and merged back in their places.
std::vector<EntryPtr> rereadEntries(const std::vector<EntryPtr>& earlier,
                                    const std::vector<std::string>& changed,
                                    const store::StoreState& state) {
    std::vector<EntryPtr> kept;
    kept.reserve(earlier.size());
    for (const auto& entry : earlier) {
        // binary_search needs `changed` sorted; kept entries stay in earlier's order, which is
        // already sorted.
        if (!std::binary_search(changed.begin(), changed.end(), entry->record->id())) {
            kept.push_back(entry);
        }
    }
    std::vector<EntryPtr> reread;
    for (const auto& id : changed) {
        const store::RecordPtr* record = state.recs.find(id);
        // A changed id now missing from the state, or no longer an entry, is dropped.
        if (record && isEntry(**record)) {
            reread.push_back(entryOf(*record));
        }
    }
    std::sort(reread.begin(), reread.end(), newerEntryFirst);
    std::vector<EntryPtr> entries;
    entries.reserve(kept.size() + reread.size());
    // Merging two sorted lists gives the same order a full sort would: an entry whose date falls
    // between two kept entries' dates lands between them.
    std::merge(kept.begin(), kept.end(), reread.begin(), reread.end(), std::back_inserter(entries),
               newerEntryFirst);
    return entries;
}

// An empty `text` marks a slot not built yet; `body` and `title` are what it was built from.
struct Snippet {
    store::BodyPtr body;
    std::string title;
    std::optional<std::string> text;
};

// The record and body the text was built from, compared by pointer on the next call.
struct SearchText {
    store::RecordPtr record;
    store::BodyPtr body;
    std::shared_ptr<const std::string> text;
};

} // namespace

// Dates and creation times are compared as strings, newest first; equal ones fall back to
// ascending id.
bool newerEntryFirst(const EntryPtr& a, const EntryPtr& b) {
    if (a->date != b->date) {
        return a->date > b->date;
    }
    if (a->created != b->created) {
        return a->created > b->created;
    }
    return a->record->id() < b->record->id();
}

const std::vector<EntryPtr>& journalEntries(const store::StatePtr& state) {
    static ChangeCache<std::vector<EntryPtr>> cache;
    // The reference points into the static cache.
    return cache.get(state, readEntries, rereadEntries);
}

std::string snippetOf(const store::StoreState& state, const JournalEntry& entry) {
    static std::mutex mutex;
    static std::unordered_map<std::string, Snippet> snippets;
    const std::string& id = entry.record->id();
    // The body is looked up before the lock, so the lock only guards the map.
    store::BodyPtr body = bodyOf(state, id);
    std::lock_guard lock(mutex);
    Snippet& snippet = snippets[id];
    // The title matters too, because entrySnippet drops a leading "# <title>" line that depends on
    // it.
    if (!snippet.text || snippet.body != body || snippet.title != entry.title) {
        snippet = {body, entry.title, entrySnippet(textOf(body), entry.title)};
    }
    return *snippet.text;
}

std::shared_ptr<const std::string> searchTextOf(const store::StoreState& state,
                                                const JournalEntry& entry) {
    static std::mutex mutex;
    static std::unordered_map<std::string, SearchText> texts;
    const std::string& id = entry.record->id();
    store::BodyPtr body = bodyOf(state, id);
    std::lock_guard lock(mutex);
    SearchText& search = texts[id];
    // The record is compared as well as the body, because the search text also holds the title,
    // aliases and properties.
    if (!search.text || search.record != entry.record || search.body != body) {
        // No normalised body is searched as empty text.
        std::shared_ptr<const std::string> normal = normalBody(state, id);
        search = {entry.record, body,
                  std::make_shared<const std::string>(
                      entrySearchText(entry, normal ? *normal : std::string()))};
    }
    return search.text;
}

} // namespace wenlo::views
