// Control characters shown as escapes, so that a name never breaks a line or
// drives the terminal: "\n", "\t", "\r", "\x1b", "\u009b" (C1 controls).
// Other bytes, invalid UTF-8 included, are kept.
#ifndef ControlEscape_h
#define ControlEscape_h

#include "KivUnicodeString.h"

#include <string>

// Appends iText to ioOut with its control characters escaped.
void AppendEscaped(const KivUnicodeString& iText, std::string& ioOut);
// iText with its control characters escaped.
KivUnicodeString Escaped(const KivUnicodeString& iText);

#endif
