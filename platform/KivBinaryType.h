/// @file
/// Width of an executable file.
///
/// POSIX systems have no call that tells it: the file's own header is read.
/// The file must be a regular file that starts with "MZ", whose 32-bit
/// little-endian offset at 0x3C points at "PE\0\0", followed by the 20-byte
/// COFF header and an optional header of at least two bytes, whose first two
/// bytes (little-endian) are its magic. Every offset is checked against the
/// file's size; only the bytes needed are read.
///
///   magic 0x10B (PE32)                     => KivBinary32bit (0)
///   magic 0x20B (PE32+)                    => KivBinary64bit (6)
///   valid PE header, any other magic       => KivBinaryOther
///   "MZ" but no "PE\0\0" at the offset     => KivBinaryNotExamined
///   offset at 0x3C beyond the file         => KivBinaryNotExamined
///   truncated DOS, COFF or optional header => KivBinaryNotExamined
///   no "MZ", empty, missing, unreadable,
///   directory or other non-regular file    => KivBinaryNotExamined
///
/// Windows asks GetBinaryTypeW first:
///
///   SCS_32BIT_BINARY                       => KivBinary32bit
///   SCS_64BIT_BINARY                       => KivBinary64bit
///   any other kind, e.g. SCS_DOS_BINARY
///   for "MZ" without a whole PE header     => KivBinaryOther
///   GetBinaryTypeW fails                   => the header, as above
///
/// GetBinaryTypeW answers for programs only and fails on every DLL, which
/// would leave each DLL without a width: the header answers for it, so that a
/// DLL has the same width on Windows as on POSIX systems.
#ifndef KivBinaryType_h
#define KivBinaryType_h

#include "KivExport.h"
#include "KivUnicodeString.h"

/// Width of an executable, as in the table above.
enum KivBinaryType {
    KivBinaryNotExamined = -1,  ///< not a readable executable
    KivBinary32bit = 0,         ///< PE32
    KivBinary64bit = 6,         ///< PE32+
    KivBinaryOther = 255        ///< a valid header of another kind
};

/// The width of the executable iPath names; never fails otherwise than
/// with KivBinaryNotExamined. iPath's 8-bit text is handed to the system
/// unchanged (as UTF-16 on Windows); a path holding a NUL is not examined.
KIVXAL_EXPORT KivBinaryType KivGetBinaryType(const KivUnicodeString& iPath);

#endif
