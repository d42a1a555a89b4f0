/*
 * Serves the two custom schemes from inside the process: the application scheme from the embedded
 * content table, and the asset scheme from files under a local folder. register_schemes installs
 * both handlers with heap data whose destroy functions WebKit is given, then marks both schemes
 * secure and CORS-enabled. A request gets a plain 404 unless its host is localhost and its path
 * resolves. Found content goes through respond, which sets the type headers and nosniff, plus the
 * content policy for HTML.
 */
#include "lib/schemes.h"

#include <gio/gunixinputstream.h>
#include <libsoup/soup.h>

#include "lib/asset_paths.h"
#include "lib/config.h"
#include "lib/content_types.h"
#include "lib/glib_data.h"
#include "lib/origins.h"

namespace wenlo::host {
namespace {

// Points to the content table and does not copy it, so the table must outlive the web context.
struct AppSchemeData {
    const ContentTable* content;
};

struct AssetSchemeData {
    // The folder that asset paths are resolved against, held as a copy of the caller's string.
    std::string root;
};

void respond(WebKitURISchemeRequest* request, GInputStream* body, gint64 length, int status,
             const char* reason, std::string_view type, bool html) {
    // Callers drop their own stream reference after this returns.
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, length);
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
    const std::string content_type(type);
    webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
    // The content type must be in the headers too, or fetch() sees none (platform notes).
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", content_type.c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    if (html) {
        // The policy is copied into a string because the header call needs a null-terminated C
        // string.
        const std::string policy(app_config().content_policy);
        soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

void respond_bytes(WebKitURISchemeRequest* request, std::string bytes, int status,
                   const char* reason, std::string_view type, bool html) {
    const gint64 length = static_cast<gint64>(bytes.size());
    // g_bytes_new copies the text, so the string argument may go away once this returns.
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
    g_bytes_unref(data);
    respond(request, stream, length, status, reason, type, html);
    g_object_unref(stream);
}

void respond_not_found(WebKitURISchemeRequest* request) {
    respond_bytes(request, "Not found", 404, "Not Found", "text/plain; charset=utf-8", false);
}

bool on_our_host(WebKitURISchemeRequest* request) {
    const auto origin = url_origin(webkit_uri_scheme_request_get_uri(request));
    return origin && origin->host == kLocalHost;
}

void serve_app(WebKitURISchemeRequest* request, gpointer data) {
    const auto* scheme = static_cast<AppSchemeData*>(data);
    // The request path is mapped to a path in the table, with the entry page passed along; nullopt
    // is treated as not found.
    const auto path = content_path_for_request(webkit_uri_scheme_request_get_path(request),
                                               app_config().entry_page);
    const ContentEntry* entry =
        on_our_host(request) && path ? scheme->content->find(*path) : nullptr;
    if (entry == nullptr) {
        respond_not_found(request);
        return;
    }
    auto bytes = scheme->content->read(*entry);
    if (!bytes) {
        // An entry whose bytes cannot be read gets a 500, kept apart from the 404 for an unknown
        // path.
        respond_bytes(request, "The embedded content is damaged", 500, "Internal Server Error",
                      "text/plain; charset=utf-8", false);
        return;
    }
    respond_bytes(request, std::move(*bytes), 200, "OK", content_type_for(entry->path),
                  is_html_path(entry->path));
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
    const auto* scheme = static_cast<AssetSchemeData*>(data);
    const auto relative = asset_relative_path(webkit_uri_scheme_request_get_path(request));
    auto file =
        on_our_host(request) && relative ? open_asset(scheme->root, *relative) : std::nullopt;
    if (!file) {
        respond_not_found(request); // missing and refused paths look the same
        return;
    }
    // The size is taken before the descriptor is handed to the stream.
    const auto size = static_cast<gint64>(file->size());
    // TRUE makes the stream close the descriptor when the stream is finalized.
    GInputStream* stream = g_unix_input_stream_new(file->release(), TRUE);
    respond(request, stream, size, 200, "OK", content_type_for(*relative), is_html_path(*relative));
    g_object_unref(stream);
}

} // namespace

void register_schemes(WebKitWebContext* context, const ContentTable& content,
                      const std::string& local_files) {
    const std::string app_scheme(kAppScheme);
    const std::string asset_scheme(kAssetScheme);
    webkit_web_context_register_uri_scheme(context, app_scheme.c_str(), serve_app,
                                           glib_data<AppSchemeData>(&content),
                                           destroy_glib_data<AppSchemeData>);
    webkit_web_context_register_uri_scheme(context, asset_scheme.c_str(), serve_asset,
                                           glib_data<AssetSchemeData>(local_files),
                                           destroy_glib_data<AssetSchemeData>);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Both schemes are registered as secure and CORS-enabled, so WebKit treats their pages as
    // secure and applies CORS rules to cross-origin requests made to them.
    for (const std::string& scheme : {app_scheme, asset_scheme}) {
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    }
}

} // namespace wenlo::host
