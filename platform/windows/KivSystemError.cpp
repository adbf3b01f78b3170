/*
 * Translates between Win32 error codes and what callers need: a plain int, a readable text, a
 * yes-or-no class, or a code for a refusal. It keeps no state, so KivLastSystemError must be
 * called straight after the failing call, before another Win32 call overwrites the thread's last
 * error.
 */
#include "internal/KivSystemError.h"

#include "KivWideText.h"

#include <windows.h>

int KivLoopError() {
    return ERROR_CANT_RESOLVE_FILENAME;
}

int KivLastSystemError() {
    return static_cast<int>(GetLastError());
}

// The system's message, less its line end and final period.
std::string KivSystemErrorText(int iError) {
    if (iError == 0) return std::string();
    wchar_t* message = nullptr;
    // The system allocates the buffer, hence the cast of the pointer's own address; inserts stay
    // unexpanded because no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(iError), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text = length > 0 ? KivUtf8FromWide(message, length) : std::string();
    // After a failure message is still null, which LocalFree accepts.
    LocalFree(message);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    // Tested after the line end is gone: "Access is denied.\r\n" becomes "Access is denied".
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

bool KivIsMissingError(int iError) {
    return iError == ERROR_FILE_NOT_FOUND || iError == ERROR_PATH_NOT_FOUND;
}

bool KivIsExistsError(int iError) {
    return iError == ERROR_FILE_EXISTS || iError == ERROR_ALREADY_EXISTS;
}

// Wider than missing rights: files in use and unacceptable names count too.
bool KivIsDenialError(int iError) {
    switch (iError) {
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_PRIVILEGE_NOT_HELD:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_PARAMETER:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return true;
        default:
            return false;
    }
}

int KivRefusalError(KivRefusal iRefusal) {
    switch (iRefusal) {
        case KivRefusal::AlreadyExists:
            return ERROR_FILE_EXISTS;
        case KivRefusal::IsDirectory:
            return ERROR_ACCESS_DENIED;
        case KivRefusal::NotRegular:
            return ERROR_NOT_SUPPORTED;
        case KivRefusal::Busy:
            return ERROR_BUSY;
        case KivRefusal::NotOpen:
            return ERROR_INVALID_HANDLE;
        case KivRefusal::InvalidArgument:
            // Shares the final return with values outside the enumeration.
            break;
    }
    return ERROR_INVALID_PARAMETER;
}
