#pragma once
// Character classes the parsers ask about, beyond what the text services offer. ASCII is answered
// here; everything else by the platform (ICU natively, RegExp with the u flag in WebAssembly).

namespace wenlo::text {

// A Unicode letter or number (\p{L} or \p{N}).
bool isLetterOrNumber(char32_t codePoint);

// The platform's answer for code points above ASCII (char_classes_icu.cpp, char_classes_web.cpp).
bool platformIsLetterOrNumber(char32_t codePoint);

} // namespace wenlo::text
