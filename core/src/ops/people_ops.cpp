// Contact fields and relations of people and organisations.
#include "engine/registry.hpp"
#include "ops/op_helpers.hpp"
#include "store/formats.hpp"
#include "store/names.hpp"
#include "store/store_state.hpp"
#include "text/text_services.hpp"
#include "text/utf8.hpp"

#include <set>

namespace wenlo::ops {

using engine::Context;
using engine::Extras;
using engine::OpError;
using store::RecordPtr;

namespace {

// One relation kind: `key` is what a relation stores, `label` is shown, and `inverse` is the key
// the other person would use for the same tie.
struct RelationKind {
    const char* key;
    const char* label;
    const char* inverse;
};

// Every inverse names a key in this table, so relationKind(kind->inverse) in setRelation always
// finds an entry. For example, a parent's inverse is child, and a manager's is report.
const RelationKind kRelationKinds[] = {
    {"partner", "Partner", "partner"},
    {"parent", "Parent", "child"},
    {"child", "Child", "parent"},
    {"sibling", "Sibling", "sibling"},
    {"relative", "Relative", "relative"},
    {"friend", "Friend", "friend"},
    {"colleague", "Colleague", "colleague"},
    {"manager", "Manager", "report"},
    {"report", "Report", "manager"},
    {"introducedBy", "Introduced by", "introduced"},
    {"introduced", "Introduced", "introducedBy"},
    {"other", "Other", "other"},
};

const RelationKind* relationKind(std::string_view key) {
    for (const auto& kind : kRelationKinds) {
        if (key == kind.key) {
            return &kind;
        }
    }
    return nullptr;
}

OpError fieldError(const std::string& key, const std::string& message) {
    return OpError("invalid", message, key);
}

// Normalizes each entry to a collapsed `value` ("" when missing or not a string), an optional
// collapsed `label`, and `pref` only when it is true. Non-object entries become empty values and
// so fail the empty check below. The count (at most 20) and the single-primary rule are checked
// before any entry's own content.
json::array contactEntries(const std::string& key, const json::value& value) {
    if (!value.is_array()) {
        throw fieldError(key, "Type a value or remove the entry");
    }
    json::array entries;
    int primary = 0;
    for (const auto& raw : value.get_array()) {
        const auto* entry = raw.if_object();
        const auto* text = entry ? store::stringMember(*entry, "value") : nullptr;
        json::object normal{{"value", text ? store::collapseSpace(*text) : ""}};
        if (const auto* label = entry ? store::stringMember(*entry, "label") : nullptr) {
            normal["label"] = store::collapseSpace(*label);
        }
        const json::value* pref = entry ? store::member(*entry, "pref") : nullptr;
        if (pref && pref->is_bool() && pref->get_bool()) {
            normal["pref"] = true;
            ++primary;
        }
        entries.push_back(std::move(normal));
    }
    if (entries.size() > 20) {
        throw fieldError(key, "Up to 20 " + key);
    }
    if (primary > 1) {
        throw fieldError(key, "Only one entry can be primary");
    }
    for (const auto& entry : entries) {
        const auto& object = entry.get_object();
        std::string_view text = object.at("value").get_string();
        if (text.empty()) {
            throw fieldError(key, "Type a value or remove the entry");
        }
        if (const auto* label = store::stringMember(object, "label");
            label && text::utf16Length(*label) > 40) {
            throw fieldError(key, "A label is up to 40 characters");
        }
        // Emails need one @ with no whitespace anywhere. Phones need an optional leading + and
        // then at least three of digits, spaces and "()./-".
        if (key == "emails" && !text::regexTest("^[^\\s@]+@[^\\s]+$", "", text)) {
            throw fieldError(key, "Type an address like name@example.com");
        }
        if (key == "phones" && !text::regexTest("^\\+?[\\d\\s()./-]{3,}$", "", text)) {
            throw fieldError(key, "Type a phone number like +386 40 000 000");
        }
    }
    return entries;
}

// Dispatches on `key` and computes `stored`. nullopt means the field is removed, which patches
// only if the record currently has it. The edit is logged even when nothing changed. An optional
// toast text is cut to 80 code points.
std::optional<Extras> setPeopleField(Context& context, const json::object& args) {
    std::string id = requireText(args, "id");
    RecordPtr record = context.get(id);
    if (!record || (record->type() != "person" && record->type() != "org")) {
        throw engine::invalid("Only people and organizations have these fields");
    }
    bool person = record->type() == "person";
    std::string key = requireText(args, "key");
    const json::value* raw = store::member(args, "value");
    json::value value = raw ? *raw : json::value(nullptr);
    std::optional<json::value> stored;  // nullopt removes the field

    // urls are accepted only for people; for an organization "urls" falls through to "Unknown
    // property".
    if (key == "emails" || key == "phones" || key == "addresses" || (key == "urls" && person)) {
        json::array entries = value.is_null() ? json::array() : contactEntries(key, value);
        if (!entries.empty()) {
            stored = std::move(entries);
        }
    } else if (person && (key == "birthday" || key == "metOn")) {
        // A null or empty value clears the date. Anything else must be a string that isPartialDate
        // accepts, and the error shows the value or its JSON.
        if (!value.is_null() && !(value.is_string() && value.get_string().empty())) {
            if (!value.is_string() || !store::isPartialDate(value.get_string())) {
                std::string shown = value.is_string() ? std::string(value.get_string())
                                                      : json::serialize(value);
                throw fieldError(key, shown + " isn't a date");
            }
            stored = value;
        }
    } else if (person && key == "howWeMet") {
        // Blank text clears the field. Otherwise surrounding whitespace is trimmed, and the 500
        // UTF-16 unit limit applies to the trimmed text.
        std::string text = value.is_string() ? std::string(value.get_string()) : "";
        std::string trimmed = store::isBlank(text) ? "" : text;
        while (!trimmed.empty() && std::isspace((unsigned char)trimmed.back())) {
            trimmed.pop_back();
        }
        trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
        if (text::utf16Length(trimmed) > 500) {
            throw fieldError(key, "Up to 500 characters");
        }
        if (!trimmed.empty()) {
            stored = json::value(trimmed);
        }
    } else if (key == "groups" || key == "groupsOff") {
        // Only one fixed actor may set groups. Entries must be non-empty strings; duplicates are
        // dropped, keeping the first. An empty list or null clears the field.
        if (context.env().actor.who != "ravik") {
            throw OpError("forbidden", "Groups are the owner’s", key);
        }
        json::array groups;
        std::set<std::string> seen;
        if (value.is_array()) {
            for (const auto& entry : value.get_array()) {
                if (!entry.is_string() || entry.get_string().empty()) {
                    throw fieldError(key, "Groups are names");
                }
                if (seen.insert(std::string(entry.get_string())).second) {
                    groups.push_back(entry);
                }
            }
        } else if (!value.is_null()) {
            throw fieldError(key, "Groups are names");
        }
        if (!groups.empty()) {
            stored = std::move(groups);
        }
    } else {
        throw fieldError(key, "Unknown property " + key);
    }

    if (stored) {
        context.patch(id, json::object{{key, *stored}});
    } else if (record->get(key)) {
        context.patch(id, {}, {key});
    }
    context.log("edited", id, "Changed " + key);
    if (auto toast = textArg(args, "toast")) {
        return Extras{engine::Toast{text::firstCodePoints(*toast, 80), true, std::nullopt},
                      std::nullopt,
                      {}};
    }
    return std::nullopt;
}

// Edits one person's `relations` array. With `remove`, the entry at `index` is erased. Otherwise a
// relation is built and either replaces the entry at `index` or is appended. An emptied array
// removes the field.
std::optional<Extras> setRelation(Context& context, const json::object& args) {
    std::string id = requireText(args, "id");
    RecordPtr person = context.get(id);
    if (!person || person->type() != "person") {
        throw OpError("not-found", "person not found");
    }
    json::array relations;
    if (const auto* current = person->get("relations"); current && current->is_array()) {
        relations = current->get_array();
    }
    std::optional<std::size_t> index;
    if (const json::value* raw = store::member(args, "index"); raw && !raw->is_null()) {
        // index must be a whole number in [0, size): with three relations, 3 gives "Relation not
        // found".
        if (!store::isWholeNumber(*raw) || *store::numberOf(*raw) < 0 ||
            *store::numberOf(*raw) >= double(relations.size())) {
            throw OpError("not-found", "Relation not found");
        }
        index = std::size_t(*store::numberOf(*raw));
    }
    const json::value* remove = store::member(args, "remove");
    if (remove && remove->is_bool() && remove->get_bool()) {
        if (!index) {
            throw engine::invalid("Which relation?");
        }
        relations.erase(relations.begin() + std::ptrdiff_t(*index));
    } else {
        std::string kindKey = textArg(args, "kind").value_or("");
        const RelationKind* kind = relationKind(kindKey);
        if (!kind) {
            throw OpError("invalid", "Pick a kind of relation", "kind");
        }
        auto to = textArg(args, "to");
        std::string name = store::collapseSpace(textArg(args, "name").value_or(""));
        // A relation names either another person record (`to`) or a free-text name; one of the two
        // is required. When both are given, `to` is used.
        if (!to && name.empty()) {
            throw OpError("invalid", "Pick a person", "to");
        }
        json::object relation{{"kind", kindKey}};
        if (to) {
            RecordPtr target = context.get(*to);
            if (!target || target->type() != "person") {
                throw OpError("invalid", "Pick a person", "to");
            }
            if (target->id() == id) {
                throw OpError("invalid", "A person can't be related to themselves", "to");
            }
            // Rejects the relation if the target already has any relation pointing back to this
            // person, whatever its kind. The message names the inverse of the new kind: adding
            // "parent" reports "already lists you as their child", and kind "other" reports "a
            // relation".
            if (const auto* theirs = target->get("relations"); theirs && theirs->is_array()) {
                for (const auto& entry : theirs->get_array()) {
                    const auto* object = entry.if_object();
                    const auto* other = object ? store::stringMember(*object, "to") : nullptr;
                    if (other && *other == id) {
                        const RelationKind* inverse = relationKind(kind->inverse);
                        std::string as = std::string(kind->inverse) == "other"
                                             ? "a relation"
                                             : "their " + text::services().lowerCase(inverse->label);
                        throw OpError("invalid",
                                      store::displayTitleOf(*target) + " already lists you as " + as,
                                      "to");
                    }
                }
            }
            relation["to"] = target->id();
        } else {
            // Free-text names are cut to 120 code points and labels to 40.
            relation["name"] = text::firstCodePoints(name, 120);
        }
        std::string label = store::collapseSpace(textArg(args, "label").value_or(""));
        if (!label.empty()) {
            relation["label"] = text::firstCodePoints(label, 40);
        }
        if (index) {
            relations[*index] = std::move(relation);
        } else {
            relations.push_back(std::move(relation));
        }
    }
    if (relations.empty()) {
        context.patch(id, {}, {"relations"});
    } else {
        context.patch(id, json::object{{"relations", std::move(relations)}});
    }
    context.log("edited", id, "Changed relations");
    return std::nullopt;
}

// Every people op shares the "Edit" label, "offline", and the same list of surfaces; only the
// name, argument schema and function differ.
engine::OpDef peopleOp(std::string name, std::string arguments, engine::OpExec exec) {
    return engine::defineOp(std::move(name), "Edit", "offline",
                            {"web", "cli", "agent-intake", "import"}, std::move(arguments),
                            std::move(exec));
}

}  // namespace

void registerPeopleOps(engine::Registry& registry) {
    registry.registerOp(peopleOp("people.field.set", "{id, key, value, toast?}", setPeopleField));
    registry.registerOp(
        peopleOp("relation.set", "{id, index?, remove?, kind, to?, name?, label?}", setRelation));
}

}  // namespace wenlo::ops
