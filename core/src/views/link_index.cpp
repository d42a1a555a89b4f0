/*
 * Builds the store-wide link index from each record's reference text. referenceText gathers the
 * text whose references count, and referencesOfRecord scans it into sorted keys, each once.
 * keysOfRecord lists the keys other records use to point back at a record, checking aliases
 * against the lookup tables. buildLinkIndex walks records in creation order and files the
 * references that recordTexts holds for each record both by record (out) and by key (in), so each
 * key's list of records follows creation order. linkIndex keeps one built index per store state
 * through a shared cache.
 */
#include "views/link_index.hpp"

#include "store/names.hpp"
#include "text/references.hpp"
#include "text/words.hpp"
#include "views/record_texts.hpp"
#include "views/state_cache.hpp"

#include <algorithm>

namespace wenlo::views {
namespace {

// std::unique only drops neighbouring duplicates, so the sort must come first: {"b","a","b"}
// becomes {"a","b"}.
void sortUnique(std::vector<std::string>& keys) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

} // namespace

std::string referenceText(const store::StoreState& state, const store::Record& record) {
    if (record.type() == "item") {
        std::vector<std::string> parts;
        if (store::hasFacet(record, "task")) {
            parts.emplace_back(record.text("title"));
        }
        if (store::hasFacet(record, "body")) {
            parts.push_back(state.bodyText(record.id()).value_or(""));
        }
        if (const store::json::object* time = record.object("time")) {
            if (const store::json::string* description =
                    store::stringMember(*time, "description")) {
                parts.emplace_back(*description);
            }
        }
        std::string text;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // A line break goes between parts, never before the first. An item with a task "Buy
            // milk" and an empty body gives "Buy milk\n". An item with none of the three facets
            // gives an empty string.
            text += i > 0 ? "\n" : "";
            text += parts[i];
        }
        return text;
    }
    if (record.type() == "invoice") {
        return std::string(record.text("internalNote"));
    }
    if (store::isPage(record)) {
        return state.bodyText(record.id()).value_or("");
    }
    // Any other type has no reference text, so it mentions no keys.
    return "";
}

std::vector<std::string> referencesOfRecord(const store::StoreState& state,
                                            const store::Record& record) {
    std::vector<std::string> keys;
    for (const text::Reference& reference : text::scanReferences(referenceText(state, record))) {
        keys.push_back(reference.key);
    }
    sortUnique(keys);
    return keys;
}

std::vector<std::string> keysOfRecord(const LookupTables& tables, const store::Record& record) {
    std::vector<std::string> keys;
    if (store::isPage(record)) {
        keys.push_back("page:" + store::normalizeName(pageTitle(record)));
        if (const store::json::array* aliases = store::arrayMember(record.value(), "aliases")) {
            for (const store::json::value& alias : *aliases) {
                if (!alias.is_string()) {
                    continue;
                }
                const std::string name = store::normalizeName(std::string_view(alias.get_string()));
                const auto owner = tables.alias.find(name);
                // An alias is this record's key only when no page title claims the name and the
                // alias table gives it to this very record. Because that table keeps the
                // earliest-created owner, a later page sharing the alias gets no key for it.
                if (!tables.title.contains(name) && owner != tables.alias.end() &&
                    owner->second == record.id()) {
                    keys.push_back("page:" + name);
                }
            }
        }
    }
    // Handles and tags are lower-cased, as the lookup tables store them, so keys from both sides
    // compare equal.
    if ((record.type() == "person" || record.type() == "org") && !record.text("handle").empty()) {
        keys.push_back("person:" + text::lowerCase(record.text("handle")));
    }
    if ((record.type() == "place" || record.type() == "project") && !record.text("tag").empty()) {
        keys.push_back("tag:" + text::lowerCase(record.text("tag")));
    }
    if (const std::optional<std::string> number = invoiceNumber(record)) {
        keys.push_back("invoice:" + *number);
    }
    sortUnique(keys);
    return keys;
}

LinkIndex buildLinkIndex(const store::StoreState& state) {
    LinkIndex index;
    for (const store::RecordPtr& record : recordsByCreation(state)) {
        const std::vector<std::string>& keys = recordTexts(state, record)->references;
        // Records that mention no key get no out entry, so out holds only records with at least
        // one reference.
        if (keys.empty()) {
            continue;
        }
        for (const std::string& key : keys) {
            index.in[key].push_back(record->id());
        }
        index.out.emplace(record->id(), keys);
    }
    return index;
}

const LinkIndex& linkIndex(const store::StatePtr& state) {
    // One static cache shared by every caller; StateCache decides when an index built for a state
    // is reused.
    static StateCache<LinkIndex> cache;
    return cache.get(state, buildLinkIndex);
}

} // namespace wenlo::views
