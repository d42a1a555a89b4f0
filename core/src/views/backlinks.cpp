/*
 * Gathers a record's backlinks from two sources. For text mentions, the record's lookup keys are
 * looked up in the link index to find source records. Those sources are deduplicated, filtered by
 * leftOut and put into a fixed group order. Each one gets a date and a snippet around its first
 * matching reference, and each group is sorted newest first, with empty groups removed. For
 * relation links, inbound relations whose section is "linked" are listed separately. total counts
 * both kinds.
 */
#include "views/backlinks.hpp"

#include "store/record_types.hpp"
#include "text/references.hpp"
#include "text/utf8.hpp"
#include "views/link_index.hpp"
#include "views/lookup_tables.hpp"

#include <algorithm>
#include <array>
#include <set>

namespace wenlo::views {
namespace {

constexpr std::array<std::string_view, 5> groupOrder = {"notes", "wiki", "todos", "invoices",
                                                        "other"};
constexpr std::string_view ellipsis = "\xE2\x80\xA6"; // …

// A relation key not found in store::relations() gives an empty section, which callers treat as
// not linked.
std::string_view relationSection(std::string_view rel) {
    for (const store::Relation& relation : store::relations()) {
        if (relation.key == rel) {
            return relation.section;
        }
    }
    return "";
}

bool isNote(const store::Record& record) {
    // groupOf tests this first, so an item with both a body and a task facet lands in notes.
    return record.type() == "note" || (record.type() == "item" && store::hasFacet(record, "body"));
}

std::string_view groupOf(const store::Record& record) {
    const std::string& type = record.type();
    if (isNote(record)) {
        return "notes";
    }
    if (type == "topic" || type == "person" || type == "org" || type == "place" ||
        type == "project") {
        return "wiki";
    }
    if (type == "item" && store::hasFacet(record, "task")) {
        return "todos";
    }
    return type == "invoice" ? "invoices" : "other";
}

// A dated note's date, else the day of the last update.
std::string dateOf(const store::Record& record) {
    std::string_view date = record.text("date");
    // A date inside the body overrides the top-level date; with neither, the first 10 characters
    // of updated are used, so dates compare as text.
    if (const store::json::object* body = record.object("body")) {
        if (const store::json::string* noteDate = store::stringMember(*body, "date")) {
            date = *noteDate;
        }
    }
    if (date.empty()) {
        date = record.text("updated").substr(0, 10);
    }
    return std::string(date);
}

// Records that must not count: those pointing at the record through a relation shown in its own
// sections, and the notes in the folder bound to it.
std::set<std::string> leftOut(const store::StoreState& state, const std::string& id) {
    // The record itself is always excluded, so self-mentions never count.
    std::set<std::string> out{id};
    for (const store::InboundRef& inbound : state.inbound(id)) {
        if (relationSection(inbound.rel) != "linked") {
            out.insert(inbound.from);
        }
    }
    for (const store::RecordPtr& folder : state.ofType("folder")) {
        if (folder->text("bind") != id) {
            continue;
        }
        for (const store::RecordPtr& child : state.childrenOf(folder->id())) {
            if (isNote(*child)) {
                out.insert(child->id());
            }
        }
    }
    return out;
}

std::string lineAround(std::string_view text, std::size_t start, std::size_t end,
                       std::string_view& after) {
    // Searches back from start - 1 for the newline that opens the line; start 0 or no newline
    // means the line begins at 0. `after` gets the rest of the line past the reference, and the
    // return value is the part before it: in "a\nsee [[X]] ok" with the reference at 6..11, before
    // is "see " and after is " ok".
    const std::size_t lineStart = text.rfind('\n', start == 0 ? 0 : start - 1);
    const std::size_t from = start == 0 || lineStart == std::string_view::npos ? 0 : lineStart + 1;
    const std::size_t lineEnd = std::min(text.find('\n', end), text.size());
    after = text.substr(end, lineEnd - end);
    return std::string(text.substr(from, start - from));
}

// Leading blanks, quote, list and heading marks and a task box are not part of the snippet.
std::string_view withoutLineMarks(std::string_view before) {
    // Strips any leading run of blanks, '>', '*', '#' and '-', then one task box and the blanks
    // after it: "- [x] done " leaves "done ".
    const std::size_t first = before.find_first_not_of(" \t>*#-");
    before.remove_prefix(first == std::string_view::npos ? before.size() : first);
    if (before.starts_with("[ ]") || before.starts_with("[x]")) {
        before.remove_prefix(3);
        const std::size_t text = before.find_first_not_of(" \t");
        before.remove_prefix(text == std::string_view::npos ? before.size() : text);
    }
    return before;
}

std::string lastCodePoints(std::string_view text, std::size_t count) {
    const std::size_t total = text::codePointCount(text);
    std::size_t pos = 0;
    // Skips total - count code points so that the last `count` remain; with `count` or fewer code
    // points, nothing is skipped.
    for (std::size_t skipped = 0; skipped + count < total; ++skipped) {
        text::nextCodePoint(text, pos);
    }
    return std::string(text.substr(pos));
}

} // namespace

Snippet snippetFor(std::string_view text, const std::vector<std::string>& keys) {
    Snippet snippet;
    const std::vector<text::Reference> references = text::scanReferences(text);
    const auto matches = [&](const text::Reference& reference) {
        // `keys` must be sorted for binary_search.
        return std::binary_search(keys.begin(), keys.end(), reference.key);
    };
    const auto first = std::find_if(references.begin(), references.end(), matches);
    if (first == references.end()) {
        // With no matching reference, the snippet is only the first 80 code points of the text.
        snippet.before = text::firstCodePoints(text, 80);
        return snippet;
    }
    std::string_view after;
    const std::string line = lineAround(text, first->start, first->end, after);
    const std::string_view before = withoutLineMarks(line);
    // A before part over 60 code points becomes an ellipsis plus its last 59, so it stays at 60;
    // after is capped the same way at 80.
    snippet.before = text::codePointCount(before) > 60
                         ? std::string(ellipsis) + lastCodePoints(before, 59)
                         : std::string(before);
    if (first->label) {
        snippet.match = *first->label;
    } else if (first->kind == text::ReferenceKind::Wikilink) {
        // An unlabelled wikilink shows its raw text without two characters at each end, e.g.
        // "[[Name]]" gives "Name".
        snippet.match = first->raw.substr(2, first->raw.size() - 4);
    } else {
        snippet.match = first->raw;
    }
    snippet.after = text::codePointCount(after) > 80
                        ? text::firstCodePoints(after, 79) + std::string(ellipsis)
                        : std::string(after);
    snippet.more = static_cast<int>(std::count_if(first + 1, references.end(), matches));
    return snippet;
}

Backlinks backlinks(const store::StatePtr& state, const std::string& id) {
    Backlinks result;
    const store::RecordPtr record = state->record(id);
    if (!record) {
        return result;
    }
    const std::vector<std::string> keys = keysOfRecord(lookupTables(state), *record);
    const LinkIndex& index = linkIndex(state);
    const std::set<std::string> excluded = leftOut(*state, id);

    std::vector<std::string> sources;
    for (const std::string& key : keys) {
        if (const auto found = index.in.find(key); found != index.in.end()) {
            sources.insert(sources.end(), found->second.begin(), found->second.end());
        }
    }
    // A source that mentions several of the keys is kept once.
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());

    for (std::string_view group : groupOrder) {
        // All five groups are created up front so they can be indexed by groupOrder position;
        // empty ones are erased afterwards.
        result.mentionedIn.push_back({std::string(group), {}});
    }
    for (const std::string& from : sources) {
        const store::RecordPtr source = state->record(from);
        if (!source || excluded.contains(from)) {
            continue;
        }
        // groupOf only returns names in groupOrder, so the index is always in range.
        const auto group = std::find(groupOrder.begin(), groupOrder.end(), groupOf(*source));
        result.mentionedIn[group - groupOrder.begin()].items.push_back(
            {from, dateOf(*source), snippetFor(referenceText(*state, *source), keys)});
        ++result.total;
    }
    std::erase_if(result.mentionedIn,
                  [](const BacklinkGroup& group) { return group.items.empty(); });
    for (BacklinkGroup& group : result.mentionedIn) {
        // stable_sort keeps the id order from sources among equal dates; dates compare as text,
        // newest first.
        std::stable_sort(
            group.items.begin(), group.items.end(),
            [](const BacklinkItem& a, const BacklinkItem& b) { return a.date > b.date; });
    }
    for (const store::InboundRef& inbound : state->inbound(id)) {
        // Self-links are excluded here as well.
        if (relationSection(inbound.rel) == "linked" && inbound.from != id) {
            result.linkedFrom.push_back({inbound.from, inbound.rel});
            ++result.total;
        }
    }
    return result;
}

} // namespace wenlo::views
