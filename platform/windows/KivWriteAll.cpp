#include "internal/KivWriteAll.h"
#include <io.h>
// Placeholder until the Windows writes land.
bool KivWriteAll(int iFd, const char* iBuffer, std::size_t iSize, std::size_t* oWritten) {
    int got = _write(iFd, iBuffer, static_cast<unsigned>(iSize));
    if (oWritten) *oWritten = got > 0 ? static_cast<std::size_t>(got) : 0;
    return got == static_cast<int>(iSize);
}
bool KivWriteStandardError(const char* iBuffer, std::size_t iSize) {
    return KivWriteAll(2, iBuffer, iSize);
}
