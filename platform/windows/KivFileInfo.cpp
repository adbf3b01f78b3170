#include "KivFileInfo.h"

#include "KivEnvironment.h"

#include <cctype>

namespace {

constexpr const char* kDefaultExecutableExtensions = ".COM;.EXE;.BAT;.CMD";

// The colon counts too, so the search for an extension stops at the drive of "C:x".
bool IsNameEnd(char iCharacter) {
    return iCharacter == '\\' || iCharacter == '/' || iCharacter == ':';
}

// The extension of the last name of iPath, dot included; empty when none.
std::string ExtensionOf(const std::string& iPath) {
    // dot ends one past the character that stopped the search: "a.b\tool.exe" gives 9 and the
    // result ".exe", while "a.b\tool" stops at the backslash and gives none.
    std::size_t dot = iPath.size();
    while (dot > 0 && !IsNameEnd(iPath[dot - 1]) && iPath[dot - 1] != '.') --dot;
    if (dot == 0 || iPath[dot - 1] != '.') return std::string();
    return iPath.substr(dot - 1);
}

bool SameIgnoringAsciiCase(const std::string& iOne, const std::string& iOther) {
    if (iOne.size() != iOther.size()) return false;
    for (std::size_t i = 0; i < iOne.size(); ++i) {
        const auto one = static_cast<unsigned char>(iOne[i]);
        const auto other = static_cast<unsigned char>(iOther[i]);
        // Bytes of 0x80 and above belong to multi-byte characters and must match exactly. The
        // unsigned casts matter, since std::tolower is undefined for negative values.
        if (one != other && (one >= 0x80 || std::tolower(one) != std::tolower(other))) return false;
    }
    return true;
}

std::string ExecutableExtensions() {
    KivUnicodeString value;
    if (!KivGetEnvU("PATHEXT", &value) || value.IsEmpty()) return kDefaultExecutableExtensions;
    return std::string(value.ConvertToChar(), value.GetLengthInBytes());
}

}  // namespace

bool KivOpenExisting(const std::wstring& iPath, DWORD iAccess, KivScopedHandle* oHandle, KivLinkUse iLinks) {
    // Backup semantics let a directory be opened as well.
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (iLinks == KivLinkUse::Itself ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    oHandle->Reset(CreateFileW(iPath.c_str(), iAccess, kKivShareAll, nullptr, OPEN_EXISTING, flags, nullptr));
    return oHandle->IsOpen();
}

bool KivFileInformation(const std::wstring& iPath, BY_HANDLE_FILE_INFORMATION* oInfo, KivLinkUse iLinks) {
    KivScopedHandle handle;
    if (!KivOpenExisting(iPath, FILE_READ_ATTRIBUTES, &handle, iLinks)) return false;
    if (GetFileType(handle.Get()) == FILE_TYPE_DISK)
        return GetFileInformationByHandle(handle.Get(), oInfo) != FALSE;
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
}

// Only these reparse points lead elsewhere by a path; the others (a cloud
// file's placeholder, a deduplicated file) are the file itself.
bool KivEntryTypeOf(HANDLE iHandle, KivEntryType* oKind) {
    FILE_ATTRIBUTE_TAG_INFO tag;
    if (GetFileInformationByHandleEx(iHandle, FileAttributeTagInfo, &tag, sizeof tag) == FALSE) return false;
    const bool link =
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
    const bool directory = (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    *oKind = link ? KivEntryType::Link : directory ? KivEntryType::Directory : KivEntryType::File;
    return true;
}

bool KivIsReadOnlyFile(const std::wstring& iPath) {
    const DWORD attributes = GetFileAttributesW(iPath.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so it is ruled out before a bit is tested; a
    // missing path gives false.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

unsigned long long KivSizeOf(const BY_HANDLE_FILE_INFORMATION& iInfo) {
    // Widened before the shift, which would overflow a 32-bit DWORD: high 1 and low 5 give
    // 4294967301.
    return (static_cast<unsigned long long>(iInfo.nFileSizeHigh) << 32) | iInfo.nFileSizeLow;
}

unsigned long long KivFileIndexOf(const BY_HANDLE_FILE_INFORMATION& iInfo) {
    return (static_cast<unsigned long long>(iInfo.nFileIndexHigh) << 32) | iInfo.nFileIndexLow;
}

bool KivHasExecutableExtension(const std::string& iPath) {
    const std::string extension = ExtensionOf(iPath);
    // Without this, a name with no extension would match an empty entry of the list, as in
    // ".COM;;.EXE".
    if (extension.empty()) return false;
    const std::string list = ExecutableExtensions();
    std::size_t start = 0;
    // For ".COM;.EXE" start goes 0, 5, then 10, past the size of 9, which ends the loop.
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        if (SameIgnoringAsciiCase(list.substr(start, end - start), extension)) return true;
        start = end + 1;
    }
    return false;
}
