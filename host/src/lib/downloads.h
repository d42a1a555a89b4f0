// Downloads started by the application's pages (the journal's exports): saved into the user's
// Downloads folder (the home folder when there is none) under the suggested name, numbered when
// that name is taken. The page that started one hears how it ended through the window event
// "kelda-download", detail {status: "saved" | "failed", name, message?}. Downloads started by any
// other page are cancelled.
#pragma once

#include <webkit2/webkit2.h>

#include "lib/shell.h"

namespace wenlo::host {

// Judges each download by the page its window has committed to (see HostWindow::committed_uri).
void install_downloads(Shell& shell, WebKitWebContext* context);

} // namespace wenlo::host
