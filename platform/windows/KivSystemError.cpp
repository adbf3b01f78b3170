#include "internal/KivSystemError.h"

#include "KivWideText.h"

#include <windows.h>

int KivLastSystemError() {
    return static_cast<int>(GetLastError());
}

int KivLoopError() {
    return ERROR_CANT_RESOLVE_FILENAME;
}

// The system's message, less its line end and final period.
std::string KivSystemErrorText(int iError) {
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(iError), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text = length > 0 ? KivUtf8FromWide(message, length) : std::string();
    LocalFree(message);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}
