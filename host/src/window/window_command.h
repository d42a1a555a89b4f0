// `kelda_window`: control of the calling window's frame, on the main thread.
#pragma once

#include <boost/json/value.hpp>

#include "lib/command_bridge.h"

namespace wenlo::host {

class Shell;
struct HostWindow;

inline constexpr std::string_view kFrameRefusal =
    "Only a local app window can control its own frame";

// Decodes the action, checks the caller, carries the action out and replies with
// {"maximized": bool}. Requests of one window are carried out in the order they arrive; a
// maximise or restore is answered once the window system reports the new state (X11 window
// managers apply it asynchronously), and later requests of that window wait for it.
void handle_window_command(Shell& shell, HostWindow& caller, const boost::json::value& args,
                           CommandReply reply);

} // namespace wenlo::host
