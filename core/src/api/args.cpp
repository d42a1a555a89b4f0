/*
 * Reads typed arguments out of a request's JSON object. A missing or wrongly typed argument throws
 * engine::invalid with the argument's name as its field, so the caller can say which input failed.
 * The optional readers treat an absent member and a JSON null alike as nothing, while the required
 * ones reject both.
 */
#include "api/args.hpp"

#include "engine/op_error.hpp"
#include "store/json.hpp"
#include "text/utf16_offsets.hpp"

#include <cmath>

namespace wenlo::api {
namespace {

// Builds messages such as "title must be text", with the name as the field.
engine::OpError wrongArg(std::string_view name, std::string_view what) {
    return engine::invalid(std::string(name) + " must be " + std::string(what), std::string(name));
}

}  // namespace

const boost::json::value& valueArg(const Args& args, std::string_view name) {
    const auto* value = store::member(args, name);
    if (!value) {
        throw engine::invalid("Missing argument " + std::string(name), std::string(name));
    }
    return *value;
}

std::optional<std::string> optionalTextArg(const Args& args, std::string_view name) {
    const auto* value = store::member(args, name);
    // A null counts as absent, so callers cannot tell it from a missing member.
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw wrongArg(name, "text");
    }
    return std::string(value->get_string());
}

std::string textArg(const Args& args, std::string_view name) {
    const auto& value = valueArg(args, name);
    if (!value.is_string()) {
        throw wrongArg(name, "text");
    }
    return std::string(value.get_string());
}

std::optional<double> optionalNumberArg(const Args& args, std::string_view name) {
    const auto* value = store::member(args, name);
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    // store::numberOf decides which JSON values count as numbers; any other present value throws.
    auto number = store::numberOf(*value);
    if (!number) {
        throw wrongArg(name, "a number");
    }
    return number;
}

double numberArg(const Args& args, std::string_view name) {
    // A missing or null argument throws "must be a number" here, not "Missing argument".
    auto number = optionalNumberArg(args, name);
    if (!number) {
        throw wrongArg(name, "a number");
    }
    return *number;
}

const boost::json::object& objectArg(const Args& args, std::string_view name) {
    const auto& value = valueArg(args, name);
    if (!value.is_object()) {
        throw wrongArg(name, "an object");
    }
    return value.get_object();
}

std::size_t offsetArg(const Args& args, std::string_view name, std::string_view text) {
    const boost::json::value* value = store::member(args, name);
    const std::optional<double> number = value ? store::numberOf(*value) : std::nullopt;
    // The value must be a whole, non-negative number of at most 1e15 before the cast, so the cast
    // stays in range. text::byteOffsetOf then maps it into the text. For example, 2.5, -1, a
    // missing value or a value byteOffsetOf rejects all throw the same error.
    const std::optional<std::size_t> offset =
        number && *number >= 0 && std::floor(*number) == *number && *number <= 1e15
            ? text::byteOffsetOf(text, static_cast<std::size_t>(*number))
            : std::nullopt;
    if (!offset) {
        throw engine::invalid(std::string(name) + " is not a position in the text",
                              std::string(name));
    }
    return *offset;
}

}  // namespace wenlo::api
