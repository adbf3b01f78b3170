// The rules that the files of the path object share: its component masks,
// a few texts and separator tests, and the one rule for the kind of an
// existing entry.
#ifndef KivXalFileRules_h
#define KivXalFileRules_h

#include "KivDirectory.h"
#include "KivUnicodeString.h"
#include "KivXalFile.h"

#include <utility>

namespace KivXalFileRules {

// Component masks.
constexpr int kWholePath = KivXalFile::Dir | KivXalFile::File | KivXalFile::Ext;
constexpr int kDirAndName = KivXalFile::Dir | KivXalFile::File;

// A cached text whose 8-bit view is filled before any thread reads it.
struct CachedText {
    explicit CachedText(KivUnicodeString iText) : text(std::move(iText)) { text.ConvertToChar(); }
    KivUnicodeString text;
};

const KivUnicodeString& DotText();

bool Contains(const KivUnicodeString& iText, const KivUnicodeString& iPart);

KivUnicodeChar LastChar(const KivUnicodeString& iText);

// An empty text counts as ending with the separator (Get adds none then).
bool EndsWithSeparator(const KivUnicodeString& iText, const KivUnicodeString& iSeparator);

// The text before a separator at iPosition makes the separator a root's: the
// root of the tree ("/" of "/tmp") or of a drive ("C:\" of "C:\tmp").
bool IsRootAt(const KivUnicodeString& iText, int iPosition);

// A directory that is a root ("/", "\", "C:\", "C:/"): its separator is none
// to drop, since without it the path would name the working directory (of
// the drive, for "C:").
bool IsRoot(const KivUnicodeString& iDirectory);

// The one rule for the kind of an existing entry, links followed: a
// directory is Dir, a regular file File, anything else (FIFO, socket,
// device, dangling link) Nothing. The search takes the kind from the
// directory it reads, Is and Normalize from the status query of a path.
KivXalFile::KivXalFileDesc KindOfEntry(KivEntryKind iKind);

// The kind of what iPath names; iWhenMissing when the status query fails.
KivXalFile::KivXalFileDesc KindOf(const KivUnicodeString& iPath, KivXalFile::KivXalFileDesc iWhenMissing);

}  // namespace KivXalFileRules

#endif
