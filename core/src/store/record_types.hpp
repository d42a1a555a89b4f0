#pragma once
// The record-type table: labels, kinds, trees, field definitions and the relation table that the
// rest of the program reads.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wenlo::store {

struct FieldDef {
    std::string key;
    std::string label;
    std::string kind;  // text, longtext, email, phone, url, number, money, date, ... computed
    std::vector<std::string> options;
    bool dynamicCategories = false;  // options are the settings' categories
    std::vector<std::string> to;     // allowed target types of a relation
    bool many = false;
    bool readonly = false;
    std::string unit;
    std::string placeholder;
    bool context = true;
};

struct RecordType {
    std::string type;
    std::string kind;  // page, record or system
    std::string label;
    std::string plural;
    std::string icon;
    std::string tree;      // for pages: notes or wiki
    std::string homeRole;  // the role of the folder where new pages go
    std::vector<std::string> shown;
    std::vector<FieldDef> fields;
};

struct Relation {
    std::string key;
    std::string from;
    std::string field;  // dotted path; for shares.person every share's person
    bool many = false;
    std::vector<std::string> targets;
    std::string section;
};

const std::vector<RecordType>& recordTypes();
const RecordType* recordType(std::string_view type);
const FieldDef* fieldDef(std::string_view type, std::string_view key);
bool isPageType(std::string_view type);
const std::vector<Relation>& relations();

// The description of a seeded folder's role ("Daily notes live here."), or empty.
std::string_view roleDescription(std::string_view role);

}  // namespace wenlo::store
