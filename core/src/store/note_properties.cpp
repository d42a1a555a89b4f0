/*
 * Checks a note's property list and returns the first problem as editor text: the list must be an
 * array of at most 100 objects, each with a unique id, a unique non-blank name and a value that
 * matches its type.
 */
#include "store/note_properties.hpp"

#include "store/names.hpp"
#include "text/dates.hpp"
#include "text/text_services.hpp"
#include "text/utf8.hpp"

#include <cmath>
#include <set>

namespace wenlo::store {

namespace {

// Text must be at most 4000 UTF-16 units, a number must be finite, a checkbox a boolean and a date
// a valid day string; a missing type or value, or any other type, fails.
bool validValue(const json::object& property) {
    const auto* type = stringMember(property, "type");
    const json::value* value = member(property, "value");
    if (!type || !value) {
        return false;
    }
    if (*type == "text") {
        return value->is_string() && text::utf16Length(value->get_string()) <= 4000;
    }
    if (*type == "number") {
        auto number = numberOf(*value);
        return number && std::isfinite(*number);
    }
    if (*type == "checkbox") {
        return value->is_bool();
    }
    if (*type == "date") {
        return value->is_string() && text::isValidDay(value->get_string());
    }
    return false;
}

}  // namespace

std::optional<std::string> notePropertiesProblem(const json::value& properties) {
    const auto* list = properties.if_array();
    if (!list) {
        return "Enter a valid property value";
    }
    if (list->size() > 100) {
        return "A note can have up to 100 properties";
    }
    std::set<std::string> ids, names;
    for (const auto& entry : *list) {
        const auto* property = entry.if_object();
        const auto* id = property ? stringMember(*property, "id") : nullptr;
        const auto* name = property ? stringMember(*property, "name") : nullptr;
        // Names clash once white space is collapsed and case is lowered, so "My  Tag" and "my tag"
        // count as one name; ids must match exactly.
        if (!id || id->empty() || text::utf16Length(*id) > 80 || !name || isBlank(*name) ||
            text::utf16Length(*name) > 80 || !ids.insert(std::string(*id)).second ||
            !names.insert(text::services().lowerCase(collapseSpace(*name))).second) {
            return "Give each property a unique name, up to 80 characters";
        }
        if (!validValue(*property)) {
            return "Enter a valid property value";
        }
    }
    return std::nullopt;
}

}  // namespace wenlo::store
