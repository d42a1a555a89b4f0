// Content types by file extension, for the embedded content and for local files.
#pragma once

#include <string_view>

namespace wenlo::host {

// The content type for a path's extension (compared without regard to case);
// `application/octet-stream` for an extension the host does not know.
std::string_view content_type_for(std::string_view path);

// True when the path is served as HTML (and therefore carries the content policy).
bool is_html_path(std::string_view path);

} // namespace wenlo::host
