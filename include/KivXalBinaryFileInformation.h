/// @file
/// Whether a file is a program or library (extension "exe" or "dll", in any
/// letter case) and, for such a file, whether it is a 32-bit or a 64-bit
/// executable. The answer is worked out once, by the constructor; later
/// changes to the file are not seen, and copies carry the answer over.
///   existing tool.exe, 64-bit header   => IsBinary, IsBinary64bit
///   existing LIB.DLL, 32-bit header    => IsBinary, IsBinary32bit
///   existing tool.exe, no valid header => IsBinary only
///   missing tool.exe, readme.txt, exe, tool.exe.bak => nothing
#ifndef KivXalBinaryFileInformation_h
#define KivXalBinaryFileInformation_h

#include "KivExport.h"
#include "KivUnicodeString.h"
#include "KivXalFile.h"

#include <cstdint>

/// The executable kind of one file, read when the object is built.
class KIVXAL_EXPORT KivXalBinaryFileInformation {
public:
    /// Examines the file iPath names (its header is read only for "exe" and
    /// "dll"). A file that is missing or unreadable simply answers false below.
    explicit KivXalBinaryFileInformation(KivUnicodeString iPath);
    /// Copies the answers; the file is not examined again.
    KivXalBinaryFileInformation(const KivXalBinaryFileInformation& iOther);
    /// Copies the answers; the file is not examined again.
    KivXalBinaryFileInformation& operator=(const KivXalBinaryFileInformation& iOther);
    /// Releases the members only: the file was never kept open.
    ~KivXalBinaryFileInformation();

    /// The file existed with the extension "exe" or "dll".
    bool IsBinary() const;
    /// It was one and its header named a 32-bit executable.
    bool IsBinary32bit() const;
    /// It was one and its header named a 64-bit executable.
    bool IsBinary64bit() const;

private:
    KivXalFile _file;
    std::uint32_t _binaryFlags;
};

#endif
