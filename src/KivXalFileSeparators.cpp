// The separator rules of the path object and the separator of the system.
#include "KivXalFile.h"

#include "KivFileSystem.h"
#include "KivXalFileRules.h"
#include "KivXalSeparators.h"

#include <utility>

using namespace KivXalFileRules;
using KivXalSeparators::UnxDirText;
using KivXalSeparators::WinDirText;

const char* KivXalFile::GetOSDirectorySeparator() {
    static const CachedText separator = [] {
        static char buffer[2] = {' ', '\0'};
        KivMakePath("", "", buffer, sizeof buffer);
        return CachedText(KivUnicodeString(buffer));
    }();
    return separator.text.ConvertToChar();
}

bool KivXalFile::IsDirectorySeparator(KivUnicodeString iSeparator) {
    return iSeparator == UnxDirText() || iSeparator == WinDirText();
}

KivUnicodeString KivXalFile::OppositeSeparator(KivUnicodeString iSeparator) {
    if (!IsDirectorySeparator(iSeparator)) return _empty;
    return iSeparator == _WinDirSep ? _UnxDirSep : _WinDirSep;
}

bool KivXalFile::HasMixedSeparators(KivUnicodeString iPath) {
    return Contains(iPath, UnxDirText()) && Contains(iPath, WinDirText());
}

bool KivXalFile::HasWrongSeparator(KivUnicodeString iPath, KivUnicodeString iSeparator) {
    if (!IsDirectorySeparator(iSeparator)) return false;
    return Contains(iPath, OppositeSeparator(std::move(iSeparator)));
}

bool KivXalFile::CorrectSeparators(KivUnicodeString& ioPath, KivUnicodeString iSeparator) {
    if (!IsDirectorySeparator(iSeparator)) return false;
    const KivUnicodeString opposite = OppositeSeparator(iSeparator);
    const bool found = Contains(ioPath, opposite);
    if (found) ioPath.ReplaceAll(opposite, iSeparator);
    return found;
}

KivUnicodeString KivXalFile::GetUniqueOrOSSeparator(KivUnicodeString iPath) {
    return UniqueOrOSSeparator(iPath);
}

const KivUnicodeString& KivXalFile::UniqueOrOSSeparator(const KivUnicodeString& iPath) {
    const bool slash = Contains(iPath, UnxDirText());
    const bool backslash = Contains(iPath, WinDirText());
    if (slash && !backslash) return UnxDirText();
    if (backslash && !slash) return WinDirText();
    static const CachedText os{KivUnicodeString(GetOSDirectorySeparator())};
    return os.text;
}
