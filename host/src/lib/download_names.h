// The file names downloads are saved under: the page's suggested name reduced to a plain name
// inside the Downloads folder, and numbered so that no existing file is ever replaced.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace wenlo::host {

// The last segment of `suggested` (after any `/` or `\`), without control characters and
// surrounding blanks; "download" when nothing usable is left (empty, `.` or `..`).
std::string download_file_name(std::string_view suggested);

// `name` itself when it is free, otherwise the first free of "name (1).ext", "name (2).ext", …
// (the number goes before the last extension; a leading dot does not start one, nor does a dot
// followed by a blank).
std::string unique_file_name(const std::string& name,
                             const std::function<bool(const std::string&)>& taken);

} // namespace wenlo::host
