/*
 * Host end of the page command bridge. connect_command_bridge registers a script message handler
 * with reply on a content manager, and each message reaches on_message together with the shell and
 * the window id. on_message checks that the calling window still exists and decodes the JSON call.
 * It then hands a move-only CommandReply to the window or new-window command handler, and that
 * reply resolves or rejects the page's promise at most once.
 */
#include "lib/command_bridge.h"

#include <string>

#include "lib/actions.h"
#include "lib/config.h"
#include "lib/glib_data.h"
#include "lib/note_window_command.h"
#include "lib/shell.h"
#include "window/window_command.h"

namespace wenlo::host {

// Takes its own references on the reply and the context; they are released when the reply is
// answered or when the object is destroyed.
CommandReply::CommandReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {
}

// The moved-from object holds nulls, so its destructor and any later answer do nothing.
CommandReply::CommandReply(CommandReply&& other) noexcept
    : reply_(std::exchange(other.reply_, nullptr)),
      context_(std::exchange(other.context_, nullptr)) {}

CommandReply::~CommandReply() {
    if (reply_ != nullptr) {
        webkit_script_message_reply_unref(reply_);
    }
    if (context_ != nullptr) {
        g_object_unref(context_);
    }
}

// Only the first answer counts: after value_json or error, reply_ is null and later calls return
// early.
void CommandReply::value_json(std::string_view json) {
    if (reply_ == nullptr) {
        return;
    }
    const std::string text(json);
    // The JSON text is parsed in the page's own context, so the promise resolves to a JavaScript
    // value there, not to a string.
    JSCValue* value = jsc_value_new_from_json(context_, text.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
    // The reference is dropped right after answering, so the destructor does not release it a
    // second time.
    webkit_script_message_reply_unref(std::exchange(reply_, nullptr));
}

void CommandReply::error(std::string_view text) {
    if (reply_ == nullptr) {
        return;
    }
    const std::string message(text);
    webkit_script_message_reply_return_error_message(reply_, message.c_str());
    webkit_script_message_reply_unref(std::exchange(reply_, nullptr));
}

namespace {

// Allocated once per connection and handed to destroy_glib_closure_data as the destroy notify,
// which frees it when the handler goes away.
struct BridgeTarget {
    Shell* shell;
    std::uint64_t window_id;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                    WebKitScriptMessageReply* raw_reply, gpointer data) {
    const auto* target = static_cast<BridgeTarget*>(data);
    // The reply is wrapped first so that every path below answers through it.
    CommandReply reply(raw_reply, jsc_value_get_context(message));
    // The window is looked up by id on each message rather than held, so a message arriving after
    // its window closed is refused.
    HostWindow* caller = target->shell->find_window(target->window_id);
    if (caller == nullptr) {
        reply.error("The calling window is closed");
        // Returning TRUE tells WebKit that the handler took the message and answers it through the
        // reply.
        return TRUE;
    }
    if (!jsc_value_is_string(message)) {
        reply.error("Invalid command message");
        return TRUE;
    }
    gchar* text = jsc_value_to_string(message);
    auto call = decode_command_call(text);
    g_free(text);
    if (!call) {
        reply.error(call.error);
        return TRUE;
    }
    if (call.value->command == kWindowCommand) {
        handle_window_command(*target->shell, *caller, call.value->args, std::move(reply));
    } else if (call.value->command == kNewWindowCommand) {
        handle_new_window_command(*target->shell, *caller, call.value->args, std::move(reply));
    } else {
        reply.error("Unknown command \"" + call.value->command + "\"");
    }
    return TRUE;
}

} // namespace

void connect_command_bridge(Shell& shell, WebKitUserContentManager* manager,
                            std::uint64_t window_id) {
    const std::string name(kMessageHandlerName);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, name.c_str(),
                                                                           nullptr);
    // The detail part of the signal name selects only messages sent to this handler's name.
    const std::string signal = "script-message-with-reply-received::" + name;
    g_signal_connect_data(manager, signal.c_str(), G_CALLBACK(on_message),
                          glib_data<BridgeTarget>(&shell, window_id),
                          destroy_glib_closure_data<BridgeTarget>, GConnectFlags(0));
}

} // namespace wenlo::host
