/*
 * Opens, writes, copies, moves, tests and deletes files through POSIX calls. The path functions
 * turn their arguments into system paths first and give up with -1 when that yields null;
 * arguments they reject themselves set errno without reaching the system. Open, write and close
 * share one descriptor numbering, the system's plus one. A copy is written and sealed beside its
 * target before it is placed, while a rename is tried in place first and becomes a copy and
 * removal only across file systems.
 */
#include "KivFileSystem.h"

#include "KivCopyContent.h"
#include "KivInterrupted.h"
#include "KivMoveByCopy.h"
#include "KivPendingCopy.h"
#include "KivPlacing.h"
#include "KivScopedFd.h"
#include "internal/KivJoinPath.h"
#include "internal/KivLinkItself.h"
#include "internal/KivOpenMode.h"
#include "internal/KivSystemPath.h"
#include "internal/KivWriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <string>

namespace {

// Open flags of a C open-mode text; false for a text that is none.
bool ParseOpenMode(const char* iText, int* oFlags) {
    KivOpenMode mode;
    if (!KivParseOpenMode(iText, &mode)) return false;
    int flags = O_RDONLY;
    if (mode.access == KivOpenAccess::Write) flags = O_WRONLY | O_CREAT | O_TRUNC;
    if (mode.access == KivOpenAccess::Append) flags = O_WRONLY | O_CREAT | O_APPEND;
    // Only the access bits are swapped, so creation, truncation and appending survive: an updating
    // Write gives O_RDWR | O_CREAT | O_TRUNC, an updating Read plain O_RDWR, which still needs an
    // existing file.
    if (mode.update) flags = (flags & ~O_ACCMODE) | O_RDWR;
    if (mode.exclusive) flags |= O_EXCL;
    *oFlags = flags | O_CLOEXEC;
    return true;
}

// The system descriptor behind a KivFOpen descriptor, -1 for one it never gave.
int SystemDescriptor(unsigned int iFd) {
    // System descriptor 0 is handed out as 1, so 0 can never name an open file. 2147483648 still
    // maps to INT_MAX; anything above would not fit an int and gives -1.
    return iFd == 0 || iFd - 1 > static_cast<unsigned int>(INT_MAX) ? -1 : static_cast<int>(iFd - 1);
}

// A rename on one file system. A directory never replaces anything: the
// system would replace an empty directory, which the file-delete call could
// not remove.
int RenameInPlace(const char* iFrom, const char* iTo, bool iReplace) {
    return KivPutInPlace(iFrom, iTo, iReplace && !KivIsDirectoryEntry(iFrom));
}

// True for the two modes; *oReplace tells which.
bool ReadTargetMode(KivTargetMode iMode, bool* oReplace) {
    *oReplace = iMode == KivReplaceTarget;
    // For a value that is neither mode *oReplace is false, so callers must look at the result
    // before they use it.
    return iMode == KivReplaceTarget || iMode == KivKeepTarget;
}

// A failure found before the system is asked: errno tells it as the system would.
int Refuse(int iError) {
    errno = iError;
    return -1;
}

}  // namespace

int KivFOpen(const KivUnicodeString& iPath, const char* iMode, unsigned int* oFd) {
    int flags = 0;
    const char* path = KivSystemPath(iPath);
    if (path == nullptr) return -1;
    if (oFd == nullptr || !ParseOpenMode(iMode, &flags)) return Refuse(EINVAL);
    // The system takes the umask off 0666 when the file is created.
    const int fd = KivRetryInterrupted([&] { return ::open(path, flags, 0666); });
    if (fd < 0) return -1;
    *oFd = static_cast<unsigned int>(fd) + 1;
    return 0;
}

int KivFWrite(unsigned int iFd, const char* iBuffer, unsigned int iSize, unsigned int* oWritten) {
    // Cleared before the checks, so a refused call reports 0 bytes.
    if (oWritten != nullptr) *oWritten = 0;
    int fd = SystemDescriptor(iFd);
    if (fd < 0) return Refuse(EBADF);
    // A null buffer is accepted with size 0.
    if (iBuffer == nullptr && iSize > 0) return Refuse(EINVAL);
    std::size_t written = 0;
    bool done = KivWriteAll(fd, iBuffer, iSize, &written);
    // Set on failure too: after an error part way through, the caller learns how much was written.
    if (oWritten != nullptr) *oWritten = static_cast<unsigned int>(written);
    return done ? 0 : -1;
}

int KivFClose(unsigned int iFd) {
    int fd = SystemDescriptor(iFd);
    if (fd < 0) return Refuse(EBADF);
    // After EINTR the descriptor is already closed on Linux: no retry.
    return ::close(fd) == 0 || errno == EINTR ? 0 : -1;
}

int KivFCopy(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, int, KivTargetMode iMode) {
    const char* from = KivSystemPath(iFrom);
    const char* to = KivSystemPath(iTo);
    bool replace = false;
    if (from == nullptr || to == nullptr) return -1;
    if (!ReadTargetMode(iMode, &replace)) return Refuse(EINVAL);
    KivScopedFd in;
    struct stat status;
    KivPendingCopy copy;
    // The order is fixed, as Place takes only a sealed copy. Nothing happens under the target's
    // name before Place, and a failed step leaves the unplaced copy to the destructor. Seal(false)
    // does not wait for the disk.
    return KivOpenCopySource(from, true, &in, &status) &&
                   copy.Write(in.Get(), status, to, KivKept::Permissions) && copy.Seal(false) &&
                   copy.Place(to, replace)
               ? 0
               : -1;
}

int _KivFileAccess(const KivUnicodeString& iPath, int iMode, int iLinks) {
    const char* path = KivSystemPath(iPath);
    if (path == nullptr) return -1;
    // The mode is a mask of R_OK 4, W_OK 2 and X_OK 1, so 6 asks for reading and writing; 0 is
    // F_OK, existence alone.
    if (iMode < 0 || iMode > 7 || (iLinks != KivFollowLinks && iLinks != KivLinkItself))
        return Refuse(EINVAL);
    if (iLinks == KivFollowLinks) return ::access(path, iMode) == 0 ? 0 : -1;
    // A dangling link exists here with mode 0, while access above fails on it with ENOENT.
    return ::faccessat(AT_FDCWD, path, iMode, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -1;
}

// Callers must compare with 1, since the -1 of a failure also counts as true.
int KivIsSymbolicLink(const KivUnicodeString& iPath) {
    const char* path = KivSystemPath(iPath);
    struct stat status;
    if (path == nullptr || ::lstat(path, &status) != 0) return -1;
    return S_ISLNK(status.st_mode) ? 1 : 0;
}

// A symbolic link is removed itself, not what it points to.
int _KivDeleteFile(const KivUnicodeString& iPath) {
    const char* path = KivSystemPath(iPath);
    return path != nullptr && ::unlink(path) == 0 ? 0 : -1;
}

int KivIsSameFile(const KivUnicodeString& iFirst, const KivUnicodeString& iSecond) {
    const char* first = KivSystemPath(iFirst);
    const char* second = KivSystemPath(iSecond);
    struct stat one, other;
    if (first == nullptr || second == nullptr || ::stat(first, &one) != 0 || ::stat(second, &other) != 0)
        return -1;
    // Inode numbers are unique only within one device, so both must match. As stat follows links,
    // a link and its target give 1, and so do two hard links.
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino ? 1 : 0;
}

int _KivRenameFile(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, KivTargetMode iMode) {
    const char* from = KivSystemPath(iFrom);
    const char* to = KivSystemPath(iTo);
    bool replace = false;
    if (from == nullptr || to == nullptr) return -1;
    if (!ReadTargetMode(iMode, &replace)) return Refuse(EINVAL);
    if (RenameInPlace(from, to, replace) == 0) return 0;
    // Other errors are final. The result 1 of KivMoveByCopy passes through: the move is done, but
    // the old target remains under a hidden name.
    return errno == EXDEV ? KivMoveByCopy(from, to, replace) : -1;
}

int KivFCopy(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, int iReserved) {
    return KivFCopy(iFrom, iTo, iReserved, KivReplaceTarget);
}

int _KivRenameFile(const KivUnicodeString& iFrom, const KivUnicodeString& iTo) {
    return _KivRenameFile(iFrom, iTo, KivReplaceTarget);
}

// Follows links, so the status is that of the file a link leads to.
int KivFileStat(const KivUnicodeString* iPath, struct stat* oStat, int) {
    if (iPath == nullptr || oStat == nullptr) return Refuse(EINVAL);
    const char* path = KivSystemPath(*iPath);
    return path != nullptr && ::stat(path, oStat) == 0 ? 0 : -1;
}

int KivMakePath(const char* iDirectory, const char* iName, char* oOut, std::size_t iOutSize) {
    return KivJoinPath(iDirectory, iName, oOut, iOutSize, '/', "/");
}

// Each output may be null, and none is written on failure. Device and inode together identify the
// file, as KivIsSameFile compares them.
int KivFileSize(const KivUnicodeString& iPath, unsigned long long* oSize, unsigned long long* oDevice,
                unsigned long long* oInode) {
    struct stat status;
    if (KivFileStat(&iPath, &status, 0) != 0) return -1;
    if (oSize != nullptr) *oSize = static_cast<unsigned long long>(status.st_size);
    if (oDevice != nullptr) *oDevice = static_cast<unsigned long long>(status.st_dev);
    if (oInode != nullptr) *oInode = static_cast<unsigned long long>(status.st_ino);
    return 0;
}
