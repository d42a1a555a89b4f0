// The `local-only` extension: the start-up scripts (the command bridge for every
// top-level document; the guarded title bar) and the navigation guard, applied to every web view.
#pragma once

#include <string>
#include <webkit2/webkit2.h>

#include "lib/config.h"

namespace wenlo::host {

struct LocalOnlyExtension {
    std::string name = "local-only";
    std::string bridge_script;
    std::string titlebar_script;
};

LocalOnlyExtension make_local_only_extension(const AppConfig& config);

// Adds the extension's scripts to a web view's content manager (in order: bridge, title bar).
void add_startup_scripts(const LocalOnlyExtension& extension, WebKitUserContentManager* manager);

// Connects the navigation guard: navigations outside the allow-list do not happen; new-window
// requests never do (note windows come from the host command only); a navigation to the web
// form of our origins is carried out on the direct form, which the host serves itself.
void install_navigation_guard(WebKitWebView* view);

} // namespace wenlo::host
