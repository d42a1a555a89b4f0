/*
 * Maps reference keys back to the records that own them. buildLookupTables walks records in
 * creation order, so for titles, aliases, handles and tags the earliest record keeps a contested
 * name, while invoice numbers go to the latest. resolveKey splits a key at its first colon and
 * consults the table for its prefix, trying page titles before aliases. lookupTables caches the
 * tables per store state. recordsByCreation, pageTitle and invoiceNumber are shared with the link
 * index, so both see the same record order and the same names.
 */
#include "views/lookup_tables.hpp"

#include "store/names.hpp"
#include "text/words.hpp"
#include "views/record_texts.hpp"
#include "views/state_cache.hpp"

#include <algorithm>
#include <cmath>

namespace wenlo::views {
namespace {

// emplace leaves an existing entry untouched, so the first id stored for a key stays. Empty keys,
// such as a blank handle, are never stored.
void keepFirst(std::unordered_map<std::string, std::string>& table, std::string key,
               const std::string& id) {
    if (!key.empty()) {
        table.emplace(std::move(key), id);
    }
}

} // namespace

std::vector<store::RecordPtr> recordsByCreation(const store::StoreState& state) {
    std::vector<store::RecordPtr> records;
    records.reserve(state.recs.size());
    state.recs.forEach(
        [&](const std::string&, const store::RecordPtr& record) { records.push_back(record); });
    // Orders by the created text compared as plain strings, then by id. This makes the order
    // total, so equal timestamps still sort the same way on every call.
    std::sort(records.begin(), records.end(),
              [](const store::RecordPtr& a, const store::RecordPtr& b) {
                  const std::string_view createdA = a->text("created");
                  const std::string_view createdB = b->text("created");
                  return createdA != createdB ? createdA < createdB : a->id() < b->id();
              });
    return records;
}

std::string pageTitle(const store::Record& record) {
    return record.type() == "item" ? store::noteTitle(record) : std::string(record.text("title"));
}

std::optional<std::string> invoiceNumber(const store::Record& record) {
    const store::json::value* number = record.get("number");
    const store::json::value* year = record.get("year");
    if (record.type() != "invoice" || !number || !year || !store::isWholeNumber(*number) ||
        !store::isWholeNumber(*year)) {
        return std::nullopt;
    }
    // Zero and negative numbers are refused. The 1e15 bound keeps the value where a double holds
    // whole numbers exactly, so the cast to long long is exact. Number 42 with year 2026 gives
    // "42/2026".
    const double value = *store::numberOf(*number);
    if (value <= 0 || value > 1e15) {
        return std::nullopt;
    }
    return std::to_string(static_cast<long long>(value)) + "/" +
           std::to_string(static_cast<long long>(*store::numberOf(*year)));
}

LookupTables buildLookupTables(const store::StoreState& state) {
    LookupTables tables;
    for (const store::RecordPtr& record : recordsByCreation(state)) {
        const std::string& id = record->id();
        // Only pages have titles and aliases; recordTexts supplies both for the page.
        if (store::isPage(*record)) {
            const std::shared_ptr<const RecordTexts> texts = recordTexts(state, record);
            keepFirst(tables.title, texts->title, id);
            for (const std::string& alias : texts->aliases) {
                keepFirst(tables.alias, alias, id);
            }
        }
        if (record->type() == "person" || record->type() == "org") {
            keepFirst(tables.handle, text::lowerCase(record->text("handle")), id);
        }
        if (record->type() == "project" || record->type() == "place") {
            keepFirst(tables.tag, text::lowerCase(record->text("tag")), id);
        }
        if (const std::optional<std::string> number = invoiceNumber(*record)) {
            tables.invoice[*number] = id; // a later invoice with the same number wins
        }
    }
    return tables;
}

const LookupTables& lookupTables(const store::StatePtr& state) {
    static StateCache<LookupTables> cache;
    return cache.get(state, buildLookupTables);
}

// The name is looked up exactly as given, so callers must pass it in the form the tables hold:
// normalised for pages, lower-cased for handles and tags.
std::optional<std::string> resolveKey(const LookupTables& tables, std::string_view key) {
    const auto find = [](const std::unordered_map<std::string, std::string>& table,
                         std::string_view name) -> std::optional<std::string> {
        const auto found = table.find(std::string(name));
        return found == table.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    // Only the first colon splits, so "page:a:b" looks up the page name "a:b". A key without a
    // colon, or with an unknown prefix, resolves to nothing.
    const std::size_t colon = key.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view prefix = key.substr(0, colon);
    const std::string_view name = key.substr(colon + 1);
    if (prefix == "page") {
        const std::optional<std::string> byTitle = find(tables.title, name);
        // A page title wins over another page's alias with the same name.
        return byTitle ? byTitle : find(tables.alias, name);
    }
    if (prefix == "person") {
        return find(tables.handle, name);
    }
    if (prefix == "tag") {
        return find(tables.tag, name);
    }
    if (prefix == "invoice") {
        return find(tables.invoice, name);
    }
    return std::nullopt;
}

} // namespace wenlo::views
