/*
 * Builds fixture records for the notes and wiki trees: folders, notes, topics and places. Each
 * builder passes the id, a record type and the title to makeRecord, along with default fields for
 * that type. withFields lays the caller's extra fields over those defaults, so a test can override
 * any default or add fields without restating the rest. A folder's dir and a place's tag are both
 * the slugify of the title. Topics and places always point at fixed wiki folders.
 */
#pragma once
// Records of the notes and wiki trees for tests: folders, notes, topics and places.

#include "session_helpers.hpp"
#include "store/names.hpp"

namespace wenlo::testing {

// Keys in extra overwrite same-named defaults. fields is taken by value, so the caller's object is
// never changed.
inline json::object withFields(json::object fields, const json::object& extra) {
    for (const auto& [key, value] : extra) {
        fields[key] = value;
    }
    return fields;
}

inline json::object folder(const std::string& id, const std::string& title, const std::string& tree,
                           json::value parent, const json::object& extra = {}) {
    return makeRecord(id, "folder", title,
                      withFields({{"tree", tree}, {"parent", parent}, {"dir", store::slugify(title)},
                                  {"locked", false}},
                                 extra));
}

// A note is an item record whose body facet names its folder. The updated time is passed through
// as given.
inline json::object note(const std::string& id, const std::string& title, const std::string& folderId,
                         const std::string& updated, const json::object& extra = {}) {
    return makeRecord(id, "item", title,
                      withFields({{"body", json::object{{"folder", folderId}}}, {"updated", updated}},
                                 extra));
}

inline json::object topic(const std::string& id, const std::string& title,
                          const json::object& extra = {}) {
    return makeRecord(id, "topic", title,
                      withFields({{"folder", "folder:wiki-topics"}, {"sources", json::array()}}, extra));
}

inline json::object place(const std::string& id, const std::string& title) {
    return makeRecord(id, "place", title,
                      {{"folder", "folder:wiki-places"}, {"tag", store::slugify(title)},
                       {"kind", "Other"}, {"address", ""}, {"color", "gray"}, {"sharedMeters", false},
                       {"units", json::array()}, {"readings", json::array()},
                       {"monthlyBills", json::array()}, {"utilitiesToTenant", false}});
}

}  // namespace wenlo::testing
