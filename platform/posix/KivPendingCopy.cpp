// Copies written beside their target and linked or renamed into place.
#include "KivPendingCopy.h"

#include "KivCopyContent.h"
#include "KivPlacing.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace {

std::string DirectoryOf(const std::string& iTarget) {
    std::size_t slash = iTarget.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : iTarget.substr(0, slash);
}

// The name by which an unnamed file can be linked without privilege.
std::string SelfPath(int iFd) {
    return "/proc/self/fd/" + std::to_string(iFd);
}

// EPERM is no failure: a process that may not give the file away keeps
// it, and then sets the group alone where it may.
bool KeepOwner(int iFd, const struct stat& iStatus) {
    if (::fchown(iFd, iStatus.st_uid, iStatus.st_gid) == 0) return true;
    if (errno != EPERM) return false;
    return ::fchown(iFd, static_cast<uid_t>(-1), iStatus.st_gid) == 0 || errno == EPERM;
}

// Owner before mode (a change of owner may clear mode bits), times last
// (every change before them touches the file's times).
bool KeepMetadata(int iFd, const struct stat& iStatus, KivKept iKept) {
    if (iKept == KivKept::Everything && !KeepOwner(iFd, iStatus)) return false;
    if (::fchmod(iFd, iStatus.st_mode & 0777) != 0) return false;
    const struct timespec times[2] = {iStatus.st_atim, iStatus.st_mtim};
    return iKept != KivKept::Everything || ::futimens(iFd, times) == 0;
}

}  // namespace

KivPendingCopy::~KivPendingCopy() {
    if (!_temporary.empty()) ::unlink(_temporary.c_str());
}

bool KivPendingCopy::Write(int iIn, const struct stat& iStatus, const std::string& iTarget, KivKept iKept) {
    return Create(iTarget) && KivCopyContent(iIn, _fd.Get(), iStatus) &&
           KeepMetadata(_fd.Get(), iStatus, iKept);
}

bool KivPendingCopy::Place(const std::string& iTarget, bool iReplace) {
    if (!_fd.IsOpen()) return false;
    if (!_temporary.empty()) {
        // Closed first: some file systems report write errors only at close.
        if (!_fd.Close() || KivPutInPlace(_temporary.c_str(), iTarget.c_str(), iReplace) != 0) return false;
        _temporary.clear();
        return true;
    }
    // An unnamed file stays open until linked: a close error then fails the
    // copy although it is in place.
    const bool placed = PlaceUnnamed(iTarget, iReplace);
    return _fd.Close() && placed;
}

bool KivPendingCopy::Create(const std::string& iTarget) {
    _fd.Reset(::open(DirectoryOf(iTarget).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (_fd.IsOpen() && ::access(SelfPath(_fd.Get()).c_str(), F_OK) == 0) return true;
    std::string temporary = KivTemporaryNameBeside(iTarget);
    _fd.Reset(::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!_fd.IsOpen()) return false;
    _temporary = std::move(temporary);
    return true;
}

// linkat fails with EEXIST when anything is at the name. To replace a target
// atomically the file gets a hidden name first and is renamed over it.
bool KivPendingCopy::PlaceUnnamed(const std::string& iTarget, bool iReplace) const {
    const std::string self = SelfPath(_fd.Get());
    const std::string name = iReplace ? KivTemporaryNameBeside(iTarget) : iTarget;
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
    if (!iReplace || ::rename(name.c_str(), iTarget.c_str()) == 0) return true;
    ::unlink(name.c_str());
    return false;
}
