#include "KivFullPath.h"

#include "KivWideText.h"
#include "internal/KivSystemPath.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <vector>

namespace {

// Longest path that the classic calls take, less room for a file name that
// CreateDirectoryW wants left.
constexpr std::size_t kClassicPathLimit = MAX_PATH - 12;
// Longest path that the system takes, in its \\?\ form: the units that its
// counted strings hold.
constexpr std::size_t kLongestPath = 32767;

bool HasDrive(const std::wstring& iPath) {
    return iPath.size() >= 2 && iPath[1] == L':' &&
           ((iPath[0] >= L'A' && iPath[0] <= L'Z') || (iPath[0] >= L'a' && iPath[0] <= L'z'));
}

bool IsUnc(const std::wstring& iPath) {
    return iPath.size() >= 2 && iPath[0] == L'\\' && iPath[1] == L'\\';
}

bool IsFull(const std::wstring& iPath) {
    return IsUnc(iPath) || (HasDrive(iPath) && iPath.size() > 2 && iPath[2] == L'\\');
}

bool IsDotOrDotDot(const std::wstring& iName) {
    return iName == L"." || iName == L"..";
}

// The names of iPath from iFrom on, one per separator.
std::vector<std::wstring> NamesOf(const std::wstring& iPath, std::size_t iFrom) {
    std::vector<std::wstring> names;
    while (iFrom <= iPath.size()) {
        std::size_t end = iPath.find(L'\\', iFrom);
        if (end == std::wstring::npos) end = iPath.size();
        names.push_back(iPath.substr(iFrom, end - iFrom));
        iFrom = end + 1;
    }
    return names;
}

// Where the names of a full path begin: after "C:\" or "\\server\share\".
std::size_t RootLength(const std::wstring& iFull) {
    if (!IsUnc(iFull)) return 3;
    const std::size_t server = iFull.find(L'\\', 2);
    const std::size_t share = server == std::wstring::npos ? server : iFull.find(L'\\', server + 1);
    return share == std::wstring::npos ? iFull.size() : share + 1;
}

// The full path that the names of iPath are taken from, and where those
// names begin in iPath; only the drive or the root of iPath goes to the
// system, none of its names.
bool Base(const std::wstring& iPath, std::wstring* oBase, std::size_t* oNames) {
    oBase->clear();
    *oNames = 0;
    if (IsFull(iPath)) return true;
    if (HasDrive(iPath)) {
        *oNames = 2;
        return KivSystemFullPath(iPath.substr(0, 2), oBase);
    }
    if (!iPath.empty() && iPath[0] == L'\\') {
        *oNames = 1;
        return KivSystemFullPath(L"\\", oBase);
    }
    return KivSystemFullPath(L".", oBase);
}

// iFull with "." and ".." resolved and doubled separators reduced; a
// trailing separator stays.
std::wstring Resolved(const std::wstring& iFull) {
    const std::size_t root = RootLength(iFull);
    std::wstring resolved = iFull.substr(0, root);
    if (resolved.back() != L'\\') resolved.push_back(L'\\');
    std::vector<std::wstring> kept;
    for (std::wstring& name : NamesOf(iFull, root)) {
        if (name == L"..") {
            if (!kept.empty()) kept.pop_back();
        } else if (!name.empty() && name != L".") {
            kept.push_back(std::move(name));
        }
    }
    for (std::size_t i = 0; i < kept.size(); ++i) resolved.append(i == 0 ? L"" : L"\\").append(kept[i]);
    if (!kept.empty() && iFull.back() == L'\\') resolved.push_back(L'\\');
    return resolved;
}

// The last name of iPath: after its last separator, or after its drive.
std::wstring LastName(const std::wstring& iPath) {
    const std::size_t separator = iPath.rfind(L'\\');
    if (separator != std::wstring::npos) return iPath.substr(separator + 1);
    return iPath.substr(HasDrive(iPath) ? 2 : 0);
}

// What the system compares with the device names: the name up to its first
// dot or colon, less trailing spaces, in capitals (ASCII only).
std::wstring DeviceStem(const std::wstring& iName) {
    std::wstring stem = iName.substr(0, iName.find_first_of(L".:"));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (wchar_t& character : stem)
        if (character >= L'a' && character <= L'z') character = static_cast<wchar_t>(character - L'a' + L'A');
    return stem;
}

// The digits of COM and LPT devices: 0 to 9 and the superscripts 1, 2, 3.
bool IsDeviceNumber(wchar_t iCharacter) {
    return (iCharacter >= L'0' && iCharacter <= L'9') || iCharacter == L'\u00B9' || iCharacter == L'\u00B2' ||
           iCharacter == L'\u00B3';
}

// \\?\ and \\.\ paths are given to the system as they are.
bool IsDevicePath(const std::wstring& iPath) {
    return iPath.size() >= 4 && iPath[0] == L'\\' && iPath[1] == L'\\' &&
           (iPath[2] == L'?' || iPath[2] == L'.') && iPath[3] == L'\\';
}

// \\?\C: alone, which the system takes for the volume itself, not its root
// folder (a path object keeps no separator at the end of \\?\C:\).
bool IsDrivesDevicePath(const std::wstring& iPath) {
    return iPath.size() == 6 && IsDevicePath(iPath) && iPath[2] == L'?' && iswalpha(iPath[4]) &&
           iPath[5] == L':';
}

// A path that the classic calls would take otherwise than written, or not
// at all, becomes the \\?\ form of its full path: one with a name that the
// system would trim or take for a device, made with that name kept, and one
// too long for them.
// A path refused before the system is asked: the last error tells why.
bool Refuse(DWORD iError) {
    SetLastError(iError);
    return false;
}

bool MakeLongWhereNeeded(std::wstring* ioWide) {
    const bool trimmed = KivHasTrimmedName(*ioWide) || KivHasDeviceName(*ioWide);
    if (!trimmed && ioWide->size() < kClassicPathLimit) return true;
    std::wstring full;
    if (!(trimmed ? KivUntrimmedFullPath(*ioWide, &full) : KivSystemFullPath(*ioWide, &full))) return false;
    *ioWide = trimmed || full.size() >= kClassicPathLimit ? KivLongForm(full) : full;
    return true;
}

// \\.\C:\..., which the system makes full as it makes C:\..., names trimmed
// and devices found alike: given as that path is, else as it is.
bool IsDrivesLocalDevicePath(const std::wstring& iPath) {
    return iPath.size() >= 7 && iPath.compare(0, 4, L"\\\\.\\") == 0 && iswalpha(iPath[4]) &&
           iPath[5] == L':' && iPath[6] == L'\\';
}

bool MakeLocalDevicePathLongWhereNeeded(std::wstring* ioWide) {
    std::wstring drivePath = ioWide->substr(4);
    if (!MakeLongWhereNeeded(&drivePath)) return false;
    if (IsDevicePath(drivePath)) *ioWide = std::move(drivePath);
    return true;
}

}  // namespace

bool KivSystemFullPath(const std::wstring& iPath, std::wstring* oFull) {
    DWORD size = GetFullPathNameW(iPath.c_str(), 0, nullptr, nullptr);
    if (size == 0) return false;
    oFull->assign(size, L'\0');
    size = GetFullPathNameW(iPath.c_str(), size, &(*oFull)[0], nullptr);
    if (size == 0 || size >= oFull->size()) return false;
    oFull->resize(size);
    return true;
}

// Looked for where each name ends, so that the paths of most calls, which
// have none, cost no copy.
bool KivHasTrimmedName(const std::wstring& iPath) {
    std::size_t start = HasDrive(iPath) ? 2 : 0;
    for (std::size_t end = start; end <= iPath.size(); ++end) {
        if (end < iPath.size() && iPath[end] != L'\\') continue;
        const std::size_t length = end - start;
        if (length > 0 && (iPath[end - 1] == L'.' || iPath[end - 1] == L' ') &&
            !IsDotOrDotDot(iPath.substr(start, length)))
            return true;
        start = end + 1;
    }
    return false;
}

bool KivHasDeviceName(const std::wstring& iPath) {
    static const wchar_t* const devices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    const std::wstring name = DeviceStem(LastName(iPath));
    for (const wchar_t* device : devices)
        if (name == device) return true;
    return name.size() == 4 && (name.compare(0, 3, L"COM") == 0 || name.compare(0, 3, L"LPT") == 0) &&
           IsDeviceNumber(name[3]);
}

bool KivUntrimmedFullPath(const std::wstring& iPath, std::wstring* oFull) {
    std::wstring base;
    std::size_t names = 0;
    if (!Base(iPath, &base, &names)) return false;
    if (base.empty()) {
        *oFull = Resolved(iPath);
        return true;
    }
    if (base.back() != L'\\') base.push_back(L'\\');
    *oFull = Resolved(base.append(iPath, names, std::wstring::npos));
    return true;
}

std::wstring KivLongForm(const std::wstring& iFull) {
    if (IsUnc(iFull)) return L"\\\\?\\UNC\\" + iFull.substr(2);
    return L"\\\\?\\" + iFull;
}

bool KivWin32Path(const char* iPath, std::size_t iLength, std::wstring* oWide) {
    if (iPath == nullptr || std::memchr(iPath, '\0', iLength) != nullptr) return Refuse(ERROR_INVALID_NAME);
    if (!KivWideFromUtf8(iPath, iLength, oWide)) return Refuse(ERROR_INVALID_NAME);
    // A slash is never part of a name, but after \\?\ the system would take it for one.
    std::replace(oWide->begin(), oWide->end(), L'/', L'\\');
    // Longer than any path the system takes: it would act on a part of it.
    if (oWide->size() > kLongestPath) return Refuse(ERROR_FILENAME_EXCED_RANGE);
    if (IsDrivesDevicePath(*oWide)) oWide->push_back(L'\\');
    if (IsDrivesLocalDevicePath(*oWide) && !MakeLocalDevicePathLongWhereNeeded(oWide)) return false;
    if (!IsDevicePath(*oWide) && !MakeLongWhereNeeded(oWide)) return false;
    return oWide->size() <= kLongestPath || Refuse(ERROR_FILENAME_EXCED_RANGE);
}

bool KivWin32Path(const KivUnicodeString& iPath, std::wstring* oWide) {
    const char* text = KivSystemPath(iPath);
    if (text == nullptr) return Refuse(ERROR_INVALID_NAME);
    return KivWin32Path(text, iPath.GetLengthInBytes(), oWide);
}
