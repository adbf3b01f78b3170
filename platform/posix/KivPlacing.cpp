// Final renames of copies and moves.
#include "KivPlacing.h"

#include "KivUuid.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace {

// Errors of renameat2 that mean "the file system offers no such flag".
bool FlagUnsupported(int iError) {
    return iError == EINVAL || iError == ENOSYS || iError == EOPNOTSUPP;
}

// The link fails with EEXIST when anything is at iTo.
int LinkThenUnlink(const char* iFrom, const char* iTo) {
    if (::link(iFrom, iTo) != 0) return -1;
    if (::unlink(iFrom) == 0) return 0;
    const int error = errno;
    ::unlink(iTo);
    errno = error;
    return -1;
}

}  // namespace

bool KivIsDirectoryEntry(const char* iPath) {
    struct stat status;
    return ::lstat(iPath, &status) == 0 && S_ISDIR(status.st_mode);
}

void KivFileIdentity::Take(const struct stat& iStatus) {
    device = iStatus.st_dev;
    inode = iStatus.st_ino;
}

bool KivFileIdentity::IsAt(const char* iPath) const {
    struct stat status;
    return ::lstat(iPath, &status) == 0 && status.st_dev == device && status.st_ino == inode;
}

bool KivMayBeReplaced(const char* iPath) {
    struct stat status;
    if (::lstat(iPath, &status) != 0) return errno == ENOENT;
    return S_ISREG(status.st_mode) || S_ISLNK(status.st_mode);
}

std::string KivTemporaryNameBeside(const std::string& iTarget) {
    char uuid[40];
    KivUuid().UUID_to_chaine(uuid, 0);
    std::size_t slash = iTarget.rfind('/');
    std::string name = slash == std::string::npos ? std::string() : iTarget.substr(0, slash + 1);
    return name + ".kiv-" + uuid + ".tmp";
}

int KivRenameNoReplace(const char* iFrom, const char* iTo) {
    if (::renameat2(AT_FDCWD, iFrom, AT_FDCWD, iTo, RENAME_NOREPLACE) == 0) return 0;
    return FlagUnsupported(errno) ? LinkThenUnlink(iFrom, iTo) : -1;
}

int KivPutInPlace(const char* iFrom, const char* iTo, bool iReplace) {
    if (!iReplace) return KivRenameNoReplace(iFrom, iTo);
    if (!KivMayBeReplaced(iTo)) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(iFrom, iTo) == 0 ? 0 : -1;
}
