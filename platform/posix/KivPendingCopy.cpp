// Copies written beside their target and linked or renamed into place.
#include "KivPendingCopy.h"

#include "KivCopyContent.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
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

// linkat with AT_EMPTY_PATH takes CAP_DAC_READ_SEARCH.
bool MayLinkByDescriptor() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    return (data[CAP_TO_INDEX(CAP_DAC_READ_SEARCH)].effective & CAP_TO_MASK(CAP_DAC_READ_SEARCH)) != 0;
}

// The refusals of a link by descriptor from a process whose capability the
// system does not take (one of a user namespace).
bool LinkRefused(int iError) {
    return iError == ENOENT || iError == EPERM || iError == EACCES;
}

}  // namespace

// errno stays that of the failure that left the copy unplaced.
KivPendingCopy::~KivPendingCopy() {
    if (_temporary.empty()) return;
    const int error = errno;
    ::unlink(_temporary.c_str());
    errno = error;
}

bool KivPendingCopy::Write(int iIn, const struct stat& iStatus, const std::string& iTarget, KivKept iKept) {
    return Create(iTarget, KivCreationMode(iStatus, iKept)) && KivCopyContent(iIn, _fd.Get(), iStatus) &&
           (iKept != KivKept::Everything || KivKeepEverything(iIn, _fd.Get(), iStatus)) && RecordIdentity();
}

bool KivPendingCopy::Place(const std::string& iTarget, bool iReplace) {
    if (!_fd.IsOpen()) return false;
    if (_naming == Naming::Hidden) return PlaceHidden(iTarget, iReplace);
    // An unnamed file stays open until linked: a close error then fails the
    // copy although it is in place.
    if (PlaceUnnamed(iTarget, iReplace)) return _fd.Close();
    if (_naming == Naming::Descriptor && LinkRefused(errno) && NameAgain(iTarget))
        return PlaceHidden(iTarget, iReplace);
    return false;
}

bool KivPendingCopy::Create(const std::string& iTarget, mode_t iMode) {
    _fd.Reset(::open(DirectoryOf(iTarget).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, iMode));
    if (_fd.IsOpen()) {
        if (::access(SelfPath(_fd.Get()).c_str(), F_OK) == 0) {
            _naming = Naming::Proc;
            return true;
        }
        if (MayLinkByDescriptor()) {
            _naming = Naming::Descriptor;
            return true;
        }
    }
    return CreateHidden(iTarget, iMode);
}

bool KivPendingCopy::CreateHidden(const std::string& iTarget, mode_t iMode) {
    std::string temporary = KivTemporaryNameBeside(iTarget);
    _fd.Reset(::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, iMode));
    _naming = Naming::Hidden;
    if (!_fd.IsOpen()) return false;
    _temporary = std::move(temporary);
    return true;
}

bool KivPendingCopy::RecordIdentity() {
    struct stat status;
    if (::fstat(_fd.Get(), &status) != 0) return false;
    _identity.Take(status);
    return true;
}

bool KivPendingCopy::Link(const std::string& iName) const {
    if (_naming == Naming::Descriptor)
        return ::linkat(_fd.Get(), "", AT_FDCWD, iName.c_str(), AT_EMPTY_PATH) == 0;
    return ::linkat(AT_FDCWD, SelfPath(_fd.Get()).c_str(), AT_FDCWD, iName.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// linkat fails with EEXIST when anything is at the name. To replace a target
// atomically the file gets a hidden name first and is renamed over it.
bool KivPendingCopy::PlaceUnnamed(const std::string& iTarget, bool iReplace) const {
    const std::string name = iReplace ? KivTemporaryNameBeside(iTarget) : iTarget;
    if (!Link(name)) return false;
    if (!iReplace || KivPutInPlace(name.c_str(), iTarget.c_str(), true) == 0) return true;
    const int error = errno;
    ::unlink(name.c_str());
    errno = error;
    return false;
}

// Closed first: some file systems report write errors only at close.
bool KivPendingCopy::PlaceHidden(const std::string& iTarget, bool iReplace) {
    if (!_fd.Close() || KivPutInPlace(_temporary.c_str(), iTarget.c_str(), iReplace) != 0) return false;
    _temporary.clear();
    return true;
}

// The unnamed file could not be linked after all: it is written again under
// a hidden name, with all it holds.
bool KivPendingCopy::NameAgain(const std::string& iTarget) {
    struct stat status;
    KivPendingCopy named;
    if (::fstat(_fd.Get(), &status) != 0 || !named.CreateHidden(iTarget, 0600) ||
        !KivCopyContent(_fd.Get(), named._fd.Get(), status) ||
        !KivKeepEverything(_fd.Get(), named._fd.Get(), status) || !named.RecordIdentity())
        return false;
    _fd.Reset(named._fd.Release());
    _naming = Naming::Hidden;
    _temporary.swap(named._temporary);
    _identity = named._identity;
    return true;
}
