/*
 * Reads environment variables, as interned text or as a string object, and chooses the directory
 * for temporary files.
 */
#include "KivEnvironment.h"

#include "internal/KivInternedText.h"

#include <cstdlib>
#include <new>

const char* KivGetEnv(const char* iName) {
    if (iName == nullptr) return nullptr;
    const char* value = std::getenv(iName);
    return value != nullptr ? KivInternText(value) : nullptr;
}

bool KivGetEnvU(const char* iName, KivUnicodeString* oValue) {
    const char* value = iName != nullptr ? std::getenv(iName) : nullptr;
    if (oValue != nullptr) *oValue = value;
    return value != nullptr;
}

int KivGetTempDirectory(KivUnicodeString** oDirectory) {
    if (oDirectory == nullptr) return -1;
    const char* value = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset: both give /tmp.
    if (value == nullptr || *value == '\0') value = "/tmp";
    *oDirectory = new (std::nothrow) KivUnicodeString(value);
    // The caller owns the new object; a failed allocation leaves nullptr and returns -1.
    return *oDirectory != nullptr ? 0 : -1;
}
