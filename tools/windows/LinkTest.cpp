#include "LinkTest.h"

#include <string>

#include <windows.h>

namespace {

std::wstring Wide(const KivUnicodeString& iPath) {
    const int size = static_cast<int>(iPath.GetLengthInBytes());
    const int length = MultiByteToWideChar(CP_UTF8, 0, iPath.ConvertToChar(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, iPath.ConvertToChar(), size, &wide[0], length);
    return wide;
}

}  // namespace

// The listing of the path itself tells its reparse tag without opening it.
bool IsLinkItself(const KivUnicodeString& iPath) {
    const std::wstring wide = Wide(iPath);
    // A pattern would list another entry; a trailing separator follows the link.
    if (wide.empty() || wide.find_first_of(L"*?") != std::wstring::npos || wide.back() == L'\\' ||
        wide.back() == L'/')
        return false;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(wide.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           IsReparseTagNameSurrogate(found.dwReserved0);
}
