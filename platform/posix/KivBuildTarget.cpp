/*
 * Picks the target's name at compile time, testing ARM Linux before other Linux.
 */
#include "internal/KivBuildTarget.h"

const char* KivBuildTargetName() {
#if defined(__linux__) && (defined(__arm__) || defined(__aarch64__))
    return "ARM";
#elif defined(__linux__)
    return "LINUX";
#else
    return "UNIX";
#endif
}
