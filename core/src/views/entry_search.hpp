#pragma once
// The journal's entry search: every non-archived entry with the normalised text that the search
// looks in (title, aliases, text and properties) and a filter of that text, made once per entry
// version; the entries of a state in the journal's order and latest changed first, each list made
// from the last state's by filing again only the entries that changed; and scans of them that,
// while a query only grows, look only at the entries the last keystroke found.

#include "store/store_state.hpp"
#include "views/journal_entries.hpp"
#include "views/search_texts.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wenlo::views {

struct EntryText {
    EntryPtr entry;
    std::string updated;
    bool note = false; // a plain note: no task and no time
    std::shared_ptr<const std::string> text;
    GramFilter filter;
};
using EntryTextPtr = std::shared_ptr<const EntryText>;
using EntryTexts = std::shared_ptr<const std::vector<EntryTextPtr>>;

// The non-archived entries of a state in the journal's order.
EntryTexts entriesInJournalOrder(const store::StatePtr& state);

// The non-archived entries of a state, the latest changed first (then in the journal's order).
EntryTexts entriesByChange(const store::StatePtr& state);

// The blank-separated parts of the normalised query.
std::vector<std::string> entryTerms(std::string_view query);

// Whether every term is in the entry's text.
bool holdsTerms(const EntryText& entry, const std::vector<std::string>& terms);

// Which entries of `entries` to visit in a scan: `holds(entry)` says whether one holds the terms
// (it must mean "each term is found in the entry's texts"), `take(entry)` receives those that do
// and answers false to stop. `also` is anything else that `holds` reads.
struct EntryScan {
    std::vector<std::string> terms;
    std::function<bool(const EntryText&)> holds;
    std::function<bool(const EntryText&)> take;
    std::shared_ptr<const void> also;
};

// The sidebar's scan and the palette's scan: each remembers its own last terms.
void scanForSidebar(const EntryTexts& entries, const EntryScan& scan);
void scanForPalette(const EntryTexts& entries, const EntryScan& scan);

} // namespace wenlo::views
