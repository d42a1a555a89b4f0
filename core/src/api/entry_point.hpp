#pragma once
// The core's one entry point: `call(method, args)`, JSON text in and out. A refusal is
// {"error": {"code", "message", "field"?, "hint"?}}; nothing that comes in can crash it.

#include <string>
#include <string_view>

namespace wenlo::api {

class Session;

std::string call(Session& session, std::string_view method, std::string_view argsJson);

// The session of this process (the tool and the WebAssembly module hold one live store each).
Session& processSession();

}  // namespace wenlo::api
