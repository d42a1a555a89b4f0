/*
 * Runs the host's desktop windows over one shared web context. start() builds that context with
 * its data and cache folders, memory limit, schemes, notification permission and downloads. It
 * then opens the main window, or in automation mode waits for the session to ask for views.
 * create_window() gives each window a fresh id, a content manager carrying the startup scripts and
 * command bridge, and an undecorated GTK toplevel, and stores the record in windows_ under that
 * id. The id is also attached as object data to the window, the view and shown notifications, so
 * the static signal handlers can find the record again. A system close request only becomes a page
 * event; only the destroy signal removes a record, and removing the last one ends the main loop.
 */
#include "lib/shell.h"

#include <cstdio>

#include "lib/command_bridge.h"
#include "lib/downloads.h"
#include "lib/labels.h"
#include "lib/notifications.h"
#include "lib/schemes.h"
#include "lib/startup_scripts.h"

namespace wenlo::host {
namespace {

// Object-data key under which a window id is attached to GTK windows, web views and notifications;
// window_id_of reads it back.
constexpr const char* kWindowIdKey = "wenlo-window-id";
// Memory limit in MiB given to the web context's memory pressure settings.
constexpr guint kWebProcessMemoryLimitMiB = 200;

// Returns 0 when nothing was attached; ids start at 1 (next_id_), so 0 never matches a window.
std::uint64_t window_id_of(GObject* object) {
    return static_cast<std::uint64_t>(GPOINTER_TO_SIZE(g_object_get_data(object, kWindowIdKey)));
}

// Joins a base folder and the configured identifier, e.g. base "/data" and identifier "x" give
// "/data/x"; the GLib string is copied into the result before it is freed.
std::string data_folder(const AppConfig& config, const char* base) {
    gchar* path = g_build_filename(base, std::string(config.identifier).c_str(), nullptr);
    std::string result(path);
    g_free(path);
    return result;
}

// Destroying the toplevel emits its destroy signal, which reaches on_destroy and removes the
// window's record.
void on_view_close(WebKitWebView* view, gpointer) {
    // Only automated views listen: the driver closes its windows this way.
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (GTK_IS_WINDOW(toplevel)) {
        gtk_widget_destroy(toplevel);
    }
}

// Grants the single application origin up front; the list and this origin reference are released
// after the call.
void on_initialize_notification_permissions(WebKitWebContext* context, gpointer) {
    // The application's own origin may show notifications (reminders) without asking.
    const std::string origin_uri = notification_origin_uri();
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(origin_uri.c_str());
    GList* allowed = g_list_append(nullptr, origin);
    webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
    g_list_free(allowed);
    webkit_security_origin_unref(origin);
}

} // namespace

// The extension is built once from the configuration, and every window's content manager gets its
// scripts from it.
Shell::Shell(const AppContext& context, ShellOptions options)
    : context_(context), options_(options), extension_(make_local_only_extension(*context.config)) {
}

// web_context_ stays null when start() never ran, so there is nothing to release.
Shell::~Shell() {
    if (web_context_ != nullptr) {
        g_object_unref(web_context_);
    }
}

// With query "a=1" the result is "<scheme>://<host>/<entry_page>?a=1"; an empty query adds no "?".
std::string Shell::app_page_uri(const std::string& query) const {
    std::string uri = std::string(kAppScheme) + "://" + std::string(kLocalHost) + "/" +
                      std::string(context_.config->entry_page);
    if (!query.empty()) {
        uri += "?" + query;
    }
    return uri;
}

void Shell::start() {
    const AppConfig& config = *context_.config;
    // The program name and class are the desktop entry's identifier: they become the window class
    // on X11 and the app id on Wayland, so the desktop matches our windows to
    // app.wenlo.journal.desktop (its StartupWMClass) and shows the installed icon of that name.
    const std::string identifier(config.identifier);
    g_set_prgname(identifier.c_str());
    gdk_set_program_class(identifier.c_str());
    gtk_window_set_default_icon_name(identifier.c_str());
    g_set_application_name(std::string(config.product_name).c_str());

    // One web context for every window; its storage lives in the data folder of our identifier.
    const std::string data_dir = data_folder(config, g_get_user_data_dir());
    const std::string cache_dir = data_folder(config, g_get_user_cache_dir());
    WebKitWebsiteDataManager* data_manager =
        webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                        "base-cache-directory", cache_dir.c_str(), nullptr);
    // Past the memory limit, a web process releases what it can spare at its next check (every 30
    // seconds): above a third of the limit its caches, above half a full garbage collection too,
    // which after a vault has opened gives back what opening left behind (about 45 MB with a
    // typical vault). It is never killed.
    WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
    // The limit is in MiB: 200 here; the thresholds described above follow from this value.
    webkit_memory_pressure_settings_set_memory_limit(memory, kWebProcessMemoryLimitMiB);
    web_context_ = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager",
                                                   data_manager, "memory-pressure-settings", memory,
                                                   nullptr));
    // The local references to the settings and the data manager are released only after the
    // context has been built from them.
    webkit_memory_pressure_settings_free(memory);
    g_object_unref(data_manager);

    register_schemes(web_context_, context_.content,
                     data_dir + "/" + std::string(kLocalFilesFolder));
    g_signal_connect(web_context_, "initialize-notification-permissions",
                     G_CALLBACK(on_initialize_notification_permissions), nullptr);
    install_downloads(*this, web_context_);

    // Automation mode creates no window here; the driver's create-web-view request opens the first
    // one through on_automation_create_view.
    if (options_.automation) {
        webkit_web_context_set_automation_allowed(web_context_, TRUE);
        g_signal_connect(web_context_, "automation-started", G_CALLBACK(on_automation_started),
                         this);
        return;
    }
    create_window(std::string(kMainWindowLabel), app_page_uri());
}

// Every view shares web_context_, so storage and schemes are common to all windows. Developer
// tools, script-opened windows and file-URL access are switched off per view, and the local
// settings reference is released once the view holds it.
WebKitWebView* Shell::create_view(bool controlled_by_automation,
                                  WebKitUserContentManager* manager) {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    // Compositing brings a GL renderer into the web process (about 90 MB resident with Mesa);
    // our pages draw fine without it.
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager", manager,
        "settings", settings, "is-controlled-by-automation", controlled_by_automation, nullptr));
    g_object_unref(settings);
    return view;
}

HostWindow& Shell::create_window(const std::string& label, const std::string& uri) {
    const AppConfig& config = *context_.config;
    // Post-increment, so the first window gets id 1 and ids are never reused during the process.
    const std::uint64_t id = next_id_++;

    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    // The content manager gets its startup scripts and the bridge for this window's id before the
    // view is created from it.
    add_startup_scripts(extension_, manager);
    connect_command_bridge(*this, manager, id);
    WebKitWebView* view = create_view(options_.automation, manager);
    // The view was built with this manager, so the local reference is released here.
    g_object_unref(manager);
    install_navigation_guard(view);
    if (options_.automation) {
        // The close signal is handled only for automated views; otherwise page closes go through
        // the kelda-close-request event.
        g_signal_connect(view, "close", G_CALLBACK(on_view_close), nullptr);
    }

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), std::string(config.product_name).c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), kWindowWidth, kWindowHeight);
    GdkGeometry hints{};
    hints.min_width = kWindowMinWidth;
    hints.min_height = kWindowMinHeight;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
    // The window has no system title bar; the page's injected title bar script provides move,
    // resize and the other window buttons.
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

    // committed_uri stays empty until the first page commits (on_load_changed).
    auto record = std::make_unique<HostWindow>(HostWindow{id, label, GTK_WINDOW(window), view, {}});
    HostWindow& result = *record;
    // The map owns the record; `result` stays valid because the HostWindow lives on the heap and
    // does not move when the map changes.
    windows_.emplace(id, std::move(record));
    // The id is attached before any signal is connected or any load starts, so every handler can
    // already map these objects to the record.
    g_object_set_data(G_OBJECT(window), kWindowIdKey, GSIZE_TO_POINTER(id));
    g_object_set_data(G_OBJECT(view), kWindowIdKey, GSIZE_TO_POINTER(id));
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), this);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);

    // The load starts only after the record is in windows_, so the load-changed handler finds it.
    webkit_web_view_load_uri(view, uri.c_str());
    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
    return result;
}

HostWindow* Shell::find_window(std::uint64_t id) {
    const auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.get();
}

// Linear scan in id order; when labels repeat, the window with the lowest id wins.
HostWindow* Shell::find_window(const std::string& label) {
    for (auto& [id, window] : windows_) {
        if (window->label == label) {
            return window.get();
        }
    }
    return nullptr;
}

// A null view gives null; a view without an attached id gives id 0, which matches no window.
HostWindow* Shell::find_window(WebKitWebView* view) {
    return view != nullptr ? find_window(window_id_of(G_OBJECT(view))) : nullptr;
}

// Goes straight to the destroy signal: no kelda-close-request is sent, and on_destroy then removes
// the record.
void Shell::destroy_window(HostWindow& window) {
    gtk_widget_destroy(GTK_WIDGET(window.window));
}

// Unknown ids are ignored, so a second call for the same window does nothing.
void Shell::forget(std::uint64_t id) {
    const auto it = windows_.find(id);
    if (it == windows_.end()) {
        return;
    }
    // Closing a note window releases the hold notes_ keeps for it before the record is erased.
    if (is_note_window_label(it->second->label)) {
        notes_.release();
    }
    windows_.erase(it);
    if (windows_.empty()) {
        gtk_main_quit(); // the process ends when the last window has closed
    }
}

// Returning TRUE stops GTK's default destruction, so the page decides whether to close, for
// example through the close window command.
gboolean Shell::on_delete_event(GtkWidget* widget, GdkEvent*, gpointer data) {
    // Every close request from the system becomes the page event; the window stays open.
    auto* shell = static_cast<Shell*>(data);
    const auto id = window_id_of(G_OBJECT(widget));
    if (HostWindow* window = shell->find_window(id); window != nullptr) {
        dispatch_page_event(*window, "kelda-close-request");
    }
    return TRUE;
}

// A record without a view is skipped. The script is evaluated without a callback, so its result
// and any script error are ignored.
void Shell::dispatch_page_event(const HostWindow& window, std::string_view event,
                                const boost::json::value& detail) {
    if (window.view == nullptr) {
        return;
    }
    const std::string script = page_event_script(event, detail);
    webkit_web_view_evaluate_javascript(window.view, script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void Shell::on_destroy(GtkWidget* widget, gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    shell->forget(window_id_of(G_OBJECT(widget)));
}

// Decides from the committed URI, not the view's current URI, so a page in mid-navigation cannot
// show a notification as its destination. Returning TRUE after closing marks the notification
// handled; FALSE lets WebKit show it.
gboolean Shell::on_show_notification(WebKitWebView* view, WebKitNotification* notification,
                                     gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    HostWindow* window = shell->find_window(view);
    const std::string uri = window != nullptr ? window->committed_uri : std::string();
    if (notification_choice(window != nullptr, uri) == NotificationChoice::close) {
        webkit_notification_close(notification);
        return TRUE;
    }
    // WebKit shows it through org.freedesktop.Notifications; a click brings its window forward.
    g_object_set_data(G_OBJECT(notification), kWindowIdKey, GSIZE_TO_POINTER(window->id));
    g_signal_connect(notification, "clicked", G_CALLBACK(on_notification_clicked), shell);
    return FALSE;
}

// If the window has closed since the notification appeared, its id matches nothing and the click
// does nothing.
void Shell::on_notification_clicked(WebKitNotification* notification, gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    if (HostWindow* window = shell->find_window(window_id_of(G_OBJECT(notification)));
        window != nullptr) {
        gtk_window_present(window->window);
    }
}

void Shell::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    // Only a committed load updates the record; started, redirected and finished events leave
    // committed_uri unchanged.
    if (event != WEBKIT_LOAD_COMMITTED) {
        return;
    }
    if (HostWindow* window = shell->find_window(window_id_of(G_OBJECT(view))); window != nullptr) {
        const char* uri = webkit_web_view_get_uri(view);
        // A null URI from the view is stored as an empty string.
        window->committed_uri = uri != nullptr ? uri : "";
    }
}

void Shell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                  gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    const AppConfig& config = *shell->context_.config;
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "wenlo-journal");
    unsigned major = 0, minor = 0, micro = 0;
    // The version is read as three numbers, e.g. "1.4.2" gives 1, 4, 2; missing parts stay 0, so
    // "2.1" gives 2.1.0.
    std::sscanf(std::string(config.version).c_str(), "%u.%u.%u", &major, &minor, &micro);
    webkit_application_info_set_version(info, major, minor, micro);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), shell);
}

WebKitWebView* Shell::on_automation_create_view(WebKitAutomationSession*, gpointer data) {
    // The driver's first window is the main window; any further one it asks for is its own.
    auto* shell = static_cast<Shell*>(data);
    // The first request takes the main label; later ones get "automation-0", "automation-1" and so
    // on from automation_windows_.
    std::string label(kMainWindowLabel);
    if (shell->find_window(label) != nullptr) {
        label = "automation-" + std::to_string(shell->automation_windows_++);
    }
    return shell->create_window(label, shell->app_page_uri()).view;
}

} // namespace wenlo::host
