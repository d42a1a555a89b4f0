// The scripts the host puts into pages: those the `local-only` extension injects, assembled from
// the embedded sources with our names and the product name filled in, and the page events.
#pragma once

#include <boost/json/value.hpp>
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

// The script that dispatches the window event `event` (one of our fixed names) with `detail`.
// The detail reaches the page as a quoted JSON text that the page parses, so no value in it
// (a file name, an error message) can ever become code.
std::string page_event_script(std::string_view event, const boost::json::value& detail);

} // namespace wenlo::host
