/*
 * Wraps Boost.JSON for the store. Parsing reports failure as nullopt instead of throwing, text is
 * escaped straight into an output buffer, and typed member lookup answers nullptr for a missing or
 * mistyped member. Number handling treats int64, uint64 and double as one kind. sameValue builds
 * on numberOf, so records compare by value whatever number form they were parsed or built with.
 */
#include "store/json.hpp"

#include <cmath>

namespace wenlo::store {

std::optional<json::value> parseJson(std::string_view text) {
    boost::system::error_code error;
    // The error_code overload keeps parse errors from throwing.
    json::value value = json::parse(json::string_view(text.data(), text.size()), error);
    if (error) {
        return std::nullopt;
    }
    return value;
}

std::string toJson(const json::value& value) { return json::serialize(value); }

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t plainFrom = 0;
    // Bytes that need no escape, including every byte of 0x80 and up, are copied in runs from
    // plainFrom to the next byte that needs an escape.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(text, plainFrom, i - plainFrom);
        plainFrom = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // Copies the run after the last escaped byte; for text with no escapes, this is all of it.
    out.append(text, plainFrom);
    out += '"';
}

const json::value* member(const json::object& object, std::string_view key) {
    return object.if_contains(json::string_view(key.data(), key.size()));
}

const json::string* stringMember(const json::object& object, std::string_view key) {
    const json::value* value = member(object, key);
    return value ? value->if_string() : nullptr;
}

const json::object* objectMember(const json::object& object, std::string_view key) {
    const json::value* value = member(object, key);
    return value ? value->if_object() : nullptr;
}

const json::array* arrayMember(const json::object& object, std::string_view key) {
    const json::value* value = member(object, key);
    return value ? value->if_array() : nullptr;
}

std::optional<double> numberOf(const json::value& value) {
    switch (value.kind()) {
    case json::kind::int64:
        return double(value.get_int64());
    case json::kind::uint64:
        return double(value.get_uint64());
    case json::kind::double_:
        return value.get_double();
    default:
        return std::nullopt;
    }
}

json::value numberValue(double number) {
    // A whole number below 9e15 in size is under 2^53, so the double holds it exactly and the
    // int64 cast neither rounds nor overflows. 2.0 becomes 2, while 2.5, 1e16, NaN and infinities
    // stay double.
    if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 9e15) {
        return json::value(std::int64_t(number));
    }
    return json::value(number);
}

bool isWholeNumber(const json::value& value) {
    auto number = numberOf(value);
    // isfinite comes first, because floor of an infinity equals itself.
    return number && std::isfinite(*number) && std::floor(*number) == *number;
}

bool sameValue(const json::value& a, const json::value& b) {
    auto numberA = numberOf(a);
    auto numberB = numberOf(b);
    // Numbers compare across representations, so int64 2 equals double 2.0; a number never equals
    // a non-number.
    if (numberA || numberB) {
        return numberA && numberB && *numberA == *numberB;
    }
    if (a.kind() != b.kind()) {
        return false;
    }
    if (const auto* listA = a.if_array()) {
        // After the kind check, b is an array too.
        const auto& listB = b.get_array();
        if (listA->size() != listB.size()) {
            return false;
        }
        for (std::size_t i = 0; i < listA->size(); ++i) {
            if (!sameValue((*listA)[i], listB[i])) {
                return false;
            }
        }
        return true;
    }
    if (const auto* objectA = a.if_object()) {
        return sameValue(*objectA, b.get_object());
    }
    // Strings, booleans and null fall back to Boost.JSON's own equality.
    return a == b;
}

bool sameValue(const json::object& a, const json::object& b) {
    // Equal only if the sizes match and every key of a is found in b with an equal value; key
    // order is not compared.
    if (a.size() != b.size()) {
        return false;
    }
    for (const auto& [key, value] : a) {
        const json::value* other = b.if_contains(key);
        if (!other || !sameValue(value, *other)) {
            return false;
        }
    }
    return true;
}

}  // namespace wenlo::store
