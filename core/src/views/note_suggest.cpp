/*
 * Builds the suggestion list for a mention, tag or page link being typed. suggestTrigger finds the
 * trigger kind and the query before the caret. addNamed or addPages then collects scored
 * candidates, and createEntries adds offers to create a record named by the query. Candidates are
 * partially sorted by score, then by collated label. Only as many are kept as leave room for the
 * create entries, so the list holds at most seven. Archived records and candidates scoring zero
 * are left out.
 */
#include "views/note_suggest.hpp"

#include "store/folder_rules.hpp"
#include "store/record_types.hpp"
#include "text/text_services.hpp"
#include "text/words.hpp"
#include "views/lookup_tables.hpp"

#include <algorithm>

namespace wenlo::views {
namespace {

// The whole list's size; room for the create entries is taken out of it first.
constexpr std::size_t shown = 7;

struct Candidate {
    int score = 0;
    SuggestItem item;
};

// Items show as "Note"; other types use their registered label, or the raw type name when no type
// is registered.
std::string typeLabel(const store::Record& record) {
    if (record.type() == "item") {
        return "Note";
    }
    const store::RecordType* type = store::recordType(record.type());
    return type ? type->label : record.type();
}

// People and organizations by title and handle, or projects and places by title and tag.
void addNamed(const store::StoreState& state, const std::vector<std::string>& types,
              std::string_view field, std::string_view sign, std::string_view query,
              std::vector<Candidate>& out) {
    for (const std::string& type : types) {
        for (const store::RecordPtr& record : state.ofType(type)) {
            // Records with an empty handle or tag are skipped, since the inserted text would then
            // be the sign alone.
            const std::string_view name = record->text(field);
            if (name.empty() || store::isArchived(*record)) {
                continue;
            }
            const std::string title = store::displayTitleOf(*record);
            // The better of the title score and the handle or tag score counts, so the query "ann"
            // can match a person by either their title or their handle.
            const int score =
                std::max(text::suggestScore(title, query), text::suggestScore(name, query));
            if (score > 0) {
                out.push_back({score,
                               {title, typeLabel(*record), std::string(sign) + std::string(name),
                                std::nullopt}});
            }
        }
    }
}

// Every page by title; a title holding a bracket, "|" or a line break can't be written as a
// page link and is left out.
void addPages(const store::StoreState& state, std::string_view query, std::vector<Candidate>& out) {
    // Walks every record, since pages can be of several types.
    state.recs.forEach([&](const std::string&, const store::RecordPtr& record) {
        if (!store::isPage(*record) || store::isArchived(*record)) {
            return;
        }
        const std::string title = views::pageTitle(*record);
        if (title.empty() || title.find_first_of("[]|\r\n") != std::string::npos) {
            return;
        }
        const int score = text::suggestScore(title, query);
        if (score > 0) {
            out.push_back({score, {title, typeLabel(*record), "[[" + title + "]]", std::nullopt}});
        }
    });
}

// A query of only white space offers nothing to create. For "[[" the note is offered with the
// trimmed words as typed. For "@" a person is offered, and for any other kind both a project and a
// place; these are named by upperFirst of the words.
std::vector<SuggestItem> createEntries(std::string_view kind, std::string_view query) {
    const std::string_view words = text::trimWhiteSpace(query);
    if (words.empty()) {
        return {};
    }
    const std::string quoted = "'" + std::string(words) + "'";
    if (kind == "[[") {
        return {{"Create note " + quoted, "", "[[" + std::string(words) + "]]", std::nullopt}};
    }
    const std::string name = text::upperFirst(words);
    const std::string named = "'" + name + "'";
    if (kind == "@") {
        return {{"Create person " + named, "", std::nullopt, SuggestCreate{"person", name}}};
    }
    return {{"Create project " + named, "", std::nullopt, SuggestCreate{"project", name}},
            {"Create place " + named, "", std::nullopt, SuggestCreate{"place", name}}};
}

} // namespace

std::optional<NoteSuggestions> noteSuggestions(const store::StatePtr& state, std::string_view text,
                                               std::size_t caret) {
    std::optional<text::SuggestTrigger> trigger = text::suggestTrigger(text, caret);
    if (!trigger) {
        return std::nullopt;
    }
    std::vector<Candidate> candidates;
    if (trigger->kind == "@") {
        addNamed(*state, {"person", "org"}, "handle", "@", trigger->query, candidates);
    } else if (trigger->kind == "#") {
        addNamed(*state, {"project", "place"}, "tag", "#", trigger->query, candidates);
    } else {
        addPages(*state, trigger->query, candidates);
    }
    std::vector<SuggestItem> creates = createEntries(trigger->kind, trigger->query);
    // createEntries returns at most two entries, so the subtraction cannot underflow. With two
    // create entries at most five matches are kept; with fewer candidates than that, all of them
    // are kept.
    const std::size_t matches = std::min(candidates.size(), shown - creates.size());
    const text::TextServices& services = text::services();
    // Only the first `matches` positions are put in order. Ties in score fall back to the text
    // services' collation of the labels.
    std::partial_sort(candidates.begin(), candidates.begin() + matches, candidates.end(),
                      [&](const Candidate& a, const Candidate& b) {
                          if (a.score != b.score) {
                              return a.score > b.score;
                          }
                          return services.collate(a.item.label, b.item.label) < 0;
                      });
    NoteSuggestions suggestions{std::move(*trigger), {}};
    for (std::size_t i = 0; i < matches; ++i) {
        suggestions.items.push_back(std::move(candidates[i].item));
    }
    for (SuggestItem& create : creates) {
        suggestions.items.push_back(std::move(create));
    }
    return suggestions;
}

} // namespace wenlo::views
