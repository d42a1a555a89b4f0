// The application scheme (embedded content) and the asset scheme (one read-only folder), both
// registered as secure and CORS-enabled on the web context.
#pragma once

#include <string>
#include <webkit2/webkit2.h>

#include "lib/content_table.h"

namespace wenlo::host {

// `content` must outlive the web context. `local_files` is the one folder the asset scheme serves.
void register_schemes(WebKitWebContext* context, const ContentTable& content,
                      const std::string& local_files);

} // namespace wenlo::host
