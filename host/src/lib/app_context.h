// The application context, built first at start-up: the configuration and the embedded content
// table.
#pragma once

#include "lib/config.h"
#include "lib/content_table.h"

namespace wenlo::host {

struct AppContext {
    const AppConfig* config;
    ContentTable content;
};

// Checks the table and that it holds the entry page; throws std::runtime_error otherwise.
AppContext build_app_context(const AppConfig& config, const ContentTable& content);

// Builds the context on a helper thread with an 8 MiB stack, from this build's configuration and
// the given content table. On failure it prints why and ends the process with
// status 101.
AppContext build_app_context_on_helper_thread(ContentTable (*content)());

} // namespace wenlo::host
