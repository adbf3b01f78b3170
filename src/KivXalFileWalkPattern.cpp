#include "KivXalFileWalkPattern.h"

namespace {

// The bytes of the character that begins at iAt: a lead byte with the
// continuation bytes it announces, or one byte.
std::size_t CharacterLength(const char* iText, std::size_t iLength, std::size_t iAt) {
    const auto lead = static_cast<unsigned char>(iText[iAt]);
    if (lead < 0xC2 || lead > 0xF4) return 1;
    const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::size_t length = 1;
    while (length < wanted && iAt + length < iLength &&
           (static_cast<unsigned char>(iText[iAt + length]) & 0xC0) == 0x80)
        ++length;
    return length == wanted ? length : 1;
}

char AsciiLower(char iByte) {
    return iByte >= 'A' && iByte <= 'Z' ? static_cast<char>(iByte - 'A' + 'a') : iByte;
}

bool SameByte(char iPattern, char iName, bool iIgnoreCase) {
    return iPattern == iName || (iIgnoreCase && AsciiLower(iPattern) == AsciiLower(iName));
}

}  // namespace

// Goes along the name, keeping only the last star met: a later star can
// match whatever an earlier one would, so after a mismatch only the last
// star takes one character more and the matching resumes behind it.
bool KivXalNameMatches(const char* iPattern, std::size_t iPatternLength, const char* iName,
                       std::size_t iNameLength, bool iIgnoreCase) {
    std::size_t pattern = 0, name = 0;
    bool starred = false;       // a star was met
    std::size_t afterStar = 0;  // the pattern just after the last star
    std::size_t resume = 0;     // where the name resumes when that star takes one character more
    while (name < iNameLength) {
        const char wanted = pattern < iPatternLength ? iPattern[pattern] : '\0';
        if (pattern < iPatternLength && wanted == '*') {
            starred = true;
            afterStar = ++pattern;
            resume = name;
        } else if (pattern < iPatternLength && wanted == '?') {
            ++pattern;
            name += CharacterLength(iName, iNameLength, name);
        } else if (pattern < iPatternLength && SameByte(wanted, iName[name], iIgnoreCase)) {
            ++pattern;
            ++name;
        } else if (starred) {
            resume += CharacterLength(iName, iNameLength, resume);
            pattern = afterStar;
            name = resume;
        } else {
            return false;
        }
    }
    while (pattern < iPatternLength && iPattern[pattern] == '*') ++pattern;
    return pattern == iPatternLength;
}
