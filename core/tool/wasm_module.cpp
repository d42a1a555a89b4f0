// The entry point as the WebAssembly module exports it to the web content's wrapper
// (ui/src/core/core.ts): JSON text in, JSON text out, plus the snapshot text of `prepare`
// handed over apart, as bytes, so that it is not copied into the JSON result.
#include "api/entry_point.hpp"
#include "api/session.hpp"

#include <emscripten.h>

#include <string>
#include <string_view>

namespace {

std::string lastResult;

}  // namespace

extern "C" {

// Takes the method's name and the arguments' JSON text as UTF-8 bytes with their sizes (a vault's
// text is tens of megabytes: no terminator to search for). Returns the result's UTF-8 bytes
// (valid until the next call); its size is wenlo_result_size().
EMSCRIPTEN_KEEPALIVE const char* wenlo_call(const char* method, std::size_t methodSize,
                                            const char* args, std::size_t argsSize) {
    lastResult = wenlo::api::call(wenlo::api::processSession(),
                                  std::string_view(method, methodSize),
                                  std::string_view(args, argsSize));
    return lastResult.c_str();
}

EMSCRIPTEN_KEEPALIVE std::size_t wenlo_result_size() { return lastResult.size(); }

// The snapshot text prepared by the last `prepare`.
EMSCRIPTEN_KEEPALIVE const char* wenlo_text() {
    return wenlo::api::processSession().pendingText().c_str();
}

EMSCRIPTEN_KEEPALIVE std::size_t wenlo_text_size() {
    return wenlo::api::processSession().pendingText().size();
}
}
