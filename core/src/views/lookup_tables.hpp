#pragma once
// What reference keys point at: page titles and aliases (normalised), handles, tags and invoice
// numbers, each mapped to the record that owns it.

#include "store/store_state.hpp"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace wenlo::views {

struct LookupTables {
    std::unordered_map<std::string, std::string> title;   // normalised page title -> id
    std::unordered_map<std::string, std::string> alias;   // normalised alias -> id
    std::unordered_map<std::string, std::string> handle;  // lower-case handle -> person or org
    std::unordered_map<std::string, std::string> tag;     // lower-case tag -> project or place
    std::unordered_map<std::string, std::string> invoice; // "<number>/<year>" -> invoice
};

// The records of a state in creation order (ties by id).
std::vector<store::RecordPtr> recordsByCreation(const store::StoreState& state);

LookupTables buildLookupTables(const store::StoreState& state);
// The tables of a state, built once per state.
const LookupTables& lookupTables(const store::StatePtr& state);

// The record a key ("page:…", "person:…", "tag:…", "invoice:…") points at.
std::optional<std::string> resolveKey(const LookupTables& tables, std::string_view key);

// A page's title as the title table reads it: the note title of an item, else the title.
std::string pageTitle(const store::Record& record);
// "<number>/<year>" of a numbered invoice.
std::optional<std::string> invoiceNumber(const store::Record& record);

} // namespace wenlo::views
