/*
 * Builds the journal entry lists for the sidebar, an entry picker and the folder section bound to
 * a record. sidebarEntries either takes the request's recent ids or scans every entry in journal
 * order through scanForSidebar. Recent ids are resolved through an id map cached per state,
 * capped, deduplicated, filtered by the query terms and optionally sorted. Each entry then becomes
 * a row with a display date from entryDateText. Title sorting uses the search index's precomputed
 * title ranks rather than comparing strings.
 */
#include "views/entry_lists.hpp"

#include "store/details.hpp"
#include "store/folder_rules.hpp"
#include "store/names.hpp"
#include "text/date_words.hpp"
#include "text/dates.hpp"
#include "views/entry_search.hpp"
#include "views/journal_index.hpp"
#include "views/search_index.hpp"
#include "views/state_cache.hpp"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace wenlo::views {
namespace {

constexpr std::size_t kRecentEntries = 20;

using EntriesById = std::unordered_map<std::string, EntryPtr>;

const EntriesById& entriesById(const store::StatePtr& state) {
    // Lets recentEntries find an entry by id without walking journalEntries; the map is built from
    // journalEntries for the given state.
    static StateCache<EntriesById> cache;
    return cache.get(state, [&](const store::StoreState&) {
        EntriesById entries;
        for (const auto& entry : journalEntries(state)) {
            entries.emplace(entry->record->id(), entry);
        }
        return entries;
    });
}

bool matches(const store::StoreState& state, const JournalEntry& entry,
             const std::vector<std::string>& terms) {
    // With no terms, every entry matches.
    if (terms.empty()) {
        return true;
    }
    std::shared_ptr<const std::string> text = searchTextOf(state, entry);
    // Every term must occur as a substring of the entry's search text.
    return std::all_of(terms.begin(), terms.end(), [&](const std::string& term) {
        return text->find(term) != std::string::npos;
    });
}

// Orders entries by their titles in Slovenian collation, through the search index's ranks.
void sortByTitle(const store::StatePtr& state, std::vector<EntryPtr>& entries) {
    const SearchIndex& index = searchIndex(state);
    std::vector<std::pair<std::uint64_t, EntryPtr>> ranked;
    ranked.reserve(entries.size());
    for (auto& entry : entries) {
        // positionOf is dereferenced, so every entry passed here must have a position in the
        // search index.
        ranked.emplace_back(index.titleRank[*index.positionOf(entry->record->id())],
                            std::move(entry));
    }
    // stable_sort keeps the incoming order among equal ranks.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        entries[i] = std::move(ranked[i].second);
    }
}

void sortNewest(std::vector<EntryPtr>& entries, std::string_view field) {
    // Newest first by text comparison of the field, then ascending id among equal values.
    std::stable_sort(entries.begin(), entries.end(), [&](const EntryPtr& a, const EntryPtr& b) {
        std::string_view left = a->record->text(field);
        std::string_view right = b->record->text(field);
        if (left != right) {
            return left > right;
        }
        return a->record->id() < b->record->id();
    });
}

std::vector<EntryPtr> recentEntries(const store::StatePtr& state, const SidebarRequest& request,
                                    const std::vector<std::string>& terms) {
    const EntriesById& byId = entriesById(state);
    std::vector<EntryPtr> entries;
    std::set<std::string> seen;
    for (const auto& id : request.recent) {
        // The cap applies before the term filter, so a query can leave fewer than 20 entries even
        // when more matching recent ids exist.
        if (entries.size() == kRecentEntries) {
            break;
        }
        auto found = byId.find(id);
        // Unknown ids and archived entries are skipped before seen.insert runs; a repeated id
        // fails the insert and is skipped.
        if (found == byId.end() || found->second->archived || !seen.insert(id).second) {
            continue;
        }
        entries.push_back(found->second);
    }
    std::erase_if(entries, [&](const EntryPtr& entry) { return !matches(*state, *entry, terms); });
    // Any other sort value keeps the request's recent order.
    if (request.sort == "title") {
        sortByTitle(state, entries);
    } else if (request.sort == "updated" || request.sort == "created") {
        sortNewest(entries, request.sort);
    }
    return entries;
}

} // namespace

std::string entryDateText(std::string_view moment, std::string_view today) {
    std::optional<text::CivilDay> day = text::readDay(moment.substr(0, 10));
    // The result is empty when the first 10 characters do not name a day.
    if (!day) {
        return "";
    }
    std::string out = std::to_string(day->day) + " " + std::string(text::shortMonthName(day->month));
    // The year is added only when it differs from today's; the day 5 of month 3 in the current
    // year gives "5 " plus shortMonthName(3), and a 'T' at index 10 adds the HH:MM after a
    // separator.
    if (today.substr(0, 4) != moment.substr(0, 4)) {
        out += " " + std::string(moment.substr(0, 4));
    }
    if (moment.size() >= 16 && moment[10] == 'T') {
        out += " \xC2\xB7 " + std::string(moment.substr(11, 5));
    }
    return out;
}

std::vector<SidebarRow> sidebarEntries(const store::StatePtr& state,
                                       const SidebarRequest& request) {
    std::vector<EntryPtr> entries;
    std::vector<std::string> terms = entryTerms(request.query);
    if (request.mode == "recent") {
        entries = recentEntries(state, request, terms);
    } else {
        EntryScan scan;
        scan.terms = terms;
        // Both closures capture locals by reference, so the scan must finish before this block
        // ends.
        scan.holds = [&](const EntryText& entry) { return holdsTerms(entry, terms); };
        scan.take = [&](const EntryText& entry) {
            entries.push_back(entry.entry);
            return true;
        };
        // Entries arrive in journal order; only a title sort reorders them.
        scanForSidebar(entriesInJournalOrder(state), scan); // journal order
        if (request.sort == "title") {
            sortByTitle(state, entries);
        }
    }
    std::vector<SidebarRow> rows;
    rows.reserve(entries.size());
    for (const auto& entry : entries) {
        const store::Record& record = *entry->record;
        // Entries with stored details are dated by entry->date, others by their creation time.
        bool stored = store::detailsText(record).has_value();
        const auto* body = record.object("body");
        rows.push_back({entry,
                        entryDateText(stored ? std::string_view(entry->date)
                                             : std::string_view(entry->created),
                                      request.today),
                        body && store::member(*body, "date") != nullptr});
    }
    return rows;
}

std::vector<EntryPtr> pickEntries(const store::StatePtr& state, std::string_view query,
                                  const std::vector<std::string>& exclude, std::size_t limit) {
    std::string normal = store::normalizeName(query);
    std::vector<EntryPtr> picked;
    for (const auto& entry : journalEntries(state)) {
        if (picked.size() >= limit) {
            break;
        }
        // Entries are taken in journalEntries order until `limit` is reached, skipping archived or
        // excluded ones and any whose normalized title does not contain the normalized query.
        if (entry->archived ||
            std::find(exclude.begin(), exclude.end(), entry->record->id()) != exclude.end() ||
            entry->record->normalTitle().find(normal) == std::string::npos) {
            continue;
        }
        picked.push_back(entry);
    }
    return picked;
}

std::optional<FolderSection> folderSection(const store::StatePtr& state, const std::string& id,
                                           std::string_view today) {
    const auto& folders = state->ofType("folder");
    auto bound = std::find_if(folders.begin(), folders.end(), [&](const store::RecordPtr& folder) {
        return folder->text("bind") == id;
    });
    // The first folder whose bind equals the id is used; an empty id gives nothing even if some
    // folder's bind is empty.
    if (id.empty() || bound == folders.end()) {
        return std::nullopt;
    }
    FolderSection section{*bound, store::folderPathText(*state, (*bound)->id()), {}};
    std::vector<store::RecordPtr> notes;
    for (const auto& record : state->childrenOf((*bound)->id())) {
        if (store::isNote(*record) && !store::isArchived(*record)) {
            notes.push_back(record);
        }
    }
    // Newest updated first, then ascending id.
    std::stable_sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) {
        if (a->text("updated") != b->text("updated")) {
            return a->text("updated") > b->text("updated");
        }
        return a->id() < b->id();
    });
    for (const auto& note : notes) {
        section.notes.push_back({note, store::noteTitle(*note),
                                 entryDateText(note->text("updated").substr(0, 10), today)});
    }
    return section;
}

} // namespace wenlo::views
