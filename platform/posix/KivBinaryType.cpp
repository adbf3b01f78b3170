/*
 * Classifies an executable by opening it, confirming that it is a regular file, and letting
 * KivPeImageType pull the header through a callback bound to the open descriptor. Size and
 * contents thus come from the same file, even if the path is renamed meanwhile.
 */
#include "KivBinaryType.h"

#include "KivScopedFd.h"
#include "internal/KivPeReader.h"
#include "internal/KivSystemPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>

namespace {

// Reads exactly iSize bytes at iOffset; false on error or end of file.
bool ReadAt(int iFd, std::uint64_t iOffset, unsigned char* oBuffer, std::size_t iSize) {
    std::size_t done = 0;
    while (done < iSize) {
        ssize_t got = ::pread(iFd, oBuffer + done, iSize - done, static_cast<off_t>(iOffset + done));
        if (got < 0 && errno == EINTR) continue;
        // A result of 0 is the end of the file, so a range running past it fails, with the buffer
        // perhaps partly filled.
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// Size of the regular file open on iFd; false for anything else.
bool RegularFileSize(int iFd, std::uint64_t* oSize) {
    struct stat status;
    if (::fstat(iFd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) return false;
    *oSize = static_cast<std::uint64_t>(status.st_size);
    return true;
}

}  // namespace

KivBinaryType KivGetBinaryType(const KivUnicodeString& iPath) {
    const char* path = KivSystemPath(iPath);
    if (path == nullptr) return KivBinaryNotExamined;
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; RegularFileSize then
    // rejects it.
    const KivScopedFd file(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    std::uint64_t size = 0;
    if (!file.IsOpen() || !RegularFileSize(file.Get(), &size)) return KivBinaryNotExamined;
    return KivPeImageType([&file](std::uint64_t iOffset, unsigned char* oBuffer,
                                  std::size_t iSize) { return ReadAt(file.Get(), iOffset, oBuffer, iSize); },
                          size);
}
