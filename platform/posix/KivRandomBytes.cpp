/*
 * Fills a buffer with random bytes from the kernel and gives the process number. getrandom is
 * asked first; when it fails, /dev/urandom fills the whole buffer again from its start. Both ways
 * loop, since one call may deliver fewer bytes than asked.
 */
#include "internal/KivRandomBytes.h"

#include "KivInterrupted.h"
#include "KivScopedFd.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

// Fills iSize bytes from getrandom(2); false when the call is not available.
bool FillFromGetRandom(unsigned char* oBytes, std::size_t iSize) {
    std::size_t done = 0;
    while (done < iSize) {
        const ssize_t got = KivRetryInterrupted([&] { return ::getrandom(oBytes + done, iSize - done, 0); });
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool FillFromUrandom(unsigned char* oBytes, std::size_t iSize) {
    const KivScopedFd file(::open("/dev/urandom", O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) return false;
    std::size_t done = 0;
    while (done < iSize) {
        const ssize_t got =
            KivRetryInterrupted([&] { return ::read(file.Get(), oBytes + done, iSize - done); });
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done == iSize;
}

}  // namespace

bool KivSystemRandomBytes(unsigned char* oBytes, std::size_t iSize) {
    // On false the buffer may be partly filled, so a caller must not use it.
    return FillFromGetRandom(oBytes, iSize) || FillFromUrandom(oBytes, iSize);
}

std::uint64_t KivProcessIdentifier() {
    return static_cast<std::uint64_t>(::getpid());
}
