// Texts compiled into the host at build time (see host/CMakeLists.txt): the content policy, whose
// single source is host/content-policy.txt, and the two injected scripts.
#pragma once

#include <string_view>

namespace wenlo::host::embedded {

extern const std::string_view content_policy;
extern const std::string_view bridge_js;
extern const std::string_view titlebar_js;

} // namespace wenlo::host::embedded
