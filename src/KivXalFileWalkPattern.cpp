#include "KivXalFileWalkPattern.h"

#include "internal/KivUtf8.h"

#include <algorithm>
#include <vector>

namespace {

char AsciiLower(char iByte) {
    return iByte >= 'A' && iByte <= 'Z' ? static_cast<char>(iByte - 'A' + 'a') : iByte;
}

bool SameByte(char iPattern, char iName, bool iIgnoreCase) {
    return iPattern == iName || (iIgnoreCase && AsciiLower(iPattern) == AsciiLower(iName));
}

}  // namespace

std::size_t KivXalNameCharacterLength(const char* iName, std::size_t iLength, std::size_t iAt) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(iName);
    const std::size_t length = KivUtf8Decode(bytes + iAt, iLength - iAt, KivUtf8Rule::Strict).length;
    return length > 0 ? length : 1;
}

// The positions of the name that the pattern read so far can reach, one
// pattern byte at a time: a star reaches every position from a reached one
// on, a character at a time, so that it never ends inside a character. A
// single pass over the name per pattern byte, whatever the stars.
bool KivXalNameMatches(const char* iPattern, std::size_t iPatternLength, const char* iName,
                       std::size_t iNameLength, bool iIgnoreCase) {
    std::vector<unsigned char> reached(iNameLength + 1, 0), next(iNameLength + 1);
    reached[0] = 1;
    for (std::size_t pattern = 0; pattern < iPatternLength; ++pattern) {
        const char wanted = iPattern[pattern];
        std::fill(next.begin(), next.end(), 0);
        for (std::size_t name = 0; name <= iNameLength; ++name) {
            if (wanted == '*' && reached[name]) next[name] = 1;
            const bool from = wanted == '*' ? next[name] != 0 : reached[name] != 0;
            if (!from || name == iNameLength) continue;
            if (wanted == '*' || wanted == '?')
                next[name + KivXalNameCharacterLength(iName, iNameLength, name)] = 1;
            else if (SameByte(wanted, iName[name], iIgnoreCase))
                next[name + 1] = 1;
        }
        if (std::find(next.begin(), next.end(), 1) == next.end()) return false;
        reached.swap(next);
    }
    return reached[iNameLength] != 0;
}
