/*
 * Admits downloads only from pages of the application origin and saves each into the Downloads
 * folder under a numbered free name. install_downloads hooks download-started; on_download_started
 * cancels a download whose view belongs to none of our windows or whose window shows another
 * origin, and otherwise connects three per-download handlers. decide-destination picks the name
 * and stores it on the download object, where saved_name reads it for the page event. failed marks
 * the download, so on_finished, which is emitted after failed as well, stays silent for it.
 */
#include "lib/downloads.h"

#include <cstdio>
#include <string>

#include <boost/json/value.hpp>

#include "lib/download_names.h"
#include "lib/origins.h"

namespace wenlo::host {
namespace {

// Keys of the data attached to each WebKitDownload with g_object_set_data; the name is set when
// the destination is decided and read back when the download ends.
constexpr const char* kNameKey = "wenlo-download-name";
constexpr const char* kFailedKey = "wenlo-download-failed";
constexpr const char* kDownloadEvent = "kelda-download";

std::string downloads_folder() {
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    // When GLib knows no Downloads folder, the home folder is used.
    return folder != nullptr ? folder : g_get_home_dir();
}

bool exists_in(const std::string& folder, const std::string& name) {
    gchar* path = g_build_filename(folder.c_str(), name.c_str(), nullptr);
    // A dangling symbolic link counts as taken too: the download is never written through one.
    const bool exists =
        g_file_test(path, static_cast<GFileTest>(G_FILE_TEST_EXISTS | G_FILE_TEST_IS_SYMLINK));
    g_free(path);
    return exists;
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer) {
    const std::string folder = downloads_folder();
    // Makes sure the folder exists before names are probed in it and before WebKit writes the
    // file; the result is not looked at.
    g_mkdir_with_parents(folder.c_str(), 0755);
    // For example, a suggested "a/b/report.csv" with report.csv and "report (1).csv" already
    // present gives "report (2).csv".
    const std::string name = unique_file_name(
        download_file_name(suggested != nullptr ? suggested : ""),
        [&folder](const std::string& candidate) { return exists_in(folder, candidate); });
    // The download object owns this copy and frees it with g_free when it is destroyed.
    g_object_set_data_full(G_OBJECT(download), kNameKey, g_strdup(name.c_str()), g_free);
    gchar* path = g_build_filename(folder.c_str(), name.c_str(), nullptr);
    // With overwrite off, a file that appears under the chosen name after the check is not
    // replaced.
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, path);
    g_free(path);
    // TRUE tells WebKit the destination has been decided here, so no other handler decides it.
    return TRUE;
}

// The name the download is saved under ("download" before one has been chosen).
std::string saved_name(WebKitDownload* download) {
    const auto* name = static_cast<const char*>(g_object_get_data(G_OBJECT(download), kNameKey));
    // Before decide-destination has run, this falls back to download_file_name(""), which is
    // "download".
    return name != nullptr ? name : download_file_name("");
}

// Tells the page that started the download how it ended, while its window still shows an
// application page.
void tell_page(Shell& shell, WebKitDownload* download, const boost::json::value& detail) {
    const HostWindow* window = shell.find_window(webkit_download_get_web_view(download));
    // The window may have navigated since the download started, so the origin is checked again
    // when it ends.
    if (window != nullptr && is_application_origin(Shell::current_uri(*window))) {
        Shell::dispatch_page_event(*window, kDownloadEvent, detail);
    }
}

void on_failed(WebKitDownload* download, GError* error, gpointer data) {
    const char* destination = webkit_download_get_destination(download);
    std::fprintf(stderr, "The download to %s failed: %s\n",
                 destination != nullptr ? destination : "(no destination)", error->message);
    // Flag read by on_finished.
    g_object_set_data(G_OBJECT(download), kFailedKey, GINT_TO_POINTER(1));
    tell_page(*static_cast<Shell*>(data), download,
              {{"status", "failed"}, {"name", saved_name(download)}, {"message", error->message}});
}

// Emitted after "failed" too; only a download that did not fail was saved.
void on_finished(WebKitDownload* download, gpointer data) {
    if (g_object_get_data(G_OBJECT(download), kFailedKey) != nullptr) {
        return;
    }
    tell_page(*static_cast<Shell*>(data), download,
              {{"status", "saved"}, {"name", saved_name(download)}});
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    const HostWindow* window = shell->find_window(webkit_download_get_web_view(download));
    // A view that belongs to none of our windows gets an empty page text, which url_origin cannot
    // parse, so the download is refused.
    const std::string page = window != nullptr ? Shell::current_uri(*window) : "";
    if (!is_application_origin(page)) {
        const char* target = webkit_uri_request_get_uri(webkit_download_get_request(download));
        std::fprintf(stderr, "Refused a download of %s started by %s\n",
                     target != nullptr ? target : "(no address)",
                     page.empty() ? "no window of ours" : page.c_str());
        webkit_download_cancel(download);
        return;
    }
    // The destination handler needs only the download itself; the other two handlers need the
    // shell to reach the page.
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), shell);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), shell);
}

} // namespace

void install_downloads(Shell& shell, WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), &shell);
}

} // namespace wenlo::host
