/*
 * Tests the decoders that sit between the bridge and the commands. Window action names must map to
 * WindowAction values and back. Bad argument objects must come back with their exact refusal text.
 * The new-window token must pass through as any string. A raw command message must split into a
 * command name and an args value. Each decoder's result converts to bool, holds value behind a
 * dereference and carries error text on failure, so each case checks the flag before it reads
 * value or error.
 */
#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "lib/actions.h"

namespace wenlo::host {
namespace {

// Parses test text as JSON. boost::json::parse throws on malformed input, so every literal passed
// here must be valid JSON.
boost::json::value json(const char* text) {
    return boost::json::parse(text);
}

TEST(WindowActions, DecodeEveryActionName) {
    const std::pair<const char*, WindowAction> cases[] = {
        {"state", WindowAction::State},
        {"minimize", WindowAction::Minimize},
        {"toggle-maximize", WindowAction::ToggleMaximize},
        {"close", WindowAction::Close},
        {"drag", WindowAction::Drag},
        {"resize-north", WindowAction::ResizeNorth},
        {"resize-south", WindowAction::ResizeSouth},
        {"resize-east", WindowAction::ResizeEast},
        {"resize-west", WindowAction::ResizeWest},
        {"resize-north-east", WindowAction::ResizeNorthEast},
        {"resize-north-west", WindowAction::ResizeNorthWest},
        {"resize-south-east", WindowAction::ResizeSouthEast},
        {"resize-south-west", WindowAction::ResizeSouthWest},
    };
    // Ties the table to window_action_names(): if an action is added to the library, this test
    // fails until that action is listed above.
    ASSERT_EQ(window_action_names().size(), 13u);
    for (const auto& [name, action] : cases) {
        boost::json::object args{{"action", name}};
        auto decoded = decode_window_args(args);
        ASSERT_TRUE(decoded) << name << ": " << decoded.error;
        EXPECT_EQ(*decoded.value, action) << name;
        // Round trip: the name produced for an action must equal the name that decoded to it.
        EXPECT_EQ(window_action_name(action), name);
        // An edge is present exactly when the name begins with resize-, so drag, close and the
        // other actions yield none.
        EXPECT_EQ(resize_edge(action).has_value(), std::string_view(name).starts_with("resize-"))
            << name;
    }
}

TEST(WindowActions, RefuseWithTheDecodingError) {
    // Every message starts with the command name. An unknown name lists all accepted names in
    // table order, and a null action counts as missing rather than as a wrong type.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"action":"maximize"})",
         "Invalid arguments for command kelda_window: unknown window action \"maximize\"; expected "
         "one of "
         "state, minimize, toggle-maximize, close, drag, resize-north, resize-south, resize-east, "
         "resize-west, resize-north-east, resize-north-west, resize-south-east, resize-south-west"},
        {R"({})", "Invalid arguments for command kelda_window: missing required key \"action\""},
        {R"({"action":null})",
         "Invalid arguments for command kelda_window: missing required key \"action\""},
        {R"({"action":3})",
         "Invalid arguments for command kelda_window: \"action\" must be a string"},
        {R"(["state"])", "Invalid arguments for command kelda_window: expected an object"},
    };
    for (const auto& [args, message] : cases) {
        auto decoded = decode_window_args(json(args));
        EXPECT_FALSE(decoded) << args;
        EXPECT_EQ(decoded.error, message) << args;
    }
    // Matching is case sensitive and exact: an upper-case spelling and an unlisted resize
    // direction are both refused.
    EXPECT_FALSE(decode_window_args(json(R"({"action":"STATE"})")));
    EXPECT_FALSE(decode_window_args(json(R"({"action":"resize-up"})")));
}

TEST(NewWindowArgs, DecodeTheToken) {
    auto decoded = decode_new_window_args(json(R"({"token":"anything at all"})"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded.value, "anything at all"); // its format is the command's check
    // The refusal text names kelda_new_window, so the prefix follows the command whose arguments
    // are being decoded.
    EXPECT_EQ(decode_new_window_args(json("{}")).error,
              "Invalid arguments for command kelda_new_window: missing required key \"token\"");
    EXPECT_EQ(decode_new_window_args(json(R"({"token":42})")).error,
              "Invalid arguments for command kelda_new_window: \"token\" must be a string");
}

TEST(CommandCall, DecodesTheBridgeMessage) {
    auto call = decode_command_call(R"({"command":"kelda_window","args":{"action":"state"}})");
    ASSERT_TRUE(call);
    EXPECT_EQ(call.value->command, "kelda_window");
    EXPECT_EQ(call.value->args, json(R"({"action":"state"})"));
    // args is optional in the message; without it the decoder still yields an object, so argument
    // decoders always receive one.
    call = decode_command_call(R"({"command":"kelda_window"})");
    ASSERT_TRUE(call);
    EXPECT_TRUE(call.value->args.is_object());
    // Empty text, non-JSON, a non-object, a missing command and a non-string command all share one
    // fixed refusal. Argument errors, by contrast, say what went wrong.
    for (const char* bad : {"", "nonsense", "[]", R"({"args":{}})", R"({"command":1})"}) {
        auto refused = decode_command_call(bad);
        EXPECT_FALSE(refused) << bad;
        EXPECT_EQ(refused.error, "Invalid command message");
    }
}

} // namespace
} // namespace wenlo::host
