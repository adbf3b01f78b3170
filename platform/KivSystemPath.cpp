#include "internal/KivSystemPath.h"

#include <cerrno>
#include <cstring>

const char* KivSystemPath(const KivUnicodeString& iPath) {
    const char* text = iPath.ConvertToChar();
    if (std::strlen(text) == iPath.GetLengthInBytes()) return text;
    errno = EINVAL;
    return nullptr;
}
