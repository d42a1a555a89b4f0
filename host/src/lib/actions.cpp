/*
 * Decodes the page bridge's command messages and the arguments of its two commands from JSON.
 * decode_command_call parses the outer message first, and its args then go to decode_window_args
 * or decode_new_window_args, both built on required_string. Action names map to WindowAction by
 * their position in one name table. Every failure comes back as a Decoded carrying error text
 * rather than as an exception.
 */
#include "lib/actions.h"

#include <array>
#include <boost/json.hpp>

namespace wenlo::host {
namespace {

// Index i holds the name of the WindowAction whose underlying value is i, so this order must match
// the enum exactly; window_action_name and window_action_from_name both depend on it. For example,
// "drag" at index 4 maps to WindowAction::Drag.
constexpr std::array<std::string_view, 13> kActionNames{
    "state",
    "minimize",
    "toggle-maximize",
    "close",
    "drag",
    "resize-north",
    "resize-south",
    "resize-east",
    "resize-west",
    "resize-north-east",
    "resize-north-west",
    "resize-south-east",
    "resize-south-west",
};

// The common prefix of every argument error, for example "Invalid arguments for command
// kelda_window: expected an object".
std::string invalid_args(std::string_view command, std::string_view detail) {
    return "Invalid arguments for command " + std::string(command) + ": " + std::string(detail);
}

// Reads a required string member of an argument object.
Decoded<std::string> required_string(std::string_view command, const boost::json::value& args,
                                     std::string_view key) {
    using Result = Decoded<std::string>;
    const auto* object = args.if_object();
    if (object == nullptr) {
        return Result::failure(invalid_args(command, "expected an object"));
    }
    // A JSON null counts as missing, so {"token": null} reports the missing key rather than the
    // wrong type.
    const auto* member = object->if_contains(key);
    if (member == nullptr || member->is_null()) {
        return Result::failure(
            invalid_args(command, "missing required key \"" + std::string(key) + "\""));
    }
    const auto* text = member->if_string();
    if (text == nullptr) {
        return Result::failure(
            invalid_args(command, "\"" + std::string(key) + "\" must be a string"));
    }
    // Copies by pointer and size, so a string holding NUL bytes keeps them whole.
    return Result{std::string(text->c_str(), text->size()), {}};
}

} // namespace

std::span<const std::string_view> window_action_names() {
    return kActionNames;
}

std::string_view window_action_name(WindowAction action) {
    // at() throws std::out_of_range for a value outside the 13 names, such as one cast from an
    // arbitrary integer.
    return kActionNames.at(static_cast<std::size_t>(action));
}

// A linear, exact and case-sensitive search, so "Close" is not found.
std::optional<WindowAction> window_action_from_name(std::string_view name) {
    for (std::size_t i = 0; i < kActionNames.size(); ++i) {
        if (kActionNames[i] == name) {
            return static_cast<WindowAction>(i);
        }
    }
    return std::nullopt;
}

std::optional<ResizeEdge> resize_edge(WindowAction action) {
    switch (action) {
    case WindowAction::ResizeNorth:
        return ResizeEdge::North;
    case WindowAction::ResizeSouth:
        return ResizeEdge::South;
    case WindowAction::ResizeEast:
        return ResizeEdge::East;
    case WindowAction::ResizeWest:
        return ResizeEdge::West;
    case WindowAction::ResizeNorthEast:
        return ResizeEdge::NorthEast;
    case WindowAction::ResizeNorthWest:
        return ResizeEdge::NorthWest;
    case WindowAction::ResizeSouthEast:
        return ResizeEdge::SouthEast;
    case WindowAction::ResizeSouthWest:
        return ResizeEdge::SouthWest;
    // The five non-resize actions, from State to Drag, land here.
    default:
        return std::nullopt;
    }
}

Decoded<WindowAction> decode_window_args(const boost::json::value& args) {
    using Result = Decoded<WindowAction>;
    auto name = required_string(kWindowCommand, args, "action");
    if (!name) {
        return Result::failure(std::move(name.error));
    }
    const std::string& text = *name.value;
    if (auto action = window_action_from_name(text)) {
        return Result{*action, {}};
    }
    // Joins every known name in table order, giving "state, minimize, toggle-maximize, ..." for
    // the error text.
    std::string expected;
    for (auto known : kActionNames) {
        expected += expected.empty() ? "" : ", ";
        expected += known;
    }
    // Serialising the page's text as a JSON string quotes and escapes it, so quotes or control
    // characters in it stay readable in the message.
    return Result::failure(
        invalid_args(kWindowCommand, "unknown window action " +
                                         boost::json::serialize(boost::json::string(text)) +
                                         "; expected one of " + expected));
}

Decoded<std::string> decode_new_window_args(const boost::json::value& args) {
    return required_string(kNewWindowCommand, args, "token");
}

// A parse error, a non-object, or a missing or non-string "command" all give the same "Invalid
// command message" text.
Decoded<CommandCall> decode_command_call(std::string_view message) {
    boost::system::error_code ec;
    boost::json::value parsed = boost::json::parse(message, ec);
    const auto* object = ec ? nullptr : parsed.if_object();
    const auto* command = object ? object->if_contains("command") : nullptr;
    if (command == nullptr || !command->is_string()) {
        return Decoded<CommandCall>::failure("Invalid command message");
    }
    // args defaults to an empty object, so for an absent or null "args" the argument decoders
    // report the missing key rather than "expected an object".
    CommandCall call{std::string(command->get_string()), boost::json::object{}};
    // Any non-null args is kept as it is, even a non-object; the argument decoder then rejects it.
    if (const auto* args = object->if_contains("args"); args != nullptr && !args->is_null()) {
        call.args = *args;
    }
    return Decoded<CommandCall>{std::move(call), {}};
}

} // namespace wenlo::host
