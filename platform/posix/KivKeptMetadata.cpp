// Owner, mode, extended attributes and times of moved files and links.
#include "KivKeptMetadata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr uid_t kUnchangedOwner = static_cast<uid_t>(-1);

// Errors that mean "the process or the file system does not allow it"
// (ENOTSUP is the same value as EOPNOTSUPP on Linux).
bool NotAllowed(int iError) {
    return iError == EPERM || iError == EACCES || iError == EOPNOTSUPP;
}

struct OwnerKept {
    bool ok;     // no other error than a refusal
    bool user;   // the owner is the source's
    bool group;  // the group is the source's
};

// fchownat on iDir and iPath (AT_EMPTY_PATH for a descriptor). A process
// that may not give the file away keeps it, and then sets the group alone
// where it may.
OwnerKept KeepOwnerAt(int iDir, const char* iPath, int iFlags, const struct stat& iStatus) {
    if (::fchownat(iDir, iPath, iStatus.st_uid, iStatus.st_gid, iFlags) == 0) return {true, true, true};
    if (errno != EPERM) return {false, false, false};
    if (::fchownat(iDir, iPath, kUnchangedOwner, iStatus.st_gid, iFlags) == 0) return {true, false, true};
    return {errno == EPERM, false, false};
}

mode_t KeptModeBits(const struct stat& iStatus, const OwnerKept& iOwner) {
    mode_t mode = iStatus.st_mode & 07777;
    if (!iOwner.user) mode &= ~static_cast<mode_t>(S_ISUID);
    if (!iOwner.group) mode &= ~static_cast<mode_t>(S_ISGID);
    return mode;
}

// Reads into ioBuffer with iRead (a list or a value), growing it while the
// system says it is too small; the attributes of Linux are at most 64 KiB,
// which bounds the growth. The length read, or -1.
template <typename Read>
ssize_t ReadGrowing(std::vector<char>& ioBuffer, Read iRead) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t wanted = iRead(nullptr, 0);
        if (wanted <= 0) return wanted;
        ioBuffer.resize(static_cast<std::size_t>(wanted));
        const ssize_t got = iRead(ioBuffer.data(), ioBuffer.size());
        if (got >= 0 || errno != ERANGE) return got;
    }
    errno = ERANGE;
    return -1;
}

// One attribute of iIn given to iOut; one that vanished meanwhile or may not
// be read or set is passed over.
bool KeepAttribute(int iIn, int iOut, const char* iName) {
    std::vector<char> value;
    const ssize_t length = ReadGrowing(
        value, [&](void* oValue, std::size_t iSize) { return ::fgetxattr(iIn, iName, oValue, iSize); });
    if (length < 0) return errno == ENODATA || NotAllowed(errno);
    if (::fsetxattr(iOut, iName, value.data(), static_cast<std::size_t>(length), 0) == 0) return true;
    return NotAllowed(errno);
}

// Every extended attribute that iIn lists: the ACL of the file
// ("system.posix_acl_access") with the rest. Set after the mode, which
// would otherwise rewrite the ACL's mask.
bool KeepExtendedAttributes(int iIn, int iOut) {
    std::vector<char> names;
    const ssize_t length = ReadGrowing(names, [&](void* oNames, std::size_t iSize) {
        return ::flistxattr(iIn, static_cast<char*>(oNames), iSize);
    });
    if (length < 0) return NotAllowed(errno);
    for (std::size_t at = 0; at < static_cast<std::size_t>(length);) {
        const char* name = names.data() + at;
        const std::size_t size = ::strnlen(name, static_cast<std::size_t>(length) - at);
        if (size > 0 && at + size < static_cast<std::size_t>(length) && !KeepAttribute(iIn, iOut, name))
            return false;
        at += size + 1;
    }
    return true;
}

std::array<struct timespec, 2> TimesOf(const struct stat& iStatus) {
    return {iStatus.st_atim, iStatus.st_mtim};
}

}  // namespace

mode_t KivCreationMode(const struct stat& iStatus, KivKept iKept) {
    return iKept == KivKept::Permissions ? (iStatus.st_mode & 0777) : 0600;
}

// Owner first (a change of owner clears set-ID bits and capabilities), then
// the mode, the attributes, and the times last (every change before them
// touches the file's times).
bool KivKeepEverything(int iIn, int iOut, const struct stat& iStatus) {
    const OwnerKept owner = KeepOwnerAt(iOut, "", AT_EMPTY_PATH, iStatus);
    return owner.ok && ::fchmod(iOut, KeptModeBits(iStatus, owner)) == 0 &&
           KeepExtendedAttributes(iIn, iOut) && ::futimens(iOut, TimesOf(iStatus).data()) == 0;
}

bool KivKeepLinkMetadata(const char* iPath, const struct stat& iStatus) {
    if (!KeepOwnerAt(AT_FDCWD, iPath, AT_SYMLINK_NOFOLLOW, iStatus).ok) return false;
    return ::utimensat(AT_FDCWD, iPath, TimesOf(iStatus).data(), AT_SYMLINK_NOFOLLOW) == 0 ||
           NotAllowed(errno);
}
