// The paths of the Win32 calls: the wide form of a path for a file call, and
// full paths, their relative parts taken from the working directory, either
// by the system or with every name kept as written. Wide paths here hold
// backslashes only.
#ifndef KivFullPath_h
#define KivFullPath_h

#include "KivUnicodeString.h"

#include <cstddef>
#include <string>

// The full path as the system makes it (GetFullPathNameW): "." and ".."
// resolved, and a name's trailing dots and spaces dropped. False when the
// system cannot make it.
bool KivSystemFullPath(const std::wstring& iPath, std::wstring* oFull);

// A name of iPath ends with a dot or a space, which the system would drop
// ("." and ".." are no names; the drive of "C:." is none either):
//   L"C:\\d\\a."  L".\\b "  L"d.\\x"  => true
//   L"C:\\d\\a"  L"..\\x"  L"C:."     => false
bool KivHasTrimmedName(const std::wstring& iPath);

// The last name of iPath is one that the classic calls take for a device,
// whatever the folder: CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9, COM and LPT
// with a superscript 1, 2 or 3, CONIN$ and CONOUT$, in any letter case,
// with or without an extension and trailing dots or spaces:
//   L"C:\\d\\nul"  L"aux.txt"  L"Con . x"  L"com1 "  L"C:lpt9"  => true
//   L"C:\\d\\nul\\x"  L"nul2"  L"comx"  L"C:\\d\\"  => false
bool KivHasDeviceName(const std::wstring& iPath);

// The full path with every name kept as written: "." and ".." resolved here
// (".." stops at the root), the working directory (of the path's drive, for
// "C:x"; its root, for "\x") asked of the system without any name of iPath.
// With the working directory C:\w:
//   L"a."            => L"C:\\w\\a."
//   L"..\\x\\.\\b "  => L"C:\\x\\b "
//   L"\\d.\\f"       => L"C:\\d.\\f"
//   L"C:\\d\\..\\..\\e." => L"C:\\e."
//   L"\\\\srv\\sh\\..\\a." => L"\\\\srv\\sh\\a."
bool KivUntrimmedFullPath(const std::wstring& iPath, std::wstring* oFull);

// The \\?\ form of a full path, which the system takes as it is:
//   L"C:\\d\\a."        => L"\\\\?\\C:\\d\\a."
//   L"\\\\srv\\sh\\a."  => L"\\\\?\\UNC\\srv\\sh\\a."
std::wstring KivLongForm(const std::wstring& iFull);

// The wide form of a path for a file call, each slash made a backslash;
// false for a path holding a NUL or bytes that are not WTF-8, and for one
// longer than the 32,767 units that the system takes, as given or in its
// \\?\ form (the last error is then ERROR_INVALID_NAME or
// ERROR_FILENAME_EXCED_RANGE). The \\?\ form of the full path, which the system takes as it
// is, is given for a path that the classic calls would not take as written:
// - a name ending with a dot or a space, which they drop, or a last name
//   that they take for a device ("nul", "aux.txt", "com1 "): the full path is
//   then made with every name kept ("." and ".." resolved, "C:x" from the
//   drive's working directory, "\x" from the working directory's root);
// - a path too long for them (MAX_PATH, less room for a file name), made
//   full by the system (\\?\UNC\server\share\... for a UNC path).
// Other paths, relative ones included, are passed as they are (working
// directory C:\w below):
//   "C:\\a\\b.txt"                => L"C:\\a\\b.txt"
//   "C:/a/b.txt"                  => L"C:\\a\\b.txt"
//   "C:\\"                        => L"C:\\" (the drive's root; "C:" is its working directory)
//   "C:/a/<300 chars>"            => L"\\\\?\\C:\\a\\<300 chars>"
//   "\\\\srv\\share\\<300>"       => L"\\\\?\\UNC\\srv\\share\\<300>"
//   "C:\\d\\a."                   => L"\\\\?\\C:\\d\\a."
//   ".\\b "                       => L"\\\\?\\C:\\w\\b "
//   "..\\x\\.\\d.\\f"             => L"\\\\?\\C:\\x\\d.\\f"
//   "\\\\srv\\sh\\a."             => L"\\\\?\\UNC\\srv\\sh\\a."
//   "\\\\?\\C:\\x"                => unchanged
//   "\\\\?\\C:\\x/f.txt"          => L"\\\\?\\C:\\x\\f.txt"
//   "\\\\?\\C:"                   => L"\\\\?\\C:\\" (the drive's root folder, not the volume)
//   "C:\\d\\nul", "C:\\d\\Aux.txt"    => L"\\\\?\\C:\\d\\nul", L"\\\\?\\C:\\d\\Aux.txt"
//   "nul"                         => L"\\\\?\\C:\\w\\nul"
//   "\\\\.\\C:\\d\\a."            => L"\\\\?\\C:\\d\\a." (the system would make it C:\d\a)
//   "\\\\.\\C:\\d\\..\\e"          => unchanged (the system makes \\.\ paths full itself)
//   "\\\\.\\NUL", "\\\\.\\pipe\\p"       => unchanged (devices)
//   "C:\\<32,764 units>"          => false
bool KivWin32Path(const KivUnicodeString& iPath, std::wstring* oWide);
bool KivWin32Path(const char* iPath, std::size_t iLength, std::wstring* oWide);

#endif
