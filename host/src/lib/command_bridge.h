// The command bridge's host side: one script message handler with reply per web view, decoding
// each call, answering only the two commands, and replying on the main thread.
#pragma once

#include <string_view>
#include <webkit2/webkit2.h>

namespace wenlo::host {

class Shell;

// A pending reply to one page call. Move-only; must be used on the main thread.
class CommandReply {
public:
    CommandReply(WebKitScriptMessageReply* reply, JSCContext* context);
    CommandReply(CommandReply&& other) noexcept;
    CommandReply& operator=(CommandReply&&) = delete;
    CommandReply(const CommandReply&) = delete;
    ~CommandReply();

    void value_json(std::string_view json); // resolves the page's promise with this JSON value
    void error(std::string_view text);      // rejects it with this text

private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
};

// Registers the handler on a web view's content manager; `window_id` names the calling window.
void connect_command_bridge(Shell& shell, WebKitUserContentManager* manager,
                            std::uint64_t window_id);

} // namespace wenlo::host
