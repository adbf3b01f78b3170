/// @file
/// Width of an executable file, read from the file's own header (this
/// platform has no system call that tells it).
///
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
/// with KivBinaryNotExamined. iPath's 8-bit text is handed to the system unchanged.
KIVXAL_EXPORT KivBinaryType KivGetBinaryType(const KivUnicodeString& iPath);

#endif
