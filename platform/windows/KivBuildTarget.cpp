/*
 * Gives the platform name of this build as a constant string.
 */
#include "internal/KivBuildTarget.h"

const char* KivBuildTargetName() {
    return "WINDOWS";
}
