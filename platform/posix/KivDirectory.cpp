// Directory listing of KivDirectory.h.
#include "KivDirectory.h"

#include "KivFileSystem.h"

#include "KivScopedFd.h"
#include "internal/KivDirectoryReading.h"
#include "internal/KivEntryKindOfMode.h"
#include "internal/KivJoinPath.h"
#include "internal/KivNextEntry.h"
#include "internal/KivSystemError.h"
#include "internal/KivSystemPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

namespace {

DIR* AsDir(void* iHandle) {
    return static_cast<DIR*>(iHandle);
}

KivEntryKind KindOf(unsigned char iType) {
    switch (iType) {
        case DT_DIR:
            return KivEntryDirectory;
        case DT_REG:
            return KivEntryRegular;
        case DT_LNK:
        case DT_UNKNOWN:
            return KivEntryUnknown;
        default:
            return KivEntryOther;
    }
}

int OpenDirectoryAt(int iAt, const char* iPath) {
    int fd;
    do fd = ::openat(iAt, iPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int OpenDirectoryFd(const KivUnicodeString& iPath) {
    const char* path = KivSystemPath(iPath);
    if (path == nullptr) return -1;
    return OpenDirectoryAt(AT_FDCWD, path);
}

// Where the piece of iPath that starts at iStart ends: the whole rest when it
// fits the system's limit, else just after its last separator within the
// limit; iStart when no separator is there (one name longer than the limit).
std::size_t PieceEnd(const char* iPath, std::size_t iStart, std::size_t iLength) {
    constexpr std::size_t kLimit = PATH_MAX - 1;
    if (iLength - iStart <= kLimit) return iLength;
    const void* slash = ::memrchr(iPath + iStart, '/', kLimit);
    if (slash == nullptr) return iStart;
    return static_cast<std::size_t>(static_cast<const char*>(slash) - iPath) + 1;
}

// Opens a directory whose path may exceed the system's limit: piece by
// piece, each relative to the directory the previous piece opened.
int OpenDirectoryPath(const char* iPath, std::size_t iLength) {
    if (iLength < PATH_MAX) return OpenDirectoryAt(AT_FDCWD, iPath);
    std::string piece;
    int at = AT_FDCWD;
    for (std::size_t start = 0; start < iLength;) {
        const std::size_t end = PieceEnd(iPath, start, iLength);
        int fd = -1;
        if (end > start) {
            piece.assign(iPath + start, end - start);
            fd = OpenDirectoryAt(at, piece.c_str());
        }
        if (at != AT_FDCWD) ::close(at);
        if (fd < 0) return -1;
        at = fd;
        start = end;
    }
    return at;
}

// A path the system can be given: not null and holding no NUL byte, which
// would cut it short.
bool IsSystemPath(const char* iPath, std::size_t iLength) {
    return iPath != nullptr && std::memchr(iPath, '\0', iLength) == nullptr;
}

KivEntryIdentity IdentityOf(const struct stat& iStatus) {
    return KivEntryIdentity{static_cast<unsigned long long>(iStatus.st_dev),
                            static_cast<unsigned long long>(iStatus.st_ino)};
}

KivEntryStatus EntryStatusOf(const struct stat& iStatus) {
    KivEntryStatus status;
    status.size = static_cast<unsigned long long>(iStatus.st_size);
    status.seconds = static_cast<long long>(iStatus.st_mtim.tv_sec);
    status.nanoseconds = static_cast<long>(iStatus.st_mtim.tv_nsec);
    return status;
}

}  // namespace

// Fills a KivDirectoryEntries from an open directory.
class KivDirectoryEntriesReader {
public:
    KivDirectoryEntriesReader(KivDirectoryEntries& ioEntries, KivLinks iLinks,
                              std::vector<KivEntryFailure>* oFailures = nullptr)
        : _entries(ioEntries), _links(iLinks), _failures(oFailures) {}

    bool Read(int iFd) {
        Clear();
        if (!ReadNames(iFd)) return false;
        ResolveUnknownKinds(iFd);
        return true;
    }

    void Clear() {
        _entries._names.clear();
        _entries._entries.clear();
        if (_failures != nullptr) _failures->clear();
    }

private:
    bool ReadNames(int iFd);

    // "." and ".." are left out; a name too long for KivReadDirectory is
    // left out here too, so that both readers list the same names. False
    // when the names no longer fit the offsets.
    bool Add(const char* iName, unsigned char iType, unsigned long long iInode) {
        if (iName[0] == '.' && (iName[1] == '\0' || (iName[1] == '.' && iName[2] == '\0'))) return true;
        const std::size_t length = std::strlen(iName);
        if (length >= KivMaxEntryName) return true;
        if (_entries._names.size() + length + 1 > UINT32_MAX) {
            errno = EOVERFLOW;
            return false;
        }
        const bool link = iType == DT_LNK;
        const KivEntryKind kind = link && _links == KivLinks::NotFollowed ? KivEntryOther : KindOf(iType);
        _entries._entries.push_back({static_cast<std::uint32_t>(_entries._names.size()),
                                     static_cast<std::uint32_t>(length), kind, false, link, iInode,
                                     KivEntryIdentity{}});
        _entries._names.append(iName, length + 1);
        return true;
    }

    // Followed, links count as what they lead to: one status query each,
    // relative to the open directory. When links are to be told, an entry
    // whose kind the directory does not tell is examined as it is first.
    void ResolveUnknownKinds(int iFd) {
        for (std::size_t i = 0; i < _entries._entries.size(); ++i) {
            KivDirectoryEntries::Entry& entry = _entries._entries[i];
            if (entry.kind != KivEntryUnknown) continue;
            const char* name = _entries._names.data() + entry.offset;
            struct stat status;
            if (!entry.link && _links != KivLinks::Followed) {
                if (!Examine(iFd, name, AT_SYMLINK_NOFOLLOW, entry, &status) || !S_ISLNK(status.st_mode))
                    continue;
                entry.link = true;
                if (_links == KivLinks::NotFollowed) {
                    entry.kind = KivEntryOther;
                    entry.followed = false;
                    continue;
                }
            }
            if (!Examine(iFd, name, 0, entry, &status)) Record(i);
        }
    }

    // A target that could not be examined, unless it is missing.
    void Record(std::size_t iIndex) {
        if (_failures != nullptr && !KivIsMissingError(errno)) _failures->push_back({iIndex, errno});
    }

    // Takes the entry's kind and target from a status query; Other when
    // the query fails.
    static bool Examine(int iFd, const char* iName, int iFlags, KivDirectoryEntries::Entry& ioEntry,
                        struct stat* oStatus) {
        ioEntry.followed = ::fstatat(iFd, iName, oStatus, iFlags) == 0;
        ioEntry.kind = ioEntry.followed ? KivEntryKindOfMode(oStatus->st_mode) : KivEntryOther;
        if (ioEntry.followed) ioEntry.target = IdentityOf(*oStatus);
        return ioEntry.followed;
    }

    KivDirectoryEntries& _entries;
    const KivLinks _links;
    std::vector<KivEntryFailure>* _failures;
};

#if defined(__linux__)
// One buffer of names per system call.
bool KivDirectoryEntriesReader::ReadNames(int iFd) {
    alignas(dirent64) std::array<char, 32 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::getdents64(iFd, buffer.data(), buffer.size());
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t offset = 0; offset < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + offset);
            offset += entry->d_reclen;
            if (!Add(entry->d_name, entry->d_type, entry->d_ino)) return false;
        }
    }
}
#else
// Where getdents64 is missing: readdir on a second descriptor of the same
// directory, so that the first stays for the status queries.
bool KivDirectoryEntriesReader::ReadNames(int iFd) {
    const int copy = ::dup(iFd);
    DIR* directory = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (directory == nullptr) {
        if (copy >= 0) ::close(copy);
        return false;
    }
    bool done = true;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr) {
            done = errno == 0;
            break;
        }
        if (!Add(entry->d_name, entry->d_type, entry->d_ino)) {
            done = false;
            break;
        }
    }
    const int error = errno;
    ::closedir(directory);
    errno = error;
    return done;
}
#endif

KivEntryKind KivEntryKindOfPath(const KivUnicodeString& iPath) {
    struct stat status;
    if (KivFileStat(&iPath, &status, 0) < 0) return KivEntryUnknown;
    return KivEntryKindOfMode(status.st_mode);
}

KivLibStatus KivReadWholeDirectory(const char* iPath, std::size_t iLength, KivLinks iLinks,
                                   KivDirectoryEntries* oEntries) {
    if (oEntries == nullptr || !IsSystemPath(iPath, iLength)) {
        errno = EINVAL;
        return -1;
    }
    KivDirectoryEntriesReader reader(*oEntries, iLinks);
    KivScopedFd directory(OpenDirectoryPath(iPath, iLength));
    if (directory.Get() >= 0 && reader.Read(directory.Get())) return 0;
    const int error = errno;
    directory.Close();
    reader.Clear();
    errno = error;
    return -1;
}

void _KivDirectory::Close() {
    if (_handle != nullptr) ::closedir(AsDir(_handle));
    _handle = nullptr;
    _device = 0;
    _inode = 0;
}

int KivListDirectory(const KivUnicodeString& iPath, KivListValKivUnicodeString*) {
    int fd = OpenDirectoryFd(iPath);
    if (fd < 0) return -1;
    ::close(fd);
    return 0;
}

KivLibStatus KivOpenDirectory(const KivUnicodeString& iPath, _KivDirectory* oDirectory) {
    if (oDirectory == nullptr) return -1;
    oDirectory->Close();
    int fd = OpenDirectoryFd(iPath);
    struct stat status;
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    DIR* handle = ::fdopendir(fd);
    if (handle == nullptr) {
        ::close(fd);
        return -1;
    }
    oDirectory->_handle = handle;
    oDirectory->_device = static_cast<unsigned long long>(status.st_dev);
    oDirectory->_inode = static_cast<unsigned long long>(status.st_ino);
    return 0;
}

// Names that do not fit KivMaxEntryName are skipped: a cut name would
// name another file. (Linux names are at most 255 bytes.)
KivNextEntry KivReadNextEntry(void* iHandle, char* oEntry, KivEntryKind* oKind) {
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(AsDir(iHandle));
        if (entry == nullptr) return errno == 0 ? KivNextEntry::End : KivNextEntry::Failed;
        std::size_t length = std::strlen(entry->d_name);
        if (length >= KivMaxEntryName) continue;
        std::memcpy(oEntry, entry->d_name, length + 1);
        if (oKind != nullptr) *oKind = KindOf(entry->d_type);
        return KivNextEntry::Name;
    }
}

KivLibStatus KivIdentifyDirectory(const char* iPath, std::size_t iLength, KivEntryIdentity* oIdentity) {
    if (oIdentity == nullptr || iPath == nullptr) return -1;
    const KivScopedFd directory(OpenDirectoryPath(iPath, iLength));
    struct stat status;
    if (directory.Get() < 0 || ::fstat(directory.Get(), &status) != 0) return -1;
    *oIdentity = IdentityOf(status);
    return 0;
}

bool KivJoinsWithoutSeparator(const char* iPath, std::size_t iLength) {
    return iLength > 0 && iPath[iLength - 1] == '/';
}

double KivThreadCpuSeconds() {
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

bool KivNamesIgnoreAsciiCase() {
    return false;
}

// The open folder's descriptor.
struct KivHeldFolderState {
    KivScopedFd fd;
};

namespace {

// -1 for a closed folder: the calls given it then fail with EBADF.
int FdOf(const std::unique_ptr<KivHeldFolderState>& iState) {
    return iState ? iState->fd.Get() : -1;
}

// The identity of the open folder iFd; false (iFd closed) when it cannot
// be told or is not iExpected.
#if defined(__linux__)
// Device and inode are the open file's own, known without asking the file
// system again: a network or pass-through file system would make a round
// trip of a plain status query.
bool IdentityOfOpen(int iFd, KivEntryIdentity* oIdentity) {
    struct statx status;
    if (::statx(iFd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_INO, &status) != 0) return false;
    oIdentity->device = static_cast<unsigned long long>(makedev(status.stx_dev_major, status.stx_dev_minor));
    oIdentity->inode = static_cast<unsigned long long>(status.stx_ino);
    return true;
}
#else
bool IdentityOfOpen(int iFd, KivEntryIdentity* oIdentity) {
    struct stat status;
    if (::fstat(iFd, &status) != 0) return false;
    *oIdentity = IdentityOf(status);
    return true;
}
#endif

bool Identify(int iFd, const KivEntryIdentity* iExpected, KivEntryIdentity* oIdentity) {
    if (iFd < 0) return false;
    KivEntryIdentity identity;
    const bool known = IdentityOfOpen(iFd, &identity);
    const bool right = known && (iExpected == nullptr || *iExpected == identity);
    if (right) {
        *oIdentity = identity;
        return true;
    }
    const int error = known ? ENOENT : errno;
    ::close(iFd);
    errno = error;
    return false;
}

}  // namespace

KivHeldFolder::KivHeldFolder() = default;
KivHeldFolder::KivHeldFolder(KivHeldFolder&&) noexcept = default;
KivHeldFolder& KivHeldFolder::operator=(KivHeldFolder&&) noexcept = default;
KivHeldFolder::~KivHeldFolder() = default;

namespace {

// The state holding iFd, which it closes when there is no room for one.
KivHeldFolderState* Holding(int iFd) {
    auto* state = new (std::nothrow) KivHeldFolderState;
    if (state == nullptr) {
        ::close(iFd);
        errno = ENOMEM;
        return nullptr;
    }
    state->fd.Reset(iFd);
    return state;
}

}  // namespace

bool KivHeldFolder::OpenPath(const char* iPath, std::size_t iLength, const KivEntryIdentity* iExpected) {
    Close();
    if (!IsSystemPath(iPath, iLength)) {
        errno = EINVAL;
        return false;
    }
    const int fd = OpenDirectoryPath(iPath, iLength);
    if (!Identify(fd, iExpected, &_identity)) return false;
    _state.reset(Holding(fd));
    return IsOpen();
}

bool KivHeldFolder::OpenEntry(const KivHeldFolder& iParent, const char* iName, KivLinks iLinks,
                              const KivEntryIdentity& iListed, bool iExact) {
    Close();
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (iLinks == KivLinks::NotFollowed ? O_NOFOLLOW : 0);
    int fd;
    do fd = ::openat(FdOf(iParent._state), iName, flags);
    while (fd < 0 && errno == EINTR);
    if (!Identify(fd, nullptr, &_identity)) return false;
    if (!IsListed(_identity, iParent._identity, iListed, iExact)) {
        ::close(fd);
        errno = ENOENT;
        return false;
    }
    _state.reset(Holding(fd));
    return IsOpen();
}

bool KivHeldFolder::OpenParentOf(const KivHeldFolder& iChild, const KivEntryIdentity& iExpected) {
    Close();
    const int fd = OpenDirectoryAt(FdOf(iChild._state), "..");
    if (!Identify(fd, &iExpected, &_identity)) return false;
    _state.reset(Holding(fd));
    return IsOpen();
}

// The listing is read once, through the folder's own descriptor.
bool KivHeldFolder::Read(KivLinks iLinks, KivDirectoryEntries* oEntries,
                         std::vector<KivEntryFailure>* oFailures) const {
    KivDirectoryEntriesReader reader(*oEntries, iLinks, oFailures);
    if (reader.Read(FdOf(_state))) return true;
    const int error = errno;
    reader.Clear();
    errno = error;
    return false;
}

// Listings here tell names, kinds and inodes only.
bool KivListedStatus(const KivDirectoryEntries&, std::size_t, KivEntryStatus*) {
    return false;
}

bool KivHeldFolder::StatusOf(const char* iName, std::size_t iLength, KivLinks iLinks,
                             KivEntryStatus* oStatus) const {
    if (!IsSystemPath(iName, iLength)) {
        errno = EINVAL;
        return false;
    }
    struct stat status;
    if (::fstatat(FdOf(_state), iName, &status, iLinks == KivLinks::NotFollowed ? AT_SYMLINK_NOFOLLOW : 0) !=
        0)
        return false;
    *oStatus = EntryStatusOf(status);
    return true;
}

void KivHeldFolder::Close() {
    _state.reset();
}
