// The rules that the files of the path object share.
#include "KivXalFileRules.h"

#include "KivFileSystem.h"
#include "KivXalSeparators.h"

using KivXalSeparators::IsDirSeparator;

namespace {

bool IsAsciiLetter(KivUnicodeChar iChar) {
    const char32_t code = iChar.GetCode();
    return (code >= U'A' && code <= U'Z') || (code >= U'a' && code <= U'z');
}

// The first iLength characters of iText are a drive ("C:").
bool IsDrive(const KivUnicodeString& iText, int iLength) {
    // The length is tested first, so the characters 0 and 1 are looked at only for a prefix of
    // two; iText must hold at least that many.
    return iLength == 2 && IsAsciiLetter(iText[0]) && iText[1] == KivUnicodeChar(':');
}

}  // namespace

namespace KivXalFileRules {

const KivUnicodeString& DotText() {
    static const KivUnicodeString text(".");
    return text;
}

bool Contains(const KivUnicodeString& iText, const KivUnicodeString& iPart) {
    // A match at the very start has position 0, so 0 counts as found.
    return iText.SearchSubString(iPart, 0, SearchForward) >= 0;
}

// iText must not be empty: a length of 0 would make the index -1, which the cast turns into a huge
// one.
KivUnicodeChar LastChar(const KivUnicodeString& iText) {
    return iText[static_cast<std::size_t>(iText.GetLengthInChar() - 1)];
}

bool EndsWithSeparator(const KivUnicodeString& iText, const KivUnicodeString& iSeparator) {
    if (iText.IsEmpty()) return true;
    // A separator text of any length but one never matches a text that is not empty.
    return iSeparator.GetLengthInChar() == 1 && LastChar(iText) == iSeparator[0];
}

bool IsRootAt(const KivUnicodeString& iText, int iPosition) {
    return iPosition == 0 || IsDrive(iText, iPosition);
}

bool IsRoot(const KivUnicodeString& iDirectory) {
    const int last = iDirectory.GetLengthInChar() - 1;
    // "C:\" has last = 2 and the drive "C:" before it, so it is a root; "C:\tmp\" has last = 6 and
    // is none. An empty text gives -1 and stops before any indexing.
    return last >= 0 && IsDirSeparator(iDirectory[static_cast<std::size_t>(last)]) &&
           IsRootAt(iDirectory, last);
}

KivXalFile::KivXalFileDesc KindOfEntry(KivEntryKind iKind) {
    switch (iKind) {
        case KivEntryDirectory:
            return KivXalFile::Dir;
        case KivEntryRegular:
            return KivXalFile::File;
        default:
            return KivXalFile::Nothing;
    }
}

KivXalFile::KivXalFileDesc KindOf(const KivUnicodeString& iPath, KivXalFile::KivXalFileDesc iWhenMissing) {
    const KivEntryKind kind = KivEntryKindOfPath(iPath);
    // The unknown kind is caught here because KindOfEntry would turn it into Nothing, and the
    // caller's iWhenMissing would be lost.
    return kind == KivEntryUnknown ? iWhenMissing : KindOfEntry(kind);
}

}  // namespace KivXalFileRules
