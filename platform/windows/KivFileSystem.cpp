#include "KivFileSystem.h"

#include "KivDescriptorTable.h"
#include "KivFileInfo.h"
#include "KivFullPath.h"
#include "KivMoveByCopy.h"
#include "KivPendingCopy.h"
#include "KivScopedHandle.h"
#include "internal/KivJoinPath.h"
#include "internal/KivLinkItself.h"
#include "internal/KivOpenMode.h"
#include "internal/KivSystemPath.h"
#include "internal/KivWriteAll.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// The access modes of _KivFileAccess.
constexpr int kAccessRead = 4;
constexpr int kAccessWrite = 2;
constexpr int kAccessExecute = 1;
constexpr int kAccessAll = kAccessRead | kAccessWrite | kAccessExecute;

// FILETIME counts 100 ns from 1601; time_t seconds from 1970.
constexpr unsigned long long kTicksPerSecond = 10000000ULL;
constexpr unsigned long long kTicksFrom1601To1970 = 116444736000000000ULL;

// How CreateFileW opens for a C open-mode text, and the CRT flags of the
// descriptor made from the handle (no text translation; appends at the end).
// An append-only handle (no FILE_WRITE_DATA) also writes at the end
// whatever the file position.
struct WindowsOpen {
    DWORD access = 0;
    DWORD disposition = 0;
    int crtFlags = _O_BINARY;
};

// Fills *oOpen from the parsed mode; false when the text is no valid mode. The update flag adds
// the access that the base mode lacks, so reading gains writing and the other two gain reading.
bool ParseOpenMode(const char* iText, WindowsOpen* oOpen) {
    KivOpenMode mode;
    if (!KivParseOpenMode(iText, &mode)) return false;
    const DWORD read = mode.update ? GENERIC_READ : 0;
    const DWORD write = mode.update ? GENERIC_WRITE : 0;
    switch (mode.access) {
        case KivOpenAccess::Read:
            oOpen->access = GENERIC_READ | write;
            oOpen->disposition = OPEN_EXISTING;
            break;
        case KivOpenAccess::Write:
            oOpen->access = GENERIC_WRITE | read;
            // CREATE_NEW fails when the file exists; CREATE_ALWAYS empties an existing one.
            oOpen->disposition = mode.exclusive ? CREATE_NEW : CREATE_ALWAYS;
            break;
        case KivOpenAccess::Append:
            // Taking FILE_WRITE_DATA out leaves FILE_APPEND_DATA, which is what makes the system
            // itself write at the end. GENERIC_WRITE here would bring the removed right back.
            oOpen->access = (FILE_GENERIC_WRITE & ~FILE_WRITE_DATA) | read;
            oOpen->disposition = OPEN_ALWAYS;
            oOpen->crtFlags |= _O_APPEND;
            break;
    }
    return true;
}

// The CRT descriptor behind a KivFOpen descriptor, -1 for one it never gave
// or that is closed.
int CrtDescriptor(unsigned int iFd) {
    // Undoes the plus one of KivFOpen: 4 stands for descriptor 3. Zero is refused, and so is a
    // number that would not fit an int.
    if (iFd == 0 || iFd - 1 > static_cast<unsigned int>(INT_MAX)) return -1;
    const int fd = static_cast<int>(iFd - 1);
    return KivIsKeptDescriptor(fd) ? fd : -1;
}

// The 8-bit text of a path that KivWin32Path took (so one without a NUL).
std::string TextOf(const KivUnicodeString& iPath) {
    return std::string(KivSystemPath(iPath), iPath.GetLengthInBytes());
}

// Refuses a value that is neither of the two modes, as a cast integer may be.
bool ReadTargetMode(KivTargetMode iMode, bool* oReplace) {
    *oReplace = iMode == KivReplaceTarget;
    return iMode == KivReplaceTarget || iMode == KivKeepTarget;
}

// A failure found before the system is asked: the last error tells it as
// the system would.
int Refuse(DWORD iError) {
    SetLastError(iError);
    return -1;
}

// A C runtime call failed: its Win32 code becomes the last error (a failure
// of the runtime's own, which has none, is told by its errno).
int FailedInRuntime() {
    if (_doserrno != 0) return Refuse(_doserrno);
    return Refuse(errno == ENOSPC  ? ERROR_DISK_FULL
                  : errno == EBADF ? ERROR_INVALID_HANDLE
                                   : ERROR_GEN_FAILURE);
}

bool CanOpen(const std::wstring& iPath, DWORD iAccess, KivLinkUse iLinks) {
    KivScopedHandle handle;
    return KivOpenExisting(iPath, iAccess, &handle, iLinks);
}

bool IsDirectory(const BY_HANDLE_FILE_INFORMATION& iInfo) {
    return (iInfo.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Write access: the read-only attribute forbids it for a file (Windows
// ignores it on a directory), and the file must open for writing (for a
// directory the same right is that of adding a file).
bool MayWrite(const std::wstring& iPath, const BY_HANDLE_FILE_INFORMATION& iInfo, KivLinkUse iLinks) {
    if (!IsDirectory(iInfo) && (iInfo.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
    return CanOpen(iPath, FILE_WRITE_DATA, iLinks);
}

// Execute: a directory that can be entered, or a file whose extension is an
// executable one that opens for execution.
bool MayExecute(const std::wstring& iPath, const std::string& iText, const BY_HANDLE_FILE_INFORMATION& iInfo,
                KivLinkUse iLinks) {
    if (IsDirectory(iInfo)) return CanOpen(iPath, FILE_TRAVERSE, iLinks);
    return KivHasExecutableExtension(iText) && CanOpen(iPath, FILE_EXECUTE, iLinks);
}

// KivFollowLinks => Follow, KivLinkItself => Itself; false for any other value.
bool ReadLinks(int iLinks, KivLinkUse* oLinks) {
    *oLinks = iLinks == KivLinkItself ? KivLinkUse::Itself : KivLinkUse::Follow;
    return iLinks == KivFollowLinks || iLinks == KivLinkItself;
}

// Marks the open entry iEntry for removal, which comes when it is closed.
bool RemoveOnClose(const KivScopedHandle& iEntry) {
    FILE_DISPOSITION_INFO removal{TRUE};
    return SetFileInformationByHandle(iEntry.Get(), FileDispositionInfo, &removal, sizeof removal) != FALSE;
}

time_t TimeOf(const FILETIME& iTime) {
    const unsigned long long ticks =
        (static_cast<unsigned long long>(iTime.dwHighDateTime) << 32) | iTime.dwLowDateTime;
    // An earlier or zero time becomes 0; the unsigned subtraction below would wrap to a huge
    // number. 116444736010000000 ticks give 1 second, and fractions of a second are dropped.
    if (ticks < kTicksFrom1601To1970) return 0;
    return static_cast<time_t>((ticks - kTicksFrom1601To1970) / kTicksPerSecond);
}

// Read for every file; write unless read-only; execute as _KivFileAccess
// tells it; the bits of the owner given to group and others as well.
unsigned short ModeOf(const std::string& iText, const BY_HANDLE_FILE_INFORMATION& iInfo) {
    unsigned int owner = S_IREAD;
    if (IsDirectory(iInfo) || (iInfo.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0) owner |= S_IWRITE;
    if (IsDirectory(iInfo) || KivHasExecutableExtension(iText)) owner |= S_IEXEC;
    // The shifts copy the owner's bits to group and others: a writable text file has 0600 and
    // becomes 0666, a read-only one 0444, a directory 0777.
    const unsigned int bits = owner | (owner >> 3) | (owner >> 6);
    return static_cast<unsigned short>((IsDirectory(iInfo) ? S_IFDIR : S_IFREG) | bits);
}

// The status of a file on a disk; false when its size does not fit st_size.
bool FillStatus(const std::string& iText, const BY_HANDLE_FILE_INFORMATION& iInfo, struct stat* oStat) {
    const unsigned long long size = KivSizeOf(iInfo);
    using Size = decltype(oStat->st_size);
    // Checked before *oStat is touched, so a failure leaves it as it was. With a 32-bit st_size,
    // 2147483647 bytes is the largest size accepted.
    if (size > static_cast<unsigned long long>(std::numeric_limits<Size>::max())) return false;
    *oStat = {};
    // Fields not set from here on stay zero, st_ino among them; KivFileSize is what gives the file
    // index.
    oStat->st_mode = ModeOf(iText, iInfo);
    oStat->st_nlink = static_cast<decltype(oStat->st_nlink)>(iInfo.nNumberOfLinks);
    oStat->st_dev = static_cast<decltype(oStat->st_dev)>(iInfo.dwVolumeSerialNumber);
    oStat->st_size = static_cast<Size>(size);
    oStat->st_atime = TimeOf(iInfo.ftLastAccessTime);
    oStat->st_mtime = TimeOf(iInfo.ftLastWriteTime);
    // On Windows st_ctime is the creation time, not the time of the last status change.
    oStat->st_ctime = TimeOf(iInfo.ftCreationTime);
    return true;
}

}  // namespace

int KivFOpen(const KivUnicodeString& iPath, const char* iMode, unsigned int* oFd) {
    WindowsOpen open;
    std::wstring path;
    if (!KivWin32Path(iPath, &path)) return -1;
    if (oFd == nullptr || !ParseOpenMode(iMode, &open)) return Refuse(ERROR_INVALID_PARAMETER);
    KivDescriptorRoom room;
    KivScopedHandle handle(CreateFileW(path.c_str(), open.access, kKivShareAll, nullptr, open.disposition,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.IsOpen()) return -1;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle.Get()), open.crtFlags);
    if (fd < 0) return Refuse(ERROR_TOO_MANY_OPEN_FILES);
    handle.Release();
    KivKeepDescriptor(fd, room);
    *oFd = static_cast<unsigned int>(fd) + 1;
    return 0;
}

int KivFWrite(unsigned int iFd, const char* iBuffer, unsigned int iSize, unsigned int* oWritten) {
    if (oWritten != nullptr) *oWritten = 0;
    const int fd = CrtDescriptor(iFd);
    if (fd < 0) return Refuse(ERROR_INVALID_HANDLE);
    if (iBuffer == nullptr && iSize > 0) return Refuse(ERROR_INVALID_PARAMETER);
    std::size_t written = 0;
    _doserrno = 0;
    const bool done = KivWriteAll(fd, iBuffer, iSize, &written);
    if (oWritten != nullptr) *oWritten = static_cast<unsigned int>(written);
    return done ? 0 : FailedInRuntime();
}

int KivFClose(unsigned int iFd) {
    const int fd = CrtDescriptor(iFd);
    if (fd < 0 || !KivForgetDescriptor(fd)) return Refuse(ERROR_INVALID_HANDLE);
    _doserrno = 0;
    return _close(fd) == 0 ? 0 : FailedInRuntime();
}

int KivFCopy(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, int, KivTargetMode iMode) {
    std::wstring from, to;
    bool replace = false;
    if (!KivWin32Path(iFrom, &from) || !KivWin32Path(iTo, &to)) return -1;
    if (!ReadTargetMode(iMode, &replace)) return Refuse(ERROR_INVALID_PARAMETER);
    BY_HANDLE_FILE_INFORMATION info;
    KivPendingCopy copy;
    return KivExamineCopySource(from, true, &info) &&
                   copy.Write(from, info, TextOf(iTo), KivKept::WhatCopiesKeep) && copy.Place(to, replace)
               ? 0
               : -1;
}

int KivFCopy(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, int iReserved) {
    return KivFCopy(iFrom, iTo, iReserved, KivReplaceTarget);
}

int _KivFileAccess(const KivUnicodeString& iPath, int iMode, int iLinks) {
    std::wstring path;
    BY_HANDLE_FILE_INFORMATION info;
    KivLinkUse links = KivLinkUse::Follow;
    if (iMode < 0 || iMode > kAccessAll || !ReadLinks(iLinks, &links)) return Refuse(ERROR_INVALID_PARAMETER);
    if (!KivWin32Path(iPath, &path) || !KivFileInformation(path, &info, links)) return -1;
    if ((iMode & kAccessRead) != 0 && !CanOpen(path, FILE_READ_DATA, links)) return -1;
    if ((iMode & kAccessWrite) != 0 && !MayWrite(path, info, links)) return -1;
    if ((iMode & kAccessExecute) != 0 && !MayExecute(path, TextOf(iPath), info, links)) return -1;
    return 0;
}

// The entry itself, through a handle that does not follow its last link.
int KivIsSymbolicLink(const KivUnicodeString& iPath) {
    std::wstring path;
    KivScopedHandle entry;
    KivEntryType kind = KivEntryType::File;
    if (!KivWin32Path(iPath, &path) ||
        !KivOpenExisting(path, FILE_READ_ATTRIBUTES, &entry, KivLinkUse::Itself) ||
        !KivEntryTypeOf(entry.Get(), &kind))
        return -1;
    return kind == KivEntryType::Link ? 1 : 0;
}

// A link (to a file or a directory, or a junction) is removed itself,
// through the handle that showed it to be one, so that nothing that takes
// its name meanwhile is removed instead; a file goes by DeleteFileW; a
// directory is refused as DeleteFileW refuses it.
int _KivDeleteFile(const KivUnicodeString& iPath) {
    std::wstring path;
    KivScopedHandle entry;
    KivEntryType kind = KivEntryType::File;
    if (!KivWin32Path(iPath, &path) ||
        !KivOpenExisting(path, DELETE | FILE_READ_ATTRIBUTES, &entry, KivLinkUse::Itself) ||
        !KivEntryTypeOf(entry.Get(), &kind))
        return -1;
    if (kind == KivEntryType::Directory) return Refuse(ERROR_ACCESS_DENIED);
    if (kind == KivEntryType::Link) return RemoveOnClose(entry) && entry.Close() ? 0 : -1;
    entry.Close();
    return DeleteFileW(path.c_str()) != FALSE ? 0 : -1;
}

// Has three results: 1 same, 0 different, -1 when either cannot be examined, so the result must
// not be used as a plain truth value.
int KivIsSameFile(const KivUnicodeString& iFirst, const KivUnicodeString& iSecond) {
    std::wstring first, second;
    BY_HANDLE_FILE_INFORMATION one, other;
    if (!KivWin32Path(iFirst, &first) || !KivWin32Path(iSecond, &second) ||
        !KivFileInformation(first, &one) || !KivFileInformation(second, &other))
        return -1;
    // A file index is unique only within its volume, hence both comparisons. Two hard links to one
    // file give 1.
    return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
                   KivFileIndexOf(one) == KivFileIndexOf(other)
               ? 1
               : 0;
}

int _KivRenameFile(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, KivTargetMode iMode) {
    std::wstring from, to;
    bool replace = false;
    if (!KivWin32Path(iFrom, &from) || !KivWin32Path(iTo, &to)) return -1;
    if (!ReadTargetMode(iMode, &replace)) return Refuse(ERROR_INVALID_PARAMETER);
    const DWORD attributes = GetFileAttributesW(from.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return -1;
    // A directory never replaces anything.
    const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (replace && KivIsReadOnlyFile(to)) return Refuse(ERROR_ACCESS_DENIED);
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace && !directory ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(from.c_str(), to.c_str(), flags) != FALSE) return 0;
    if (directory || GetLastError() != ERROR_NOT_SAME_DEVICE) return -1;
    return KivMoveByCopy(TextOf(iFrom), TextOf(iTo), replace);
}

int _KivRenameFile(const KivUnicodeString& iFrom, const KivUnicodeString& iTo) {
    return _KivRenameFile(iFrom, iTo, KivReplaceTarget);
}

int KivFileStat(const KivUnicodeString* iPath, struct stat* oStat, int) {
    std::wstring path;
    BY_HANDLE_FILE_INFORMATION info;
    if (iPath == nullptr || oStat == nullptr) return Refuse(ERROR_INVALID_PARAMETER);
    if (!KivWin32Path(*iPath, &path) || !KivFileInformation(path, &info)) return -1;
    return FillStatus(TextOf(*iPath), info, oStat) ? 0 : Refuse(ERROR_FILE_TOO_LARGE);
}

int KivMakePath(const char* iDirectory, const char* iName, char* oOut, std::size_t iOutSize) {
    return KivJoinPath(iDirectory, iName, oOut, iOutSize, '\\', "\\/");
}

// Each output may be null. On failure none is written, so the result must be checked first. All
// three come from one examination, and device and index together are the pair KivIsSameFile
// compares.
int KivFileSize(const KivUnicodeString& iPath, unsigned long long* oSize, unsigned long long* oDevice,
                unsigned long long* oInode) {
    std::wstring path;
    BY_HANDLE_FILE_INFORMATION info;
    if (!KivWin32Path(iPath, &path) || !KivFileInformation(path, &info)) return -1;
    if (oSize != nullptr) *oSize = KivSizeOf(info);
    if (oDevice != nullptr) *oDevice = info.dwVolumeSerialNumber;
    if (oInode != nullptr) *oInode = KivFileIndexOf(info);
    return 0;
}
