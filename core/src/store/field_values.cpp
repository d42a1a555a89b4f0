/*
 * Turns a value given for a record field into the form that is stored, chosen by the field's kind
 * from fieldDef. coerceFieldValue returns nullopt when the field should be removed, and otherwise
 * dispatches on kind to a parser. Select and relation kinds read the current StoreState, for
 * settings categories or linked records. Every refusal is an `invalid` OpError tagged with the
 * field key.
 */
#include "store/field_values.hpp"

#include "engine/op_error.hpp"
#include "store/formats.hpp"
#include "store/names.hpp"
#include "store/record_types.hpp"
#include "text/date_parsing.hpp"
#include "text/money.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace wenlo::store {
namespace {

// Every refusal names the field key, so the caller can attach the message to that field.
engine::OpError refusal(const std::string& key, const std::string& message) {
    return engine::OpError("invalid", message, key);
}

std::string trimmed(std::string_view text) {
    std::string collapsed = collapseSpace(text);
    return collapsed;
}

// Dynamic selects read their options from the categories array of the settings:main record and
// keep only strings. Without that record or array, there are no options.
std::vector<std::string> optionsOf(const StoreState& state, const FieldDef& def) {
    if (!def.dynamicCategories) {
        return def.options;
    }
    std::vector<std::string> categories;
    RecordPtr settings = state.record("settings:main");
    const json::array* list = settings ? arrayMember(settings->value(), "categories") : nullptr;
    if (list) {
        for (const auto& entry : *list) {
            if (entry.is_string()) {
                categories.emplace_back(entry.get_string());
            }
        }
    }
    return categories;
}

// Takes one value or an array. Each entry must be a string that resolves to a record whose type is
// in def.to, and the resolved record's id is stored. Single-valued fields keep only the first id
// and refuse an empty array; many-valued fields return the array, even when empty.
json::value relationValue(const StoreState& state, const FieldDef& def, const json::value& value) {
    json::array ids;
    const json::array single{value};
    const json::array& given = value.is_array() ? value.get_array() : single;
    for (const auto& entry : given) {
        RecordPtr target = entry.is_string() ? state.resolve(std::string(entry.get_string())) : nullptr;
        if (!target) {
            throw refusal(def.key, "Linked record not found");
        }
        if (std::find(def.to.begin(), def.to.end(), target->type()) == def.to.end()) {
            const RecordType* type = recordType(target->type());
            throw refusal(def.key, (type ? type->label : target->type()) + " can't be a " + def.label);
        }
        ids.emplace_back(target->id());
    }
    if (def.many) {
        return ids;
    }
    if (ids.empty()) {
        throw refusal(def.key, "Linked record not found");
    }
    return ids.front();
}

}  // namespace

std::optional<json::value> coerceFieldValue(const StoreState& state, const std::string& type,
                                            const std::string& key, const json::value& value,
                                            const std::string& today) {
    // The key is checked before the value, so an unknown property is refused even when clearing
    // it.
    const FieldDef* def = fieldDef(type, key);
    if (!def) {
        throw refusal(key, "Unknown property " + key);
    }
    if (value.is_null() || (value.is_string() && value.get_string().empty())) {
        return std::nullopt;
    }
    const std::string& kind = def->kind;
    auto number = numberOf(value);
    std::string text = value.is_string() ? std::string(value.get_string()) : "";
    // Numbers are taken as cents already and are rounded, so 1234.5 becomes 1235. Text goes
    // through parseMoney; any other type, or a non-finite number, is refused.
    if (kind == "money") {
        std::optional<std::int64_t> cents;
        if (number) {
            if (std::isfinite(*number)) {
                cents = std::int64_t(std::llround(*number));
            }
        } else if (value.is_string()) {
            cents = text::parseMoney(text);
        }
        if (!cents) {
            throw refusal(key, "Enter an amount like 1.234,56");
        }
        return json::value(*cents);
    }
    if (kind == "number") {
        if (number && std::isfinite(*number)) {
            return numberValue(*number);
        }
        // The first comma becomes a decimal point, and strtod must consume all of the text. "3,5"
        // gives 3.5, while "1,234.5" becomes "1.234.5" and is refused.
        std::string typed = trimmed(text);
        if (auto comma = typed.find(','); comma != std::string::npos) {
            typed[comma] = '.';
        }
        char* end = nullptr;
        double parsed = typed.empty() ? NAN : std::strtod(typed.c_str(), &end);
        if (!value.is_string() || !std::isfinite(parsed) || (end && *end != '\0')) {
            throw refusal(key, "Enter a number");
        }
        return numberValue(parsed);
    }
    if (kind == "date") {
        // Text that is already a real date is stored as given; other text is read by parseDay
        // relative to today.
        if (value.is_string() && isRealDate(text)) {
            return json::value(text);
        }
        auto day = value.is_string() ? text::parseDay(text, today) : std::nullopt;
        if (!day) {
            throw refusal(key, "Enter a date like 23. 10. or fri");
        }
        return json::value(*day);
    }
    if (kind == "time") {
        std::string typed = trimmed(text);
        // The shape check runs first, so stoi only sees the two-digit parts; "24:00" and "07:60"
        // are refused.
        bool valid = isTimeShape(typed) && std::stoi(typed.substr(0, 2)) < 24 &&
                     std::stoi(typed.substr(3, 2)) < 60;
        if (!value.is_string() || !valid) {
            throw refusal(key, "Enter a time like 17:00");
        }
        return json::value(typed);
    }
    if (kind == "bool") {
        // This kind never refuses: anything other than true, "true" or "yes" stores false.
        bool yes = (value.is_bool() && value.get_bool()) || text == "true" || text == "yes";
        return json::value(yes);
    }
    if (kind == "tags") {
        json::array tags;
        auto add = [&](std::string_view entry) {
            std::string tag = trimmed(entry);
            if (!tag.empty()) {
                tags.emplace_back(tag);
            }
        };
        if (value.is_array()) {
            for (const auto& entry : value.get_array()) {
                if (entry.is_string()) {
                    add(entry.get_string());
                }
            }
        } else {
            std::size_t start = 0;
            // Splits on commas; a trailing comma yields an empty piece, which add drops. Example:
            // "a, ,b," gives ["a", "b"]. Duplicates are kept.
            while (start <= text.size()) {
                std::size_t comma = text.find(',', start);
                add(std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                if (comma == std::string::npos) {
                    break;
                }
                start = comma + 1;
            }
        }
        if (tags.empty()) {
            return std::nullopt;
        }
        return json::value(std::move(tags));
    }
    // Matching is exact, and the message lists the current options, which is empty when there are
    // none.
    if (kind == "select") {
        std::vector<std::string> options = optionsOf(state, *def);
        if (value.is_string() && std::find(options.begin(), options.end(), text) != options.end()) {
            return json::value(text);
        }
        std::string list;
        for (const auto& option : options) {
            list += (list.empty() ? "" : ", ") + option;
        }
        throw refusal(key, "Choose one of " + list);
    }
    if (kind == "relation") {
        return relationValue(state, *def, value);
    }
    if (kind == "daterange") {
        const auto* range = value.if_object();
        const auto* from = range ? stringMember(*range, "from") : nullptr;
        const auto* to = range ? stringMember(*range, "to") : nullptr;
        // Both ends must be real dates with from not after to, compared as text. Other members of
        // the object are dropped.
        if (!from || !to || !isRealDate(*from) || !isRealDate(*to) || *from > *to) {
            throw refusal(key, "Enter a date range");
        }
        return json::value(json::object{{"from", *from}, {"to", *to}});
    }
    // Any other kind stores text, with non-strings serialized to JSON, cut to 10000 code points.
    std::string shown = value.is_string() ? text : json::serialize(value);
    return json::value(text::firstCodePoints(shown, 10000));
}

}  // namespace wenlo::store
