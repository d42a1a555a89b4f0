/*
 * Resolves an object route to the record it names. objectRecord picks a lookup by the route's
 * first segment. Projects, places, people and organisations are found by their slug field, and
 * invoices either by draft id or by year and number. A failed lookup, or an unknown segment,
 * returns a null record.
 */
#include "views/object_record.hpp"

#include "store/json.hpp"

#include <charconv>
#include <optional>

namespace wenlo::views {
namespace {

// A missing parameter reads as empty, which the lookups below treat as naming nothing.
std::string param(const std::map<std::string, std::string>& params, const std::string& name) {
    const auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

store::RecordPtr bySlug(const store::StoreState& state, const std::string& type,
                        const std::string& slug) {
    if (slug.empty()) {
        return nullptr;
    }
    // A linear scan of the type's records; the first with a matching slug is returned, so a
    // duplicate slug resolves to whichever record ofType yields first.
    for (const store::RecordPtr& record : state.ofType(type)) {
        if (record->text("slug") == slug) {
            return record;
        }
    }
    return nullptr;
}

// A whole number written with digits only ("2026", "7"); nothing for anything else.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading minus, hence the check on negatives. Trailing text fails the
    // end check, and a leading "+" or space fails to parse, so "12a", "+7" and " 7" all give
    // nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

bool hasNumber(const store::Record& record, std::string_view key, std::int64_t wanted) {
    const store::json::value* value = record.get(key);
    const std::optional<double> number = value ? store::numberOf(*value) : std::nullopt;
    // Compares through double, so a stored 2026 matches the route's 2026 whether the JSON holds it
    // as an integer or as a floating-point number.
    return number && *number == double(wanted);
}

store::RecordPtr invoice(const store::StoreState& state,
                         const std::map<std::string, std::string>& params) {
    const std::string draft = param(params, "draft");
    // A non-empty draft parameter takes precedence; year and no are then ignored.
    if (!draft.empty()) {
        const store::RecordPtr record = state.record("invoice:" + draft);
        return record && record->type() == "invoice" ? record : nullptr;
    }
    const auto year = wholeNumber(param(params, "year"));
    const auto number = wholeNumber(param(params, "no"));
    if (!year || !number) {
        return nullptr;
    }
    for (const store::RecordPtr& record : state.ofType("invoice")) {
        if (hasNumber(*record, "year", *year) && hasNumber(*record, "number", *number)) {
            return record;
        }
    }
    return nullptr;
}

} // namespace

store::RecordPtr objectRecord(const store::StoreState& state, const std::string& base,
                              const std::map<std::string, std::string>& params) {
    const std::string slug = param(params, "slug");
    if (base == "projects") {
        return bySlug(state, "project", slug);
    }
    if (base == "places") {
        return bySlug(state, "place", slug);
    }
    if (base == "people") {
        const store::RecordPtr person = bySlug(state, "person", slug);
        // People routes also cover organisations; a person with the slug wins over an organisation
        // with the same slug.
        return person ? person : bySlug(state, "org", slug);
    }
    if (base == "invoices") {
        return invoice(state, params);
    }
    return nullptr;
}

} // namespace wenlo::views
