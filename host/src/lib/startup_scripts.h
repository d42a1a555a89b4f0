// The scripts the `local-only` extension injects, assembled from the embedded
// sources with our names and the product name filled in.
#pragma once

#include <string>
#include <string_view>

namespace wenlo::host {

// A JavaScript string literal for `text` (JSON quoting, plus the line separators).
std::string js_string_literal(std::string_view text);

// The command bridge for every top-level document, whatever its origin.
std::string bridge_script();

// The title bar script wrapped in its guard: it does nothing unless the document is the top-level
// document of its window and its location is on an application origin; otherwise it mounts the
// title bar once the document has been parsed. Close becomes the "kelda-close-request" event; any
// other action goes to `kelda_window` through the bridge.
std::string titlebar_startup_script(std::string_view product_name);

} // namespace wenlo::host
