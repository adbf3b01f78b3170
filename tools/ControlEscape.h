// Control characters shown as escapes, so that a name never breaks a line or
// drives the terminal: "\n", "\t", "\r", "\x1b", "\u009b" (C1 controls).
// Where a backslash is a name's byte (no separator), it may be shown as "\\",
// so that the escape of a line end and a name holding "\n" differ, as with
// ls -b. Other bytes, invalid UTF-8 included, are kept.
#ifndef ControlEscape_h
#define ControlEscape_h

#include "KivUnicodeString.h"

#include <cstddef>
#include <string>

// How a backslash is shown.
enum class Backslash { Kept, Escaped };

// Escaped where the system's separator is not a backslash; kept where it is.
Backslash BackslashOfNames();

// Appends the iSize bytes of iText to ioOut with its control characters
// escaped.
void AppendEscaped(const char* iText, std::size_t iSize, std::string& ioOut,
                   Backslash iBackslash = Backslash::Kept);
void AppendEscaped(const KivUnicodeString& iText, std::string& ioOut, Backslash iBackslash = Backslash::Kept);
// iText with its control characters escaped.
KivUnicodeString Escaped(const KivUnicodeString& iText, Backslash iBackslash = Backslash::Kept);

#endif
