// Character classes natively: ICU.
#include "text/char_classes.hpp"

#include <unicode/uchar.h>

namespace wenlo::text {

bool platformIsLetterOrNumber(char32_t c) {
    return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

} // namespace wenlo::text
