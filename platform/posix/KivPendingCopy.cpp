// Copies written beside their target and linked or renamed into place.
#include "KivPendingCopy.h"

#include "KivCopyContent.h"
#include "KivInterrupted.h"
#include "KivUndo.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>

namespace {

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

int OpenRetried(const char* iPath, int iFlags, mode_t iMode) {
    return KivRetryInterrupted([&] { return ::open(iPath, iFlags, iMode); });
}

}  // namespace

KivPendingCopy::~KivPendingCopy() {
    if (!_temporary.empty()) KivKeepingErrno([&] { ::unlink(_temporary.c_str()); });
}

bool KivPendingCopy::Write(int iIn, const struct stat& iStatus, const std::string& iTarget, KivKept iKept) {
    return Create(iTarget, KivCreationMode(iStatus, iKept)) && KivCopyContent(iIn, _fd.Get(), iStatus) &&
           (iKept != KivKept::Everything || KivKeepEverything(iIn, _fd.Get(), iStatus)) && RecordIdentity();
}

// An unnamed copy keeps a second descriptor of the file, to be linked by.
bool KivPendingCopy::Seal(bool iSync) {
    _sync = iSync;
    if (!_fd.IsOpen() || (iSync && KivSyncFile(_fd.Get()) != 0)) return false;
    if (_naming == Naming::Hidden) return _sealed = _fd.Close();
    KivScopedFd kept(::fcntl(_fd.Get(), F_DUPFD_CLOEXEC, 0));
    if (!kept.IsOpen() || !_fd.Close()) return false;
    _fd.Reset(kept.Release());
    return _sealed = true;
}

bool KivPendingCopy::Place(const std::string& iTarget, bool iReplace) {
    if (iReplace || _naming == Naming::Hidden) return Hide(iTarget) && PlaceHidden(iTarget, iReplace);
    if (!_sealed || !LinkedOrNamedAgain(iTarget, iTarget)) return false;
    if (_naming == Naming::Hidden) return PlaceHidden(iTarget, false);
    _fd.Close();
    return true;
}

bool KivPendingCopy::Hide(const std::string& iTarget) {
    if (!_sealed) return false;
    if (_naming == Naming::Hidden) return true;
    std::string name = KivTemporaryNameBeside(iTarget);
    if (!LinkedOrNamedAgain(name, iTarget)) return false;
    if (_naming == Naming::Hidden) return true;
    _temporary.swap(name);
    _naming = Naming::Hidden;
    _fd.Close();
    return true;
}

bool KivPendingCopy::Create(const std::string& iTarget, mode_t iMode) {
    _fd.Reset(OpenRetried(KivFolderOf(iTarget).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, iMode));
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
    _fd.Reset(OpenRetried(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, iMode));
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

// The unnamed copy linked to iName; where the system refuses a link by
// descriptor, the copy is written again under a hidden name beside iTarget
// instead (it is Hidden then, and iName not made).
bool KivPendingCopy::LinkedOrNamedAgain(const std::string& iName, const std::string& iTarget) {
    if (Link(iName)) return true;
    return _naming == Naming::Descriptor && LinkRefused(errno) && NameAgain(iTarget);
}

bool KivPendingCopy::PlaceHidden(const std::string& iTarget, bool iReplace) {
    if (KivPutInPlace(_temporary.c_str(), iTarget.c_str(), iReplace) != 0) return false;
    _temporary.clear();
    return true;
}

// The unnamed file could not be linked after all: it is written again under
// a hidden name, with all it holds, and sealed as it was.
bool KivPendingCopy::NameAgain(const std::string& iTarget) {
    struct stat status;
    KivPendingCopy named;
    if (::fstat(_fd.Get(), &status) != 0 || !named.CreateHidden(iTarget, 0600) ||
        !KivCopyContent(_fd.Get(), named._fd.Get(), status) ||
        !KivKeepEverything(_fd.Get(), named._fd.Get(), status) || !named.RecordIdentity() ||
        !named.Seal(_sync))
        return false;
    _fd.Reset(-1);
    _naming = Naming::Hidden;
    _temporary.swap(named._temporary);
    _identity = named._identity;
    return true;
}
