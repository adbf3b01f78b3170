/*
 * Makes one write, retried when interrupted; it may take fewer bytes than given.
 */
#include "internal/KivWriteAll.h"

#include "KivInterrupted.h"

#include <unistd.h>

long long KivWriteSome(int iFd, const char* iBuffer, std::size_t iSize) {
    return KivRetryInterrupted([&] { return ::write(iFd, iBuffer, iSize); });
}
