/*
 * Maps a path's last extension, lower-cased, to a content type through a fixed table searched in
 * order. An extension the table does not know gets application/octet-stream. is_html_path relies
 * on the same lookup, so "html" and "htm" both count as HTML.
 */
#include "lib/content_types.h"

#include <array>
#include <string>
#include <utility>

namespace wenlo::host {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kTypes{{
    // The extensions of the built web content.
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"png", "image/png"},
    {"ico", "image/x-icon"},
    {"svg", "image/svg+xml"},
    {"woff2", "font/woff2"},
    {"txt", "text/plain; charset=utf-8"},
    // Others the content or local files may carry.
    {"htm", "text/html; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"json", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"wasm", "application/wasm"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"woff", "font/woff"},
}};

constexpr std::string_view kFallback = "application/octet-stream";

std::string extension_of(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    // A dot at position 0 means a name such as ".htaccess", which is treated as having no
    // extension; "archive.tar.gz" gives "gz".
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    std::string ext(name.substr(dot + 1));
    // Only ASCII A to Z are lower-cased, so "INDEX.HTML" matches "html".
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return ext;
}

} // namespace

std::string_view content_type_for(std::string_view path) {
    const std::string ext = extension_of(path);
    for (const auto& [known, type] : kTypes) {
        if (known == ext) {
            return type;
        }
    }
    // Also the result for a path with no extension, since the empty string matches no table key.
    return kFallback;
}

bool is_html_path(std::string_view path) {
    return content_type_for(path).starts_with("text/html");
}

} // namespace wenlo::host
