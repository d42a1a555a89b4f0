/*
 * Parses only the scheme and host out of a URL by hand and judges them against the two origins the
 * host serves. Each origin has a direct form (its own scheme on localhost) and a web form (http or
 * https on <scheme>.localhost). url_origin feeds every check. is_origin_of accepts either form,
 * is_local_blob compares text prefixes, and direct_form rewrites a web-form URL onto the direct
 * one.
 */
#include "lib/origins.h"

#include <algorithm>
#include <array>

#include "lib/config.h"

namespace wenlo::host {
namespace {

// ASCII-only lowering, so the result does not depend on the locale.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return out;
}

bool is_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_scheme_char(char c) {
    return is_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool is_web_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https";
}

std::string web_host(std::string_view scheme_name) {
    return std::string(scheme_name) + "." + std::string(kLocalHost);
}

bool is_origin_of(const UrlOrigin& origin, std::string_view scheme_name) {
    if (origin.scheme == scheme_name) {
        return origin.host == kLocalHost;
    }
    return is_web_scheme(origin.scheme) && origin.host == web_host(scheme_name);
}

bool is_origin_of(std::string_view url, std::string_view scheme_name) {
    const auto origin = url_origin(url);
    return origin && is_origin_of(*origin, scheme_name);
}

} // namespace

std::optional<UrlOrigin> url_origin(std::string_view url) {
    const auto colon = url.find(':');
    // The scheme must start with a letter and be at least one character long, so "1x:" and ":x"
    // are refused.
    if (colon == std::string_view::npos || colon == 0 || !is_alpha(url[0])) {
        return std::nullopt;
    }
    const std::string_view scheme = url.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(), is_scheme_char)) {
        return std::nullopt;
    }
    UrlOrigin origin{lower(scheme), {}};
    std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//")) {
        return origin; // no authority: no host (blob:, data:, about:, mailto:)
    }
    rest.remove_prefix(2);
    // A backslash ends the authority, as /, ? and # do.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    // A bracketed host keeps its brackets and loses any port after the ]; without a ], the whole
    // authority is kept.
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        authority =
            authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1);
    } else if (const auto port = authority.rfind(':'); port != std::string_view::npos) {
        authority = authority.substr(0, port);
    }
    origin.host = lower(authority);
    return origin;
}

bool is_application_origin(std::string_view url) {
    return is_origin_of(url, kAppScheme);
}

bool is_asset_origin(std::string_view url) {
    return is_origin_of(url, kAssetScheme);
}

bool is_local_blob(std::string_view url) {
    const std::string direct =
        "blob:" + std::string(kAppScheme) + "://" + std::string(kLocalHost) + "/";
    const std::string web_http = "blob:http://" + web_host(kAppScheme) + "/";
    const std::string web_https = "blob:https://" + web_host(kAppScheme) + "/";
    return url.starts_with(direct) || url.starts_with(web_http) || url.starts_with(web_https);
}

bool is_navigation_allowed(std::string_view url) {
    return is_application_origin(url) || is_asset_origin(url) || is_local_blob(url);
}

std::optional<std::string> direct_form(std::string_view url) {
    const auto origin = url_origin(url);
    if (!origin || !is_web_scheme(origin->scheme)) {
        return std::nullopt;
    }
    for (std::string_view scheme_name : std::array{kAppScheme, kAssetScheme}) {
        if (origin->host != web_host(scheme_name)) {
            continue;
        }
        // Everything after the authority (path, query, fragment) is kept as it is.
        std::string_view rest = url.substr(url.find("//") + 2);
        // User info and port go with the authority; only the path, query and fragment carry over.
        const auto path_start = rest.find_first_of("/?#");
        std::string tail(path_start == std::string_view::npos ? std::string_view{}
                                                              : rest.substr(path_start));
        if (tail.empty() || tail[0] != '/') {
            tail.insert(tail.begin(), '/');
        }
        return std::string(scheme_name) + "://" + std::string(kLocalHost) + tail;
    }
    return std::nullopt;
}

} // namespace wenlo::host
