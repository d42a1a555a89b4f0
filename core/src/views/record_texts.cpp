/*
 * Memoises, per record id, the texts that the lookup tables and link index read from a record. An
 * entry is kept while the store hands over the same record pointer and the same body pointer, and
 * is read again through readTexts as soon as either pointer differs. The map and its mutex are
 * static, so every state and every calling thread shares one cache.
 */
#include "views/record_texts.hpp"

#include "store/names.hpp"
#include "views/link_index.hpp"
#include "views/lookup_tables.hpp"

#include <mutex>
#include <unordered_map>

namespace wenlo::views {
namespace {

// The record and body pointers the texts were read from; they are kept only to be compared by
// identity on the next call.
struct Entry {
    store::RecordPtr record;
    store::BodyPtr body;
    std::shared_ptr<const RecordTexts> texts;
};

RecordTexts readTexts(const store::StoreState& state, const store::Record& record) {
    RecordTexts texts;
    if (store::isPage(record)) {
        texts.title = store::normalizeName(pageTitle(record));
        // Aliases that are not strings are skipped.
        if (const store::json::array* aliases = store::arrayMember(record.value(), "aliases")) {
            for (const store::json::value& alias : *aliases) {
                if (alias.is_string()) {
                    texts.aliases.push_back(
                        store::normalizeName(std::string_view(alias.get_string())));
                }
            }
        }
    }
    // References are read for every record, page or not.
    texts.references = referencesOfRecord(state, record);
    return texts;
}

} // namespace

std::shared_ptr<const RecordTexts> recordTexts(const store::StoreState& state,
                                               const store::RecordPtr& record) {
    static std::mutex mutex;
    static std::unordered_map<std::string, Entry> entries;
    const store::BodyPtr* found = state.bodies.find(record->id());
    // A record without a body compares as nullptr, so it matches an entry cached with no body.
    const store::BodyPtr body = found ? *found : nullptr;
    std::lock_guard lock(mutex);
    Entry& entry = entries[record->id()];
    // Pointer identity, not content, decides: an edit that gives the record or its body a new
    // pointer triggers a new read.
    if (!entry.texts || entry.record != record || entry.body != body) {
        entry = {record, body, std::make_shared<const RecordTexts>(readTexts(state, *record))};
    }
    // Callers hold their own shared pointer, so texts they hold stay alive after a later call
    // replaces the entry.
    return entry.texts;
}

} // namespace wenlo::views
