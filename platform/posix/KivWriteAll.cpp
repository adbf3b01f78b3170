#include "internal/KivWriteAll.h"

#include <unistd.h>
#include <cerrno>

bool KivWriteAll(int iFd, const char* iBuffer, std::size_t iSize, std::size_t* oWritten) {
    std::size_t done = 0;
    bool complete = true;
    while (done < iSize) {
        ssize_t got = ::write(iFd, iBuffer + done, iSize - done);
        if (got < 0 && errno == EINTR) continue;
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
    return KivWriteAll(STDERR_FILENO, iBuffer, iSize);
}
