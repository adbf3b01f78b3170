// Directory listing of KivDirectory.h on FindFirstFileExW. Entry kinds come
// from the listing's attributes; only links (symbolic links, junctions) are
// opened, to tell what they lead to. Identities are volume serial number and
// file index.
#include "KivDirectory.h"

#include "KivFileInfo.h"
#include "KivFullPath.h"
#include "KivScopedHandle.h"
#include "KivWideText.h"
#include "internal/KivDirectoryReading.h"
#include "internal/KivNextEntry.h"
#include "internal/KivSystemPath.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

// A name of the listing (MAX_PATH units at most, 3 bytes each in WTF-8)
// always fits, so no name is ever left out for its length.
static_assert(MAX_PATH * 3 < KivMaxEntryName, "every listed name fits KivMaxEntryName");

namespace {

// Every sharing mode: opening to examine never stands in another program's way.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The 8-bit path of iName in the directory iPath ("C:" stays drive-relative).
std::string Joined(const char* iPath, std::size_t iLength, const char* iName, std::size_t iNameLength) {
    std::string path(iPath, iLength);
    if (!KivJoinsWithoutSeparator(path.data(), path.size())) path.push_back('\\');
    return path.append(iName, iNameLength);
}

// The system's error of the last failed call, as errno tells it on POSIX.
void SetErrnoFromLastError() {
    switch (GetLastError()) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            errno = EACCES;
            break;
        case ERROR_DIRECTORY:
            errno = ENOTDIR;
            break;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            errno = ENOMEM;
            break;
        default:
            errno = ENOENT;
    }
}

// Opens what iPath names, links followed, to examine it only.
bool OpenToExamine(const std::wstring& iPath, KivScopedHandle* oHandle) {
    // Backup semantics let a directory be opened as well.
    oHandle->Reset(CreateFileW(iPath.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return oHandle->IsOpen();
}

// The information of an open file; false for a device or a pipe.
bool FileOnDisk(const KivScopedHandle& iHandle, BY_HANDLE_FILE_INFORMATION* oInfo) {
    return GetFileType(iHandle.Get()) == FILE_TYPE_DISK && GetFileInformationByHandle(iHandle.Get(), oInfo);
}

KivEntryIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& iInfo) {
    return KivEntryIdentity{
        iInfo.dwVolumeSerialNumber,
        (static_cast<unsigned long long>(iInfo.nFileIndexHigh) << 32) | iInfo.nFileIndexLow};
}

KivEntryKind KindOfAttributes(DWORD iAttributes) {
    return (iAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? KivEntryDirectory : KivEntryRegular;
}

// A reparse point that names another file (symbolic link, junction, mount
// point) is a link; others (compressed, deduplicated, cloud files) are the
// file itself. Wine lists its Unix links with no tag.
bool IsLink(const WIN32_FIND_DATAW& iData) {
    if ((iData.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
    return iData.dwReserved0 == 0 || IsReparseTagNameSurrogate(iData.dwReserved0);
}

// The kind the listing tells: Unknown for a link.
KivEntryKind ListedKind(const WIN32_FIND_DATAW& iData) {
    return IsLink(iData) ? KivEntryUnknown : KindOfAttributes(iData.dwFileAttributes);
}

bool IsDotOrDotDot(const wchar_t* iName) {
    return iName[0] == L'.' && (iName[1] == L'\0' || (iName[1] == L'.' && iName[2] == L'\0'));
}

// Room for the records of one read of an open folder.
constexpr std::size_t kRecordBuffer = 64 * 1024;

// A record of an open folder's listing as a search gives it: its name (at
// most 255 units on every file system), attributes, reparse tag, size and
// write time.
WIN32_FIND_DATAW FindDataOf(const FILE_ID_BOTH_DIR_INFO& iRecord) {
    WIN32_FIND_DATAW data{};
    data.dwFileAttributes = iRecord.FileAttributes;
    const auto size = static_cast<unsigned long long>(iRecord.EndOfFile.QuadPart);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
    const auto written = static_cast<unsigned long long>(iRecord.LastWriteTime.QuadPart);
    data.ftLastWriteTime.dwHighDateTime = static_cast<DWORD>(written >> 32);
    data.ftLastWriteTime.dwLowDateTime = static_cast<DWORD>(written);
    if ((iRecord.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) data.dwReserved0 = iRecord.EaSize;
    const std::size_t units = std::min<std::size_t>(iRecord.FileNameLength / sizeof(WCHAR), MAX_PATH - 1);
    std::copy(iRecord.FileName, iRecord.FileName + units, data.cFileName);
    return data;
}

std::string NameOf(const WIN32_FIND_DATAW& iData) {
    return KivUtf8FromWide(iData.cFileName, std::wcslen(iData.cFileName));
}

// The wide path of iPath, the last error set when there is none.
bool Win32PathOf(const char* iPath, std::size_t iLength, std::wstring* oWide) {
    if (KivWin32Path(iPath, iLength, oWide)) return true;
    SetLastError(ERROR_INVALID_NAME);
    return false;
}

// Starts the listing of the directory iPath: true when it is a directory
// that can be read, else the last error tells why. oFind stays closed for a
// directory without entries (a volume's root has no "." or "..").
bool StartListing(const char* iPath, std::size_t iLength, KivScopedFind* oFind, WIN32_FIND_DATAW* oFirst) {
    if (iPath == nullptr || iLength == 0) {
        SetLastError(iPath == nullptr ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND);
        return false;
    }
    const std::string all = Joined(iPath, iLength, "*", 1);
    std::wstring pattern;
    if (!Win32PathOf(all.c_str(), all.size(), &pattern)) return false;
    oFind->Reset(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, oFirst, FindExSearchNameMatch, nullptr,
                                  FIND_FIRST_EX_LARGE_FETCH));
    if (oFind->IsOpen() || GetLastError() != ERROR_FILE_NOT_FOUND) return oFind->IsOpen();
    std::wstring directory;
    if (!Win32PathOf(iPath, iLength, &directory)) return false;
    const DWORD attributes = GetFileAttributesW(directory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    SetLastError(ERROR_DIRECTORY);
    return false;
}

// The identity of the directory iPath, links followed; false (errno set)
// when it is no directory that can be examined.
bool IdentifyDirectory(const char* iPath, std::size_t iLength, KivEntryIdentity* oIdentity) {
    std::wstring path;
    KivScopedHandle handle;
    BY_HANDLE_FILE_INFORMATION info;
    if (!KivWin32Path(iPath, iLength, &path)) {
        errno = EINVAL;
        return false;
    }
    if (!OpenToExamine(path, &handle)) {
        SetErrnoFromLastError();
        return false;
    }
    if (!FileOnDisk(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        errno = ENOTDIR;
        return false;
    }
    *oIdentity = IdentityOf(info);
    return true;
}

// An open listing: the search, and the entry it gave that is still to be
// delivered.
struct Listing {
    KivScopedFind find;
    WIN32_FIND_DATAW entry;
    bool pending = false;  // entry holds a name to deliver
    bool failed = false;   // the search ended on an error
    // Moves to the next entry.
    void Advance() {
        pending = FindNextFileW(find.Get(), &entry) != FALSE;
        failed = !pending && GetLastError() != ERROR_NO_MORE_FILES;
    }
};

// A file time as one count of 100 ns units since 1601.
unsigned long long UnitsOf(const FILETIME& iTime) {
    return (static_cast<unsigned long long>(iTime.dwHighDateTime) << 32) | iTime.dwLowDateTime;
}

// A size and a file time (100 ns units since 1601) as a status, its time in
// seconds and nanoseconds since 1970.
KivEntryStatus EntryStatusOf(unsigned long long iSize, unsigned long long iWritten) {
    constexpr long long kUnitsPerSecond = 10000000;
    constexpr long long kSecondsFrom1601To1970 = 11644473600LL;
    const auto units = static_cast<long long>(iWritten);
    KivEntryStatus status;
    status.size = iSize;
    status.seconds = units / kUnitsPerSecond - kSecondsFrom1601To1970;
    status.nanoseconds = static_cast<long>(units % kUnitsPerSecond * 100);
    return status;
}

// What a listing told of an entry's size and write time, kept in the names'
// storage just past the entry's terminator: the entries' layout, which
// hosts compile against, stays as it is, and no entry grows where listings
// tell no sizes. A write time of kUntold: none told (a link followed whose
// target was not examined).
struct ListedStatus {
    unsigned long long size;
    unsigned long long written;
};
constexpr unsigned long long kUntold = ~0ULL;  // later than any file time

ListedStatus ListedOf(const WIN32_FIND_DATAW& iData) {
    return {(static_cast<unsigned long long>(iData.nFileSizeHigh) << 32) | iData.nFileSizeLow,
            UnitsOf(iData.ftLastWriteTime)};
}

ListedStatus ListedOf(const BY_HANDLE_FILE_INFORMATION& iInfo) {
    return {KivSizeOf(iInfo), UnitsOf(iInfo.ftLastWriteTime)};
}

Listing* AsListing(void* iHandle) {
    return static_cast<Listing*>(iHandle);
}

}  // namespace

// Fills a KivDirectoryEntries from a listing.
class KivDirectoryEntriesReader {
public:
    KivDirectoryEntriesReader(KivDirectoryEntries& ioEntries, KivLinks iLinks,
                              std::vector<KivEntryFailure>* oFailures = nullptr)
        : _entries(ioEntries), _links(iLinks), _failures(oFailures) {}

    // False with the last error telling why.
    bool Read(const char* iPath, std::size_t iLength) {
        Clear();
        if (!ReadListing(iPath, iLength)) return false;
        FollowLinks(iPath, iLength);
        return true;
    }

    // Reads the folder open as iFolder, whose path is iPath: the listing is
    // the open folder's own, whatever is renamed meanwhile.
    bool ReadOpen(HANDLE iFolder, const char* iPath, std::size_t iLength) {
        Clear();
        if (!ReadRecords(iFolder)) return false;
        FollowLinks(iPath, iLength);
        return true;
    }

    void Clear() {
        _entries._names.clear();
        _entries._entries.clear();
        if (_failures != nullptr) _failures->clear();
    }

private:
    // One buffer of records per call, from the first record on.
    bool ReadRecords(HANDLE iFolder) {
        std::vector<char> buffer(kRecordBuffer);
        FILE_INFO_BY_HANDLE_CLASS next = FileIdBothDirectoryRestartInfo;
        while (
            GetFileInformationByHandleEx(iFolder, next, buffer.data(), static_cast<DWORD>(buffer.size()))) {
            next = FileIdBothDirectoryInfo;
            for (std::size_t offset = 0;;) {
                const auto* record = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + offset);
                if (!Add(FindDataOf(*record), static_cast<unsigned long long>(record->FileId.QuadPart)))
                    return false;
                if (record->NextEntryOffset == 0) break;
                offset += record->NextEntryOffset;
            }
        }
        return GetLastError() == ERROR_NO_MORE_FILES;
    }

    // The error of a failed listing outlives its closing.
    bool ReadListing(const char* iPath, std::size_t iLength) {
        DWORD error = ERROR_SUCCESS;
        {
            KivScopedFind find;
            WIN32_FIND_DATAW entry;
            if (StartListing(iPath, iLength, &find, &entry) && (!find.IsOpen() || ReadNames(find, entry)))
                return true;
            error = GetLastError();
        }
        SetLastError(error);
        return false;
    }

    bool ReadNames(const KivScopedFind& iFind, WIN32_FIND_DATAW& ioEntry) {
        do {
            if (!Add(ioEntry, 0)) return false;
        } while (FindNextFileW(iFind.Get(), &ioEntry));
        return GetLastError() == ERROR_NO_MORE_FILES;
    }

    // "." and ".." are left out. False when the names no longer fit the
    // offsets. iInode is the file index the listing tells, 0 for none. Each
    // name is followed by the size and time the listing told.
    bool Add(const WIN32_FIND_DATAW& iEntry, unsigned long long iInode) {
        if (IsDotOrDotDot(iEntry.cFileName)) return true;
        const std::string name = NameOf(iEntry);
        if (_entries._names.size() + name.size() + 1 + sizeof(ListedStatus) > UINT32_MAX) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return false;
        }
        const bool link = IsLink(iEntry);
        const KivEntryKind kind =
            link && _links == KivLinks::NotFollowed ? KivEntryOther : ListedKind(iEntry);
        _entries._entries.push_back({static_cast<std::uint32_t>(_entries._names.size()),
                                     static_cast<std::uint32_t>(name.size()), kind, false, link, iInode,
                                     KivEntryIdentity{}});
        _entries._names.append(name.c_str(), name.size() + 1);
        // A link followed has its target's status, once examined.
        const bool followed = link && _links != KivLinks::NotFollowed;
        AppendListed(followed ? ListedStatus{0, kUntold} : ListedOf(iEntry));
        return true;
    }

    void AppendListed(const ListedStatus& iListed) {
        char bytes[sizeof iListed];
        std::memcpy(bytes, &iListed, sizeof bytes);
        _entries._names.append(bytes, sizeof bytes);
    }

    void KeepListed(const KivDirectoryEntries::Entry& iEntry, const ListedStatus& iListed) {
        std::memcpy(&_entries._names[iEntry.offset + iEntry.length + 1], &iListed, sizeof iListed);
    }

    // Links count as what they lead to: one open each, which tells their
    // targets' size and time; a dangling one, or one leading to a device,
    // is Other.
    // A target that cannot be opened for another reason than its absence
    // is recorded.
    void FollowLinks(const char* iPath, std::size_t iLength) {
        for (std::size_t i = 0; i < _entries._entries.size(); ++i) {
            KivDirectoryEntries::Entry& entry = _entries._entries[i];
            if (entry.kind != KivEntryUnknown) continue;
            entry.kind = KivEntryOther;
            const std::string path =
                Joined(iPath, iLength, _entries._names.data() + entry.offset, entry.length);
            std::wstring wide;
            KivScopedHandle handle;
            BY_HANDLE_FILE_INFORMATION info;
            if (!KivWin32Path(path.c_str(), path.size(), &wide)) continue;
            if (!OpenToExamine(wide, &handle)) {
                Record(i, GetLastError());
                continue;
            }
            if (!FileOnDisk(handle, &info)) continue;
            entry.kind = KindOfAttributes(info.dwFileAttributes);
            entry.followed = true;
            entry.target = IdentityOf(info);
            KeepListed(entry, ListedOf(info));
        }
    }

    void Record(std::size_t iIndex, DWORD iError) {
        if (_failures != nullptr && iError != ERROR_FILE_NOT_FOUND && iError != ERROR_PATH_NOT_FOUND)
            _failures->push_back({iIndex, static_cast<int>(iError)});
    }

    KivDirectoryEntries& _entries;
    const KivLinks _links;
    std::vector<KivEntryFailure>* _failures;
};

// A directory's attributes tell its kind; anything else is opened, so that
// a link counts as what it leads to and a device (NUL, CON) as Other.
KivEntryKind KivEntryKindOfPath(const KivUnicodeString& iPath) {
    std::wstring path;
    if (!KivWin32Path(iPath, &path)) return KivEntryUnknown;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return KivEntryUnknown;
    const bool isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!isLink && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return KivEntryDirectory;
    KivScopedHandle handle;
    if (!OpenToExamine(path, &handle)) return isLink ? KivEntryUnknown : KindOfAttributes(attributes);
    BY_HANDLE_FILE_INFORMATION info;
    return FileOnDisk(handle, &info) ? KindOfAttributes(info.dwFileAttributes) : KivEntryOther;
}

KivLibStatus KivReadWholeDirectory(const char* iPath, std::size_t iLength, KivLinks iLinks,
                                   KivDirectoryEntries* oEntries) {
    if (oEntries == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    KivDirectoryEntriesReader reader(*oEntries, iLinks);
    if (reader.Read(iPath, iLength)) return 0;
    reader.Clear();
    return -1;
}

bool KivListedStatus(const KivDirectoryEntries& iEntries, std::size_t iIndex, KivEntryStatus* oStatus) {
    ListedStatus listed;
    std::memcpy(&listed, iEntries.Name(iIndex) + iEntries.NameLength(iIndex) + 1, sizeof listed);
    if (listed.written == kUntold) return false;
    *oStatus = EntryStatusOf(listed.size, listed.written);
    return true;
}

void _KivDirectory::Close() {
    delete AsListing(_handle);
    _handle = nullptr;
    _device = 0;
    _inode = 0;
}

int KivListDirectory(const KivUnicodeString& iPath, KivListValKivUnicodeString*) {
    KivScopedFind find;
    WIN32_FIND_DATAW first;
    return StartListing(KivSystemPath(iPath), iPath.GetLengthInBytes(), &find, &first) ? 0 : -1;
}

// On failure errno tells the system's reason, as on POSIX.
KivLibStatus KivOpenDirectory(const KivUnicodeString& iPath, _KivDirectory* oDirectory) {
    if (oDirectory == nullptr) return -1;
    oDirectory->Close();
    const char* path = KivSystemPath(iPath);
    const std::size_t length = iPath.GetLengthInBytes();
    KivEntryIdentity identity;
    if (path == nullptr || !IdentifyDirectory(path, length, &identity)) return -1;
    auto* listing = new (std::nothrow) Listing;
    if (listing == nullptr) {
        errno = ENOMEM;
        return -1;
    }
    if (!StartListing(path, length, &listing->find, &listing->entry)) {
        SetErrnoFromLastError();
        delete listing;
        return -1;
    }
    listing->pending = listing->find.IsOpen();
    oDirectory->_handle = listing;
    oDirectory->_device = identity.device;
    oDirectory->_inode = identity.inode;
    return 0;
}

KivNextEntry KivReadNextEntry(void* iHandle, char* oEntry, KivEntryKind* oKind) {
    Listing& listing = *AsListing(iHandle);
    if (!listing.pending) return listing.failed ? KivNextEntry::Failed : KivNextEntry::End;
    const std::string name = NameOf(listing.entry);
    std::memcpy(oEntry, name.c_str(), name.size() + 1);
    if (oKind != nullptr) *oKind = ListedKind(listing.entry);
    listing.Advance();
    return KivNextEntry::Name;
}

KivLibStatus KivIdentifyDirectory(const char* iPath, std::size_t iLength, KivEntryIdentity* oIdentity) {
    if (oIdentity == nullptr || iPath == nullptr) return -1;
    return IdentifyDirectory(iPath, iLength, oIdentity) ? 0 : -1;
}

// Kernel and user time together, counted by the system's clock ticks.
double KivThreadCpuSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
    const auto units = [](const FILETIME& iTime) {
        return static_cast<double>((static_cast<unsigned long long>(iTime.dwHighDateTime) << 32) |
                                   iTime.dwLowDateTime);
    };
    return (units(kernel) + units(user)) * 1e-7;
}

// "C:" names the drive's working folder; "\\?\C:" needs its separator.
bool KivJoinsWithoutSeparator(const char* iPath, std::size_t iLength) {
    if (iLength == 0) return false;
    const char last = iPath[iLength - 1];
    return last == '\\' || last == '/' || (last == ':' && iLength == 2);
}

bool KivNamesIgnoreAsciiCase() {
    return true;
}

// A held folder: its open handle, whose attributes are checked before the
// folder is listed through it, and its path, which the links it lists and
// its subfolders are opened by.
struct KivHeldFolderState {
    KivScopedHandle handle;
    std::string path;
};

KivHeldFolder::KivHeldFolder() = default;
KivHeldFolder::KivHeldFolder(KivHeldFolder&&) noexcept = default;
KivHeldFolder& KivHeldFolder::operator=(KivHeldFolder&&) noexcept = default;
KivHeldFolder::~KivHeldFolder() = default;

namespace {

// The tag of a reparse point, 0 when the system tells none (Wine's links).
DWORD ReparseTagOf(HANDLE iHandle) {
    FILE_ATTRIBUTE_TAG_INFO tag;
    return GetFileInformationByHandleEx(iHandle, FileAttributeTagInfo, &tag, sizeof tag) ? tag.ReparseTag : 0;
}

// Opens the folder iPath: a name-surrogate reparse point there (a link, a
// junction) is refused unless iLinks follows links, and so is anything but
// a folder, by the attributes of the handle opened. The last error tells why.
bool OpenHeld(const std::string& iPath, KivLinks iLinks, KivHeldFolderState* oHeld,
              KivEntryIdentity* oIdentity) {
    std::wstring wide;
    if (!Win32PathOf(iPath.c_str(), iPath.size(), &wide)) return false;
    const bool followed = iLinks != KivLinks::NotFollowed;
    oHeld->handle.Reset(CreateFileW(
        wide.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | (followed ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!oHeld->handle.IsOpen()) {
        // A missing folder is a path not found, as listing it would say.
        if (GetLastError() == ERROR_FILE_NOT_FOUND) SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (!FileOnDisk(oHeld->handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    if (!followed && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        const DWORD tag = ReparseTagOf(oHeld->handle.Get());
        if (tag == 0 || IsReparseTagNameSurrogate(tag)) {
            SetLastError(ERROR_CANT_RESOLVE_FILENAME);
            return false;
        }
    }
    oHeld->path = iPath;
    *oIdentity = IdentityOf(info);
    return true;
}

// The folder is held only once it is known to be the one expected.
KivHeldFolderState* Hold(const std::string& iPath, KivLinks iLinks, const KivEntryIdentity* iExpected,
                         KivEntryIdentity* oIdentity) {
    std::unique_ptr<KivHeldFolderState> held(new (std::nothrow) KivHeldFolderState);
    if (!held) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    KivEntryIdentity identity;
    if (!OpenHeld(iPath, iLinks, held.get(), &identity)) return nullptr;
    if (iExpected != nullptr && !(*iExpected == identity)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    *oIdentity = identity;
    return held.release();
}

// A closed folder is refused as an invalid handle.
bool IsHeld(const KivHeldFolder& iFolder) {
    if (!iFolder.IsOpen()) SetLastError(ERROR_INVALID_HANDLE);
    return iFolder.IsOpen();
}

}  // namespace

bool KivHeldFolder::OpenPath(const char* iPath, std::size_t iLength, const KivEntryIdentity* iExpected) {
    Close();
    if (iPath == nullptr) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    _state.reset(Hold(std::string(iPath, iLength), KivLinks::Followed, iExpected, &_identity));
    return IsOpen();
}

// Opened by its path: the check against the listing tells a folder put in
// its place, or in the place of a folder above it, since the listing.
bool KivHeldFolder::OpenEntry(const KivHeldFolder& iParent, const char* iName, KivLinks iLinks,
                              const KivEntryIdentity& iListed, bool iExact) {
    Close();
    if (!IsHeld(iParent)) return false;
    const std::string& parent = iParent._state->path;
    const std::string path = Joined(parent.c_str(), parent.size(), iName, std::strlen(iName));
    KivEntryIdentity identity;
    std::unique_ptr<KivHeldFolderState> held(Hold(path, iLinks, nullptr, &identity));
    if (!held) return false;
    if (!IsListed(identity, iParent._identity, iListed, iExact)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    _state = std::move(held);
    _identity = identity;
    return true;
}

bool KivHeldFolder::OpenParentOf(const KivHeldFolder&, const KivEntryIdentity&) {
    Close();
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
}

bool KivHeldFolder::Read(KivLinks iLinks, KivDirectoryEntries* oEntries,
                         std::vector<KivEntryFailure>* oFailures) const {
    if (!IsHeld(*this)) return false;
    const std::string& path = _state->path;
    KivDirectoryEntriesReader reader(*oEntries, iLinks, oFailures);
    if (reader.ReadOpen(_state->handle.Get(), path.c_str(), path.size())) return true;
    const DWORD error = GetLastError();
    reader.Clear();
    SetLastError(error);
    return false;
}

bool KivHeldFolder::StatusOf(const char* iName, std::size_t iLength, KivLinks iLinks,
                             KivEntryStatus* oStatus) const {
    if (!IsHeld(*this)) return false;
    const std::string& folder = _state->path;
    const std::string entry = Joined(folder.c_str(), folder.size(), iName, iLength);
    std::wstring path;
    if (!Win32PathOf(entry.c_str(), entry.size(), &path)) return false;
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (iLinks == KivLinks::NotFollowed ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    const KivScopedHandle handle(
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle.IsOpen() || !GetFileInformationByHandle(handle.Get(), &info)) return false;
    *oStatus = EntryStatusOf(KivSizeOf(info), UnitsOf(info.ftLastWriteTime));
    return true;
}

void KivHeldFolder::Close() {
    _state.reset();
}
