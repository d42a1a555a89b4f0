#pragma once
// JSON values of the store: Boost.JSON (objects keep their key order, so records that nobody
// touches survive exactly).

#include <boost/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace wenlo::store {

namespace json = boost::json;

// Parses JSON text; nullopt when it is not valid JSON.
std::optional<json::value> parseJson(std::string_view text);
// The compact JSON text of a value.
std::string toJson(const json::value& value);
// Appends text as a JSON string (quoted and escaped as the serialiser does).
void appendJsonString(std::string& out, std::string_view text);

// The member of an object, or nullptr when missing.
const json::value* member(const json::object& object, std::string_view key);
// The member as text, or nullptr when missing or not a string.
const json::string* stringMember(const json::object& object, std::string_view key);
// The member as an object, or nullptr.
const json::object* objectMember(const json::object& object, std::string_view key);
// The member as an array, or nullptr.
const json::array* arrayMember(const json::object& object, std::string_view key);
// A JSON number as a double; nullopt for anything else.
std::optional<double> numberOf(const json::value& value);
// Whether a value is a whole number (of any JSON number representation).
bool isWholeNumber(const json::value& value);

// A number as JSON: whole numbers as integers (so 2 stays "2", not "2E0").
json::value numberValue(double number);

// Value equality of records: lists element by element, objects key by key (order ignored),
// numbers by value.
bool sameValue(const json::value& a, const json::value& b);
bool sameValue(const json::object& a, const json::object& b);

}  // namespace wenlo::store
