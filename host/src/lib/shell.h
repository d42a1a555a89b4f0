// Our desktop web-view shell over GTK 3 and WebKitGTK: one web context for every window, the
// windows by label, close requests and other events handed to the page as window events, and the
// end of the process with the last window. Main thread only, except notes(), which any thread may
// use.
#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <webkit2/webkit2.h>

#include "lib/app_context.h"
#include "lib/local_only.h"
#include "lib/note_windows.h"

namespace wenlo::host {

struct HostWindow {
    std::uint64_t id;
    std::string label;
    GtkWindow* window;
    WebKitWebView* view;
    // The URL of the document the view has committed to. Unlike the view's URI, it does not move
    // to a new address before that page has replaced the old one, so a page cannot borrow the
    // origin of the page it is navigating to.
    std::string committed_uri;
};

struct ShellOptions {
    bool automation = false; // driven by WebKitWebDriver: views are automation-controlled
};

class Shell {
public:
    Shell(const AppContext& context, ShellOptions options);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Creates the web context (storage, schemes, automation) and, unless automated, the main
    // window. The automation session creates the main window itself when the driver asks.
    void start();

    // Creates a window of the configured size with a web view showing `uri`.
    HostWindow& create_window(const std::string& label, const std::string& uri);

    HostWindow* find_window(std::uint64_t id);
    HostWindow* find_window(const std::string& label);
    HostWindow* find_window(WebKitWebView* view);
    // The URL of the page the window currently shows (empty before the first page).
    static const std::string& current_uri(const HostWindow& window) { return window.committed_uri; }

    // Dispatches the window event `event` with `detail` in the page the window shows: the way the
    // host tells a page something (a close request, how a download ended).
    static void dispatch_page_event(const HostWindow& window, std::string_view event,
                                    const boost::json::value& detail = nullptr);

    // Destroys a window at once, without a close request.
    void destroy_window(HostWindow& window);

    const AppContext& context() const { return context_; }
    NoteWindows& notes() { return notes_; }
    // The entry page on the application origin, with an optional query.
    std::string app_page_uri(const std::string& query = {}) const;

private:
    WebKitWebView* create_view(bool controlled_by_automation, WebKitUserContentManager* manager);
    void forget(std::uint64_t id);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
    static gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification,
                                         gpointer data);
    static void on_notification_clicked(WebKitNotification* notification, gpointer data);
    static gboolean on_delete_event(GtkWidget* widget, GdkEvent*, gpointer data);
    static void on_destroy(GtkWidget* widget, gpointer data);
    static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data);
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                      gpointer data);

    AppContext context_;
    ShellOptions options_;
    LocalOnlyExtension extension_;
    WebKitWebContext* web_context_ = nullptr;
    std::map<std::uint64_t, std::unique_ptr<HostWindow>> windows_;
    std::uint64_t next_id_ = 1;
    std::uint64_t automation_windows_ = 0;
    NoteWindows notes_;
};

} // namespace wenlo::host
