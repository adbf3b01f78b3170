// What the library constructs at load, in order; destroyed in reverse.
//
// C++ orders static objects only within one file, so every static object of
// the library whose order matters is defined here, in its step, and nowhere
// else. Later steps go below the earlier ones.
#include "KivXalFile.h"

// Step 1: the separator strings of the path object.
KivUnicodeString KivXalFile::_WinDirSep(KivUnicodeChar('\\'), 1);
KivUnicodeString KivXalFile::_UnxDirSep(KivUnicodeChar('/'), 1);
KivUnicodeString KivXalFile::_WinPathsSep(KivUnicodeChar(';'), 1);
KivUnicodeString KivXalFile::_UnxPathsSep(KivUnicodeChar(':'), 1);
KivUnicodeString KivXalFile::_empty("");
