// Content copy of KivFCopy and of moves across file systems.
#include "KivCopyContent.h"

#include "KivInterrupted.h"
#include "internal/KivWriteAll.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr off_t kToTheEnd = std::numeric_limits<off_t>::max();

// Errors of copy_file_range that mean "not for these files", not "failed".
// ENOTSUP is the same value as EOPNOTSUPP on Linux.
bool KernelCopyUnsupported(int iError) {
    return iError == ENOSYS || iError == EXDEV || iError == EINVAL || iError == EOPNOTSUPP || iError == EBADF;
}

enum class CopyOutcome { Done, Failed, Unsupported };

// In-kernel copy of at most iLength bytes from the current offsets; stops at
// the end of iIn. A first call that copies nothing counts as unsupported:
// some file systems (procfs, sysfs) report an empty file to copy_file_range.
CopyOutcome CopyWithKernel(int iIn, int iOut, off_t iLength, off_t* ioCopied) {
    while (*ioCopied < iLength) {
        const auto chunk = static_cast<std::size_t>(std::min<off_t>(iLength - *ioCopied, off_t{1} << 30));
        const ssize_t copied =
            KivRetryInterrupted([&] { return ::copy_file_range(iIn, nullptr, iOut, nullptr, chunk, 0); });
        const bool first = *ioCopied == 0;
        if (copied < 0)
            return first && KernelCopyUnsupported(errno) ? CopyOutcome::Unsupported : CopyOutcome::Failed;
        if (copied == 0) return first ? CopyOutcome::Unsupported : CopyOutcome::Done;
        *ioCopied += copied;
    }
    return CopyOutcome::Done;
}

bool CopyWithBuffer(int iIn, int iOut, off_t iLength, off_t* ioCopied) {
    constexpr std::size_t kSize = std::size_t{1} << 20;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kSize]);
    if (!buffer) {
        errno = ENOMEM;
        return false;
    }
    while (*ioCopied < iLength) {
        const auto wanted = static_cast<std::size_t>(std::min<off_t>(iLength - *ioCopied, off_t{kSize}));
        const ssize_t got = KivRetryInterrupted([&] { return ::read(iIn, buffer.get(), wanted); });
        if (got < 0) return false;
        if (got == 0) return true;
        if (!KivWriteAll(iOut, buffer.get(), static_cast<std::size_t>(got))) return false;
        *ioCopied += got;
    }
    return true;
}

// Copies at most iLength bytes from the current offsets, fewer when iIn ends
// first; *oCopied receives the count.
bool CopyStream(int iIn, int iOut, off_t iLength, off_t* oCopied) {
    *oCopied = 0;
    CopyOutcome outcome = CopyWithKernel(iIn, iOut, iLength, oCopied);
    return outcome == CopyOutcome::Done ||
           (outcome == CopyOutcome::Unsupported && CopyWithBuffer(iIn, iOut, iLength, oCopied));
}

bool SeekBoth(int iIn, int iOut, off_t iOffset) {
    return ::lseek(iIn, iOffset, SEEK_SET) == iOffset && ::lseek(iOut, iOffset, SEEK_SET) == iOffset;
}

// Copies each data extent of iIn to the same offset of iOut, then sets the
// size: iSize when every extent was there in full (a trailing hole stays a
// hole), else the end of the data found (a file that reports more than it
// holds, as sysfs files do, is not padded).
bool CopyExtents(int iIn, int iOut, off_t iSize) {
    off_t end = 0;
    bool whole = true;
    for (;;) {
        off_t data = ::lseek(iIn, end, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;
        off_t hole = data < 0 ? -1 : ::lseek(iIn, data, SEEK_HOLE);
        off_t copied = 0;
        if (hole < 0 || !SeekBoth(iIn, iOut, data) || !CopyStream(iIn, iOut, hole - data, &copied))
            return false;
        end = data + copied;
        if (copied < hole - data) {
            whole = false;
            break;
        }
    }
    const off_t size = whole ? std::max(end, iSize) : end;
    return KivRetryInterrupted([&] { return ::ftruncate(iOut, size); }) == 0;
}

// The file system tells where iIn's data lies (ENXIO: none at all).
bool ReportsExtents(int iIn) {
    return ::lseek(iIn, 0, SEEK_DATA) >= 0 || errno == ENXIO;
}

}  // namespace

bool KivOpenCopySource(const char* iPath, bool iFollowLinks, KivScopedFd* oFd, struct stat* oStatus) {
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (iFollowLinks ? 0 : O_NOFOLLOW);
    const int fd = KivRetryInterrupted([&] { return ::open(iPath, flags); });
    oFd->Reset(fd);
    if (fd < 0 || ::fstat(fd, oStatus) != 0) return false;
    if (!S_ISREG(oStatus->st_mode)) {
        errno = S_ISDIR(oStatus->st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // Reads of a regular file may block again (mandatory locks would say EAGAIN).
    return ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
}

bool KivCopyContent(int iIn, int iOut, const struct stat& iStatus) {
    if (::ioctl(iOut, FICLONE, iIn) == 0) return true;
    if (iStatus.st_size > 0 && ReportsExtents(iIn)) return CopyExtents(iIn, iOut, iStatus.st_size);
    off_t copied = 0;
    return SeekBoth(iIn, iOut, 0) && CopyStream(iIn, iOut, kToTheEnd, &copied);
}
