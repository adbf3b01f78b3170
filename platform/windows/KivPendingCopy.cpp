// Copies written beside their target and moved into place.
#include "KivPendingCopy.h"

#include "KivFileInfo.h"
#include "KivFullPath.h"
#include "KivScopedHandle.h"
#include "KivUuid.h"

namespace {

bool IsSeparator(char iCharacter) {
    return iCharacter == '\\' || iCharacter == '/';
}

// The attributes SetFileAttributesW sets.
constexpr DWORD kSettableAttributes =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
    FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY;

bool IsReadOnly(DWORD iAttributes) {
    return (iAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// iAttributes less read-only (0 would leave the attributes unchanged).
DWORD WithoutReadOnly(DWORD iAttributes) {
    const DWORD rest = iAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    return rest != 0 ? rest : FILE_ATTRIBUTE_NORMAL;
}

// The creation and access times of iInfo given to the file iPath (opening
// for its attributes only is allowed on a read-only file).
bool KeepCreationAndAccessTimes(const std::wstring& iPath, const BY_HANDLE_FILE_INFORMATION& iInfo) {
    KivScopedHandle file(CreateFileW(iPath.c_str(), FILE_WRITE_ATTRIBUTES, kKivShareAll, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.IsOpen() &&
           SetFileTime(file.Get(), &iInfo.ftCreationTime, &iInfo.ftLastAccessTime, nullptr) != FALSE &&
           file.Close();
}

}  // namespace

// The folder part of iTarget, up to its last separator (or the drive of
// "C:x"), and a fresh name.
std::string KivHiddenNameBeside(const std::string& iTarget) {
    std::size_t end = iTarget.size();
    while (end > 0 && !IsSeparator(iTarget[end - 1])) --end;
    if (end == 0 && iTarget.size() >= 2 && iTarget[1] == ':') end = 2;
    char uuid[40];
    KivUuid().UUID_to_chaine(uuid, 0);
    return iTarget.substr(0, end) + ".kiv-" + uuid + ".tmp";
}

// A read-only file, which Windows would not delete, loses the attribute
// first. Cleaning up after a failure, it leaves the failure's error.
void KivRemoveFile(const std::wstring& iPath) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(iPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (IsReadOnly(attributes)) SetFileAttributesW(iPath.c_str(), WithoutReadOnly(attributes));
        DeleteFileW(iPath.c_str());
    }
    SetLastError(error);
}

bool KivExamineCopySource(const std::wstring& iPath, bool iFollowLinks, BY_HANDLE_FILE_INFORMATION* oInfo) {
    const DWORD flags = iFollowLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT;
    // Opened without following, a link shows as a reparse point.
    const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | (iFollowLinks ? 0 : FILE_ATTRIBUTE_REPARSE_POINT);
    KivScopedHandle in(
        CreateFileW(iPath.c_str(), GENERIC_READ, kKivShareAll, nullptr, OPEN_EXISTING, flags, nullptr));
    if (!in.IsOpen()) return false;
    if (GetFileType(in.Get()) != FILE_TYPE_DISK) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    if (GetFileInformationByHandle(in.Get(), oInfo) == FALSE) return false;
    if ((oInfo->dwFileAttributes & refused) == 0) return true;
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

// The last error stays that of the failure that left the copy unplaced.
KivPendingCopy::~KivPendingCopy() {
    if (!_temporary.empty()) KivRemoveFile(_temporary);
}

// The system's copy never replaces anything here: a name that is taken
// (against all odds) is someone else's file and stays; any other failure
// may leave a part-written copy, which goes.
bool KivPendingCopy::Write(const std::wstring& iSource, const BY_HANDLE_FILE_INFORMATION& iInfo,
                           const std::string& iTarget, KivKept iKept) {
    const std::string name = KivHiddenNameBeside(iTarget);
    std::wstring temporary;
    if (!KivWin32Path(name.c_str(), name.size(), &temporary)) return false;
    if (CopyFileExW(iSource.c_str(), temporary.c_str(), nullptr, nullptr, nullptr,
                    COPY_FILE_FAIL_IF_EXISTS) == FALSE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) KivRemoveFile(temporary);
        return false;
    }
    _temporary = std::move(temporary);
    _attributes = iInfo.dwFileAttributes & kSettableAttributes;
    return iKept != KivKept::Everything || KeepCreationAndAccessTimes(_temporary, iInfo);
}

bool KivPendingCopy::Place(const std::wstring& iTarget, bool iReplace) {
    if (iReplace && KivIsReadOnlyFile(iTarget)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return Move(iTarget, MOVEFILE_WRITE_THROUGH | (iReplace ? MOVEFILE_REPLACE_EXISTING : 0));
}

bool KivPendingCopy::PlaceOnOtherVolume(const std::wstring& iPath) {
    return Move(iPath, MOVEFILE_WRITE_THROUGH | MOVEFILE_COPY_ALLOWED);
}

// A read-only copy is moved without the attribute, which may stop a rename,
// and gets the source's attributes back in place (the temporary's own are
// not asked: Wine shows every name that begins with a dot as hidden); should
// that fail, the copy stays placed.
bool KivPendingCopy::Move(const std::wstring& iTarget, DWORD iFlags) {
    if (_temporary.empty()) return false;
    const bool readOnly = IsReadOnly(_attributes);
    if (readOnly && SetFileAttributesW(_temporary.c_str(), WithoutReadOnly(_attributes)) == FALSE)
        return false;
    if (MoveFileExW(_temporary.c_str(), iTarget.c_str(), iFlags) == FALSE) return false;
    _temporary.clear();
    if (readOnly) SetFileAttributesW(iTarget.c_str(), _attributes);
    return true;
}
