// Character classes in WebAssembly: the web platform's RegExp with the u flag.
#include "text/char_classes.hpp"

#include <emscripten.h>

namespace {

// EM_JS keeps the backslashes of string literals as they are written, so the pattern spells its
// backslashes out.
EM_JS(int, wenlo_js_is_letter_or_number, (int codePoint), {
    const backslash = String.fromCharCode(92);
    if (!Module.wenloLetterOrNumber) {
        Module.wenloLetterOrNumber =
            new RegExp("^[" + backslash + "p{L}" + backslash + "p{N}]$", "u");
    }
    return Module.wenloLetterOrNumber.test(String.fromCodePoint(codePoint)) ? 1 : 0;
});

} // namespace

namespace wenlo::text {

bool platformIsLetterOrNumber(char32_t c) {
    return wenlo_js_is_letter_or_number(int(c)) != 0;
}

} // namespace wenlo::text
