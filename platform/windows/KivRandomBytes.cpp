/*
 * Takes random bytes and the process number straight from Windows.
 */
#include "internal/KivRandomBytes.h"

#include <windows.h>

#include <bcrypt.h>

#include <climits>

bool KivSystemRandomBytes(unsigned char* oBytes, std::size_t iSize) {
    // The cast below would cut a larger size and leave bytes unfilled.
    if (iSize > ULONG_MAX) return false;
    return BCRYPT_SUCCESS(
        BCryptGenRandom(nullptr, oBytes, static_cast<ULONG>(iSize), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

std::uint64_t KivProcessIdentifier() {
    return GetCurrentProcessId();
}
