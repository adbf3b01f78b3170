/// @file
/// A program's command line and standard streams: its arguments as UTF-8
/// text, and UTF-8 text written on standard output and error so that it
/// shows correctly on a terminal (a console window on Windows) and reaches a
/// file or pipe byte for byte.
#ifndef KivConsole_h
#define KivConsole_h

#include "KivExport.h"
#include "KivUnicodeString.h"

#include <cstddef>

/// The standard streams a program writes on.
enum KivStandardStream { KivStandardOutput = 1, KivStandardError = 2 };

/// Replaces the argc and argv that main received by the program's arguments
/// as UTF-8 text:
///   Linux                                  => unchanged, the bytes as given
///   Windows, wide command line
///     L"kivxal find \"caf\u00E9 1\""       => "kivxal", "find", "caf\xC3\xA9 1"
///     a lone surrogate L"\xD800"           => its WTF-8 form "\xED\xA0\x80"
///   Windows, no readable command line      => unchanged
/// On Windows the wide command line is cut into arguments as the system's
/// CommandLineToArgvW cuts it. The texts live until the program ends and
/// (*ioArgv)[*ioArgc] is null. Called once, by main, before other threads start.
KIVXAL_EXPORT void KivUtf8Arguments(int* ioArgc, char*** ioArgv);

/// iStream goes to a terminal (on Windows, to a console):
///   a terminal, a console window           => true
///   a file, a pipe, a device (/dev/null)   => false
///   closed, or any other value of iStream  => false
KIVXAL_EXPORT bool KivIsTerminal(KivStandardStream iStream);

/// Writes the iSize bytes of the UTF-8 text iText on iStream, all of them,
/// going on after partial writes and interruptions:
///   a file, pipe or device, a Linux terminal => the bytes unchanged (a line
///                                             end stays the one byte "\n")
///   a Windows console                      => the characters, through the
///     console's wide call; a character cut at the end of one call is
///     completed by the start of the next; bytes that are not UTF-8, and lone
///     surrogates, show as U+FFFD
/// 0 done. -1 failure (a closed stream, any other value of iStream), with
/// the system's reason in *oReason when oReason is given:
///   Linux   => strerror's text: "No space left on device", "Broken pipe"
///   Windows => the system's message, less its final period:
///              "There is not enough space on the disk"
///   no reason from the system => "write failed"
/// Two threads must not write on one stream at once.
KIVXAL_EXPORT int KivWriteStandard(KivStandardStream iStream, const char* iText, std::size_t iSize,
                                   KivUnicodeString* oReason);

#endif
