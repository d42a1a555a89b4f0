// The URL forms the host recognises and the navigation allow-list. Only the scheme and
// the host of a URL are looked at (never port or path), and for blob URLs the leading text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wenlo::host {

struct UrlOrigin {
    std::string scheme; // lower case, without the ':'
    std::string host;   // lower case, without user info, port or brackets' contents changed
};

// Splits the scheme and host off an absolute URL; nullopt when the text has no scheme.
std::optional<UrlOrigin> url_origin(std::string_view url);

// `wenlo://localhost`, or `http(s)://wenlo.localhost` (the web form), any port.
bool is_application_origin(std::string_view url);
// `wenlo-asset://localhost`, or `http(s)://wenlo-asset.localhost`, any port.
bool is_asset_origin(std::string_view url);
// `blob:` + an application origin in one of its three spellings + `/`.
bool is_local_blob(std::string_view url);

// The navigation allow-list: application and asset origins in both forms, and local blobs.
bool is_navigation_allowed(std::string_view url);

// For a URL in the web form of one of our origins, the same address in the direct form (which
// this host serves itself); nullopt for any other URL. Used so that an allowed navigation to the
// web form never leaves the process as a network request.
std::optional<std::string> direct_form(std::string_view url);

} // namespace wenlo::host
