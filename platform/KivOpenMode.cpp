/*
 * Parses an fopen-style mode: one access letter, then '+', 'b' and 'x' in free order, each at most
 * once.
 */
#include "internal/KivOpenMode.h"

namespace {

bool AccessOf(char iLetter, KivOpenAccess* oAccess) {
    switch (iLetter) {
        case 'r':
            *oAccess = KivOpenAccess::Read;
            return true;
        case 'w':
            *oAccess = KivOpenAccess::Write;
            return true;
        case 'a':
            *oAccess = KivOpenAccess::Append;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool KivParseOpenMode(const char* iText, KivOpenMode* oMode) {
    // Filled locally, so a refused text leaves *oMode untouched.
    KivOpenMode mode;
    if (iText == nullptr || !AccessOf(iText[0], &mode.access)) return false;
    bool binary = false;
    for (const char* c = iText + 1; *c != '\0'; ++c) {
        // 'b' is checked for repetition but not reported to the caller.
        bool* seen = *c == '+' ? &mode.update : *c == 'b' ? &binary : *c == 'x' ? &mode.exclusive : nullptr;
        if (seen == nullptr || *seen) return false;
        *seen = true;
    }
    // 'x' goes with 'w' alone: "wx" passes, "rx" is refused.
    if (mode.exclusive && mode.access != KivOpenAccess::Write) return false;
    *oMode = mode;
    return true;
}
