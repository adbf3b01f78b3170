/*
 * Writes once, retrying only on EINTR; the count may be less than iSize.
 */
#include "internal/KivWriteAll.h"

#include <unistd.h>
#include <cerrno>

long long KivWriteSome(int iFd, const char* iBuffer, std::size_t iSize) {
    ssize_t got = 0;
    do {
        got = ::write(iFd, iBuffer, iSize);
    } while (got < 0 && errno == EINTR);
    return got;
}
