#include "internal/KivWriteAll.h"

#include <io.h>

#include <climits>

namespace {

constexpr int kStandardError = 2;

// The most one _write call takes: its count is an unsigned int and its
// result an int.
constexpr std::size_t kLargestWrite = INT_MAX;

}  // namespace

bool KivWriteAll(int iFd, const char* iBuffer, std::size_t iSize, std::size_t* oWritten) {
    std::size_t done = 0;
    bool complete = true;
    while (done < iSize) {
        const std::size_t piece = iSize - done < kLargestWrite ? iSize - done : kLargestWrite;
        const int got = _write(iFd, iBuffer + done, static_cast<unsigned int>(piece));
        if (got <= 0) {
            complete = false;
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    if (oWritten != nullptr) *oWritten = done;
    return complete;
}

bool KivWriteStandardError(const char* iBuffer, std::size_t iSize) {
    return KivWriteAll(kStandardError, iBuffer, iSize);
}
