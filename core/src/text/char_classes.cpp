/*
 * ASCII is answered inline; code points up to 0x10FFFF go to the platform, larger ones are false.
 */
#include "text/char_classes.hpp"

namespace wenlo::text {

bool isLetterOrNumber(char32_t c) {
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
    return c <= 0x10FFFF && platformIsLetterOrNumber(c);
}

} // namespace wenlo::text
