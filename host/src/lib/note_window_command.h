// `kelda_new_window`: the checks run on a worker thread (GLib's task pool), the window
// is created by the event loop, and the reply is the new window's label.
#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>

#include "lib/command_bridge.h"

namespace wenlo::host {

class Shell;
struct HostWindow;

void handle_new_window_command(Shell& shell, HostWindow& caller, const boost::json::value& args,
                               CommandReply reply);

} // namespace wenlo::host
