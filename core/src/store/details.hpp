#pragma once
// The structured details of the product's entries, stored as the note property
// `kelda-product-details` (JSON text of an object of strings).

#include "store/json.hpp"
#include "store/record.hpp"

#include <string>
#include <vector>

namespace wenlo::store {

inline constexpr std::string_view kDetailsPropertyId = "kelda-product-details";

struct DetailField {
    std::string key;
    std::string label;
    std::string type;  // text, select, date, email, number
    std::vector<std::string> options;
    std::string hint;
};

struct ProductKind {
    std::string kind;
    std::string singular;
    std::string plural;
    std::vector<DetailField> fields;
};

const ProductKind* productKind(std::string_view kind);

// A copy of valid details; throws an `invalid` OpError with the rule's message.
json::object validateDetails(const json::value& details, std::string_view kind);
// The defaults of a kind for a day (YYYY-MM-DD).
json::object defaultDetails(std::string_view kind, std::string_view day);
// The details property's JSON text of a record, or nullopt.
std::optional<std::string> detailsText(const Record& record);
// The entry's details, or the defaults dated its `created` day.
json::object readDetails(const Record& record, std::string_view kind);

}  // namespace wenlo::store
