// The separators of paths and path lists, once for the library: the path
// object's public separator strings are built from these characters, and its
// own rules compare with these texts, which no caller can change.
#ifndef KivXalSeparators_h
#define KivXalSeparators_h

#include "KivUnicodeString.h"

namespace KivXalSeparators {

constexpr char kWinDir = '\\';
constexpr char kUnxDir = '/';
constexpr char kWinPaths = ';';
constexpr char kUnxPaths = ':';

// One separator as a one-character text, its 8-bit view filled, so that
// threads reading it later write nothing.
inline KivUnicodeString Text(char iSeparator) {
    KivUnicodeString text(KivUnicodeChar(iSeparator), 1);
    text.ConvertToChar();
    return text;
}

// Function-local, so that they exist whenever a call needs them, whatever
// the load order.
inline const KivUnicodeString& WinDirText() {
    static const KivUnicodeString text = Text(kWinDir);
    return text;
}

inline const KivUnicodeString& UnxDirText() {
    static const KivUnicodeString text = Text(kUnxDir);
    return text;
}

inline bool IsDirSeparator(KivUnicodeChar iChar) {
    return iChar == KivUnicodeChar(kUnxDir) || iChar == KivUnicodeChar(kWinDir);
}

}  // namespace KivXalSeparators

#endif
