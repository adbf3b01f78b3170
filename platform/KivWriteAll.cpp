/*
 * Repeats partial writes until the whole buffer is out, for a given descriptor or standard error.
 */
#include "internal/KivWriteAll.h"

namespace {

// Standard error's descriptor, on every system.
constexpr int kStandardError = 2;

}  // namespace

bool KivWriteAll(int iFd, const char* iBuffer, std::size_t iSize, std::size_t* oWritten) {
    std::size_t done = 0;
    long long got = 1;
    // A result of 0 or below ends the loop, so a stalled write cannot spin forever.
    while (done < iSize && (got = KivWriteSome(iFd, iBuffer + done, iSize - done)) > 0)
        done += static_cast<std::size_t>(got);
    if (oWritten != nullptr) *oWritten = done;
    return done == iSize;
}

bool KivWriteStandardError(const char* iBuffer, std::size_t iSize) {
    return KivWriteAll(kStandardError, iBuffer, iSize);
}
