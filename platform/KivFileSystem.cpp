#include "KivFileSystem.h"

#include "KivUuid.h"
#include "internal/KivSystemPath.h"
#include "internal/KivWriteAll.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <memory>
#include <new>
#include <string>

namespace {

// Open flags of a C open-mode text: r, w or a, then at most one each of
// '+', 'b' and 'x' in any order; 'x' only with 'w'. False for any other text.
bool ParseOpenMode(const char* iMode, int* oFlags) {
    if (iMode == nullptr) return false;
    int flags = 0;
    switch (iMode[0]) {
        case 'r':
            flags = O_RDONLY;
            break;
        case 'w':
            flags = O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case 'a':
            flags = O_WRONLY | O_CREAT | O_APPEND;
            break;
        default:
            return false;
    }
    bool update = false, binary = false, exclusive = false;
    for (const char* c = iMode + 1; *c != '\0'; ++c) {
        bool* seen = *c == '+' ? &update : *c == 'b' ? &binary : *c == 'x' ? &exclusive : nullptr;
        if (seen == nullptr || *seen) return false;
        *seen = true;
    }
    if (exclusive && iMode[0] != 'w') return false;
    if (update) flags = (flags & ~O_ACCMODE) | O_RDWR;
    if (exclusive) flags |= O_EXCL;
    *oFlags = flags | O_CLOEXEC;
    return true;
}

// The system descriptor behind a KivFOpen descriptor, -1 for one it never gave.
int SystemDescriptor(unsigned int iFd) {
    return iFd == 0 || iFd - 1 > static_cast<unsigned int>(INT_MAX) ? -1 : static_cast<int>(iFd - 1);
}

class ScopedFd {
public:
    explicit ScopedFd(int iFd) : _fd(iFd) {}
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    ~ScopedFd() { Close(); }
    int Get() const { return _fd; }
    // Closes now; false when the close reported an error.
    bool Close() {
        if (_fd < 0) return true;
        int result = ::close(_fd);
        _fd = -1;
        return result == 0 || errno == EINTR;
    }

private:
    int _fd;
};

// Errors of copy_file_range that mean "not for these files", not "failed".
// ENOTSUP is the same value as EOPNOTSUPP on Linux.
bool KernelCopyUnsupported(int iError) {
    return iError == ENOSYS || iError == EXDEV || iError == EINVAL || iError == EOPNOTSUPP || iError == EBADF;
}

enum class CopyOutcome { Done, Failed, Unsupported };

// In-kernel copy from the current offsets to the end of iIn. A first call
// that copies nothing counts as unsupported: some file systems (procfs,
// sysfs) report an empty file to copy_file_range.
CopyOutcome CopyWithKernel(int iIn, int iOut) {
    bool first = true;
    for (;;) {
        ssize_t copied = ::copy_file_range(iIn, nullptr, iOut, nullptr, std::size_t{1} << 30, 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied < 0)
            return first && KernelCopyUnsupported(errno) ? CopyOutcome::Unsupported : CopyOutcome::Failed;
        if (copied == 0) return first ? CopyOutcome::Unsupported : CopyOutcome::Done;
        first = false;
    }
}

bool CopyWithBuffer(int iIn, int iOut) {
    constexpr std::size_t kSize = std::size_t{1} << 20;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kSize]);
    if (!buffer) return false;
    for (;;) {
        ssize_t got = ::read(iIn, buffer.get(), kSize);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!KivWriteAll(iOut, buffer.get(), static_cast<std::size_t>(got))) return false;
    }
}

bool CopyContent(int iIn, int iOut) {
    CopyOutcome outcome = CopyWithKernel(iIn, iOut);
    return outcome == CopyOutcome::Done || (outcome == CopyOutcome::Unsupported && CopyWithBuffer(iIn, iOut));
}

// A fresh name in the directory of iTarget. The random part keeps it from
// being guessed in advance; it is created with O_EXCL all the same.
std::string TemporaryNameBeside(const std::string& iTarget) {
    char uuid[40];
    KivUuid().UUID_to_chaine(uuid, 0);
    std::size_t slash = iTarget.rfind('/');
    std::string name = slash == std::string::npos ? std::string() : iTarget.substr(0, slash + 1);
    return name + ".kiv-" + uuid + ".tmp";
}

// Writes a complete copy of iFrom, with its permission bits, under a new
// temporary name beside iTo, returned in oTemporary. On failure nothing is left.
bool CopyToTemporary(const char* iFrom, const std::string& iTo, std::string* oTemporary) {
    ScopedFd in(::open(iFrom, O_RDONLY | O_CLOEXEC));
    struct stat status;
    if (in.Get() < 0 || ::fstat(in.Get(), &status) != 0 || S_ISDIR(status.st_mode)) return false;
    std::string temporary = TemporaryNameBeside(iTo);
    ScopedFd out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.Get() < 0) return false;
    bool done = CopyContent(in.Get(), out.Get()) && ::fchmod(out.Get(), status.st_mode & 0777) == 0;
    done = out.Close() && done;
    if (!done) {
        ::unlink(temporary.c_str());
        return false;
    }
    *oTemporary = std::move(temporary);
    return true;
}

bool IsDirectory(const char* iPath) {
    struct stat status;
    return ::stat(iPath, &status) == 0 && S_ISDIR(status.st_mode);
}

// Move across file systems: the copy is made beside iTo first, then the
// source is removed, and only then is the copy renamed into place. A source
// that cannot be removed thus leaves both files as they were.
int MoveByCopy(const char* iFrom, const char* iTo) {
    std::string temporary;
    if (IsDirectory(iTo) || !CopyToTemporary(iFrom, iTo, &temporary)) return -1;
    if (::unlink(iFrom) != 0) {
        ::unlink(temporary.c_str());
        return -1;
    }
    if (::rename(temporary.c_str(), iTo) == 0) return 0;
    // Put the source back before giving up.
    std::string restored;
    if (CopyToTemporary(temporary.c_str(), iFrom, &restored) && ::rename(restored.c_str(), iFrom) != 0)
        ::unlink(restored.c_str());
    ::unlink(temporary.c_str());
    return -1;
}

}  // namespace

int KivFOpen(const KivUnicodeString& iPath, const char* iMode, unsigned int* oFd) {
    int flags = 0;
    const char* path = KivSystemPath(iPath);
    if (oFd == nullptr || path == nullptr || !ParseOpenMode(iMode, &flags)) return -1;
    int fd;
    do fd = ::open(path, flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    *oFd = static_cast<unsigned int>(fd) + 1;
    return 0;
}

int KivFWrite(unsigned int iFd, const char* iBuffer, unsigned int iSize, unsigned int* oWritten) {
    if (oWritten != nullptr) *oWritten = 0;
    int fd = SystemDescriptor(iFd);
    if (fd < 0 || (iBuffer == nullptr && iSize > 0)) return -1;
    std::size_t written = 0;
    bool done = KivWriteAll(fd, iBuffer, iSize, &written);
    if (oWritten != nullptr) *oWritten = static_cast<unsigned int>(written);
    return done ? 0 : -1;
}

int KivFClose(unsigned int iFd) {
    int fd = SystemDescriptor(iFd);
    // After EINTR the descriptor is already closed on Linux: no retry.
    return fd >= 0 && (::close(fd) == 0 || errno == EINTR) ? 0 : -1;
}

int KivFCopy(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, int) {
    const char* from = KivSystemPath(iFrom);
    const char* to = KivSystemPath(iTo);
    std::string temporary;
    if (from == nullptr || to == nullptr || !CopyToTemporary(from, to, &temporary)) return -1;
    if (::rename(temporary.c_str(), to) == 0) return 0;
    ::unlink(temporary.c_str());
    return -1;
}

int _KivFileAccess(const KivUnicodeString& iPath, int iMode, int) {
    const char* path = KivSystemPath(iPath);
    if (path == nullptr || iMode < 0 || iMode > 7) return -1;
    return ::access(path, iMode) == 0 ? 0 : -1;
}

int _KivDeleteFile(const KivUnicodeString& iPath) {
    const char* path = KivSystemPath(iPath);
    return path != nullptr && ::unlink(path) == 0 ? 0 : -1;
}

int _KivRenameFile(const KivUnicodeString& iFrom, const KivUnicodeString& iTo) {
    const char* from = KivSystemPath(iFrom);
    const char* to = KivSystemPath(iTo);
    if (from == nullptr || to == nullptr) return -1;
    if (::rename(from, to) == 0) return 0;
    return errno == EXDEV ? MoveByCopy(from, to) : -1;
}

int KivFileStat(const KivUnicodeString* iPath, struct stat* oStat, int) {
    const char* path = iPath != nullptr ? KivSystemPath(*iPath) : nullptr;
    return path != nullptr && oStat != nullptr && ::stat(path, oStat) == 0 ? 0 : -1;
}

int KivFileSize(const KivUnicodeString& iPath, unsigned long long* oSize, unsigned long long* oDevice,
                unsigned long long* oInode) {
    struct stat status;
    if (KivFileStat(&iPath, &status, 0) != 0) return -1;
    if (oSize != nullptr) *oSize = static_cast<unsigned long long>(status.st_size);
    if (oDevice != nullptr) *oDevice = static_cast<unsigned long long>(status.st_dev);
    if (oInode != nullptr) *oInode = static_cast<unsigned long long>(status.st_ino);
    return 0;
}
