// How a style reads a path's text: its separators and its root. Shared by
// the path text operations and by the file operations on paths as written,
// which find the folder and the last name of a path as the system does.
#ifndef KivXalPathSyntax_h
#define KivXalPathSyntax_h

#include "KivUnicodeString.h"
#include "KivXalPathText.h"

#include <cstddef>
#include <string_view>

namespace KivXalPathSyntax {

// The style is Windows, or Native on a system whose separator is "\".
bool IsWindows(KivXalPathText::Style iStyle);

template <class C>
bool IsSeparator(C iChar, bool iWindows) {
    return iChar == C('/') || (iWindows && iChar == C('\\'));
}

template <class C>
bool IsAsciiLetter(C iChar) {
    return (iChar >= C('A') && iChar <= C('Z')) || (iChar >= C('a') && iChar <= C('z'));
}

// What comes before a path's names. Posix: "/" or nothing. Windows: a drive
// ("C:"), a share ("\\srv\share", "\\?\UNC\srv\share" with its server and
// share), a lone separator ("\"), or nothing.
struct Root {
    std::size_t nameEnd = 0;  // the drive or share ends here; 0 when there is none
    bool share = false;       // a share: the root is its name, separators kept apart
    bool rooted = false;      // at a root directory: ".." stops there
    bool absolute = false;    // rooted, and on its drive or share where the style has them
};

// Position of the first separator at or after iFrom, else the length.
template <class C>
std::size_t SeparatorFrom(std::basic_string_view<C> iText, std::size_t iFrom, bool iWindows) {
    while (iFrom < iText.size() && !IsSeparator(iText[iFrom], iWindows)) ++iFrom;
    return iFrom;
}

// Position of the first character that is no separator at or after iFrom.
template <class C>
std::size_t NameFrom(std::basic_string_view<C> iText, std::size_t iFrom, bool iWindows) {
    while (iFrom < iText.size() && IsSeparator(iText[iFrom], iWindows)) ++iFrom;
    return iFrom;
}

template <class C>
bool IsNamed(std::basic_string_view<C> iName, const char* iAscii) {
    std::size_t i = 0;
    for (; iAscii[i] != '\0'; ++i) {
        if (i == iName.size()) return false;
        C wanted = C(iAscii[i]);
        C got = iName[i];
        if (got >= C('a') && got <= C('z')) got = C(got - C('a') + C('A'));
        if (got != wanted) return false;
    }
    return i == iName.size();
}

// The end of a share's name: two separators, then the server and the share
// (a separator run between them); "\\?\UNC\" and "\\.\UNC\" are followed by
// the server and the share they name.
template <class C>
std::size_t ShareEnd(std::basic_string_view<C> iText) {
    std::size_t end = SeparatorFrom(iText, 2, true);
    const std::basic_string_view<C> server = iText.substr(2, end - 2);
    int names = 1;
    const int wanted = server.size() == 1 && (server[0] == C('?') || server[0] == C('.')) ? 4 : 2;
    while (names < wanted && NameFrom(iText, end, true) < iText.size()) {
        const std::size_t start = NameFrom(iText, end, true);
        end = SeparatorFrom(iText, start, true);
        ++names;
        if (names == 2 && wanted == 4 && !IsNamed(iText.substr(start, end - start), "UNC")) break;
    }
    return end;
}

template <class C>
Root ReadRoot(std::basic_string_view<C> iText, bool iWindows) {
    Root root;
    const std::size_t size = iText.size();
    if (!iWindows) {
        root.rooted = root.absolute = size > 0 && iText[0] == C('/');
        return root;
    }
    if (size > 2 && IsSeparator(iText[0], true) && IsSeparator(iText[1], true) &&
        !IsSeparator(iText[2], true)) {
        root.nameEnd = ShareEnd(iText);
        root.share = root.rooted = root.absolute = true;
    } else if (size >= 2 && IsAsciiLetter(iText[0]) && iText[1] == C(':')) {
        root.nameEnd = 2;
        root.rooted = root.absolute = size > 2 && IsSeparator(iText[2], true);
    } else {
        root.rooted = size > 0 && IsSeparator(iText[0], true);
    }
    return root;
}

// Where a path's last name begins (after its last separator and its root)
// and where the folder before it ends (its separators dropped, the root's
// kept): "a//b" 1 and 3, "/x" 1 and 1, "C:x" 2 and 2, "x" 0 and 0,
// "\\srv\share\x" 11 and 12.
struct LastName {
    int folderEnd = 0;
    int nameStart = 0;
};

template <class C>
LastName FindLastName(std::basic_string_view<C> iText, bool iWindows) {
    const Root root = ReadRoot(iText, iWindows);
    const std::size_t lowest = root.nameEnd + (root.rooted && !root.share ? 1 : 0);
    std::size_t start = iText.size();
    while (start > root.nameEnd && !IsSeparator(iText[start - 1], iWindows)) --start;
    std::size_t end = start;
    while (end > lowest && IsSeparator(iText[end - 1], iWindows)) --end;
    return {static_cast<int>(end), static_cast<int>(start)};
}

// FindLastName of a string, in the system's style.
inline LastName FindLastName(const KivUnicodeString& iPath) {
    return iPath.VisitChars(
        [](auto iText) { return FindLastName(iText, IsWindows(KivXalPathText::Native)); });
}

}  // namespace KivXalPathSyntax

#endif
