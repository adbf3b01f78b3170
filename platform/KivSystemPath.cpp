/*
 * Returns the path's 8-bit text, or null when a zero character inside would cut it short.
 */
#include "internal/KivSystemPath.h"

#include <cstring>

const char* KivSystemPath(const KivUnicodeString& iPath) {
    const char* text = iPath.ConvertToChar();
    return std::strlen(text) == iPath.GetLengthInBytes() ? text : nullptr;
}
