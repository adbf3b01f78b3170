#include "KivEnvironment.h"

#include "KivWideText.h"
#include "internal/KivInternedText.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <string>

namespace {

// The value of the variable iName as WTF-8; false when it is unset or its
// name is not WTF-8. An empty value is set.
bool ReadVariable(const char* iName, std::string* oValue) {
    std::wstring name;
    if (iName == nullptr || !KivWideFromUtf8(iName, std::strlen(iName), &name)) return false;
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD got = GetEnvironmentVariableW(name.c_str(), &value[0], static_cast<DWORD>(value.size()));
        if (got == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
        // Too small a buffer gives the size needed, its terminator included;
        // the value may grow between two calls, hence the loop.
        if (got < value.size()) {
            *oValue = KivUtf8FromWide(value.data(), got);
            return true;
        }
        value.assign(got, L'\0');
    }
}

// GetTempPathW: TMP, TEMP, USERPROFILE or the Windows folder, with its final backslash.
bool TempPath(std::string* oPath) {
    std::wstring path(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD got = GetTempPathW(static_cast<DWORD>(path.size()), &path[0]);
        if (got == 0) return false;
        if (got < path.size()) {
            *oPath = KivUtf8FromWide(path.data(), got);
            return true;
        }
        path.assign(got, L'\0');
    }
}

}  // namespace

const char* KivGetEnv(const char* iName) {
    std::string value;
    return ReadVariable(iName, &value) ? KivInternText(value) : nullptr;
}

bool KivGetEnvU(const char* iName, KivUnicodeString* oValue) {
    std::string value;
    const bool set = ReadVariable(iName, &value);
    if (oValue != nullptr) *oValue = value.c_str();
    return set;
}

int KivGetTempDirectory(KivUnicodeString** oDirectory) {
    if (oDirectory == nullptr) return -1;
    std::string path;
    *oDirectory = TempPath(&path) ? new (std::nothrow) KivUnicodeString(path.c_str()) : nullptr;
    return *oDirectory != nullptr ? 0 : -1;
}
