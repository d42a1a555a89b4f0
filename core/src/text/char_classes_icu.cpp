// Character classes natively: ICU.
#include "text/char_classes.hpp"

#include <unicode/uchar.h>

namespace wenlo::text {

bool platformIsLetterOrNumber(char32_t c) {
    return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// The web platform's \s: Unicode white space without U+0085, plus the byte order mark.
bool platformIsWhiteSpace(char32_t c) {
    return (u_isUWhiteSpace(UChar32(c)) && c != 0x85) || c == 0xFEFF;
}

} // namespace wenlo::text
