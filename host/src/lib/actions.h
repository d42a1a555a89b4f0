// Decoding the arguments of the two page commands. Decoding happens before a
// command runs, as the shell's argument decoding; its errors are worded by us.
#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wenlo::host {

inline constexpr std::string_view kWindowCommand = "kelda_window";
inline constexpr std::string_view kNewWindowCommand = "kelda_new_window";

enum class WindowAction {
    State,
    Minimize,
    ToggleMaximize,
    Close,
    Drag,
    ResizeNorth,
    ResizeSouth,
    ResizeEast,
    ResizeWest,
    ResizeNorthEast,
    ResizeNorthWest,
    ResizeSouthEast,
    ResizeSouthWest,
};

// The 13 action names in their documented order.
std::span<const std::string_view> window_action_names();
std::string_view window_action_name(WindowAction action);
std::optional<WindowAction> window_action_from_name(std::string_view name);

// Edge of a resize action, for the window system; nullopt for the other actions.
enum class ResizeEdge { North, South, East, West, NorthEast, NorthWest, SouthEast, SouthWest };
std::optional<ResizeEdge> resize_edge(WindowAction action);

// A decoded value, or the decoding error text.
template <typename T> struct Decoded {
    std::optional<T> value;
    std::string error;

    static Decoded failure(std::string text) { return Decoded{std::nullopt, std::move(text)}; }
    explicit operator bool() const { return value.has_value(); }
};

// `{action: <one of the 13 names>}`.
Decoded<WindowAction> decode_window_args(const boost::json::value& args);
// `{token: <string>}` (the token's format is checked later, by the command itself).
Decoded<std::string> decode_new_window_args(const boost::json::value& args);

// A page's call as the bridge sends it: `{"command": <name>, "args": <object>}` as JSON text.
struct CommandCall {
    std::string command;
    boost::json::value args;
};
Decoded<CommandCall> decode_command_call(std::string_view message);

} // namespace wenlo::host
