// Character classes in WebAssembly: the web platform's RegExp with the u flag.
#include "text/char_classes.hpp"

#include <emscripten.h>

namespace {

EM_JS(int, wenlo_js_is_letter_or_number, (int codePoint), {
    if (!Module.wenloLetterOrNumber) Module.wenloLetterOrNumber = new RegExp("^[\\p{L}\\p{N}]$", "u");
    return Module.wenloLetterOrNumber.test(String.fromCodePoint(codePoint)) ? 1 : 0;
});

} // namespace

namespace wenlo::text {

bool platformIsLetterOrNumber(char32_t c) { return wenlo_js_is_letter_or_number(int(c)) != 0; }

} // namespace wenlo::text
