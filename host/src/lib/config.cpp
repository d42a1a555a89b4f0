/*
 * Builds this build's single AppConfig from literals and build-time embedded texts, on the first
 * call.
 */
#include "lib/config.h"

#include "embedded_texts.h"

namespace wenlo::host {

const AppConfig& app_config() {
    // A function-local static is initialised once, thread-safely, so the returned reference stays
    // valid for the whole run.
    static const AppConfig config{
        .product_name = "Wenlo Journal",
        .version = WENLO_VERSION,
        .identifier = "app.wenlo.journal",
        .entry_page = "index.html",
        .content_policy = embedded::content_policy,
        .development_address = "http://127.0.0.1:4194",
    };
    return config;
}

} // namespace wenlo::host
