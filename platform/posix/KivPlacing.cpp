// Final renames of copies and moves.
#include "KivPlacing.h"

#include "KivInterrupted.h"
#include "KivScopedFd.h"
#include "KivUndo.h"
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
    // Until the unlink both names lead to the same file, so a reader of either finds it whole.
    if (::link(iFrom, iTo) != 0) return -1;
    if (::unlink(iFrom) == 0) return 0;
    // iFrom could not be removed: the new name is taken back, so the file keeps its old name
    // alone.
    return KivFailAfter([&] { ::unlink(iTo); });
}

int Exchange(const char* iOne, const char* iOther) {
    return ::renameat2(AT_FDCWD, iOne, AT_FDCWD, iOther, RENAME_EXCHANGE);
}

// Exchanged with iTo: refused when what stood there may not be replaced.
int ExchangeChecked(const char* iFrom, const char* iTo, KivAside* oAside) {
    // After the exchange iFrom names the old target, so the check examines exactly what was
    // displaced, not what stood there earlier.
    if (KivMayBeReplaced(iFrom)) {
        *oAside = KivAside::AtFrom;
        return 0;
    }
    // A second exchange restores both names, while errno still tells why the check refused.
    return KivFailAfter([&] { Exchange(iFrom, iTo); });
}

// No exchange on this file system: a second name keeps the old target.
int PlaceBesideLink(const char* iFrom, const char* iTo, const char* iSpare, KivAside* oAside) {
    // ENOENT is taken as a free target: *oAside stays Nothing, as KivPlaceAside set it, and the
    // rename still refuses a target that appears meanwhile.
    if (::link(iTo, iSpare) != 0) return errno == ENOENT ? KivRenameNoReplace(iFrom, iTo) : -1;
    if (KivPutInPlace(iFrom, iTo, true) != 0) return KivFailAfter([&] { ::unlink(iSpare); });
    *oAside = KivAside::AtSpare;
    return 0;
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
    // Inode numbers repeat across file systems, so the device must match too.
    return ::lstat(iPath, &status) == 0 && status.st_dev == device && status.st_ino == inode;
}

bool KivMayBeReplaced(const char* iPath) {
    struct stat status;
    if (::lstat(iPath, &status) != 0) return errno == ENOENT;
    if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) return true;
    // lstat succeeded and left no reason, so errno is set here for the callers that return -1.
    errno = EEXIST;
    return false;
}

std::string KivFolderOf(const std::string& iPath) {
    std::size_t slash = iPath.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/b" the slash is at 0 and the cut would be empty, hence the root.
    return slash == 0 ? "/" : iPath.substr(0, slash);
}

std::string KivTemporaryNameBeside(const std::string& iTarget) {
    char uuid[40];
    KivUuid().UUID_to_chaine(uuid, 0);
    std::size_t slash = iTarget.rfind('/');
    // The slash is kept: "/a/b" gives "/a/", "b" gives nothing. Staying in the target's folder
    // lets the later rename work, as it cannot cross file systems.
    std::string name = slash == std::string::npos ? std::string() : iTarget.substr(0, slash + 1);
    return name + ".kiv-" + uuid + ".tmp";
}

int KivRenameNoReplace(const char* iFrom, const char* iTo) {
    if (::renameat2(AT_FDCWD, iFrom, AT_FDCWD, iTo, RENAME_NOREPLACE) == 0) return 0;
    // EEXIST passes straight through; only a missing flag leads to the link.
    return FlagUnsupported(errno) ? LinkThenUnlink(iFrom, iTo) : -1;
}

int KivPutInPlace(const char* iFrom, const char* iTo, bool iReplace) {
    if (!iReplace) return KivRenameNoReplace(iFrom, iTo);
    // rename itself would silently replace a FIFO or a socket.
    if (!KivMayBeReplaced(iTo)) return -1;
    return ::rename(iFrom, iTo) == 0 ? 0 : -1;
}

int KivPlaceAside(const char* iFrom, const char* iTo, const char* iSpare, KivAside* oAside) {
    *oAside = KivAside::Nothing;
    if (Exchange(iFrom, iTo) == 0) return ExchangeChecked(iFrom, iTo, oAside);
    // An exchange needs both names. If iFrom is the missing one, this rename fails with ENOENT as
    // well.
    if (errno == ENOENT) return KivRenameNoReplace(iFrom, iTo);
    return FlagUnsupported(errno) ? PlaceBesideLink(iFrom, iTo, iSpare, oAside) : -1;
}

int KivSyncFile(int iFd) {
    return KivRetryInterrupted([&] { return ::fsync(iFd); }) == 0 ? 0 : -1;
}

int KivSyncFolder(const char* iFolder) {
    // Syncing a file does not cover its name: a rename lasts through a crash once its folder is
    // synced.
    const KivScopedFd folder(
        KivRetryInterrupted([&] { return ::open(iFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    return folder.IsOpen() ? KivSyncFile(folder.Get()) : -1;
}
