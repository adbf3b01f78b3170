// Full paths for the Win32 calls: relative parts taken from the working
// directory, either by the system or with every name kept as written. Paths
// here are wide and hold backslashes only.
#ifndef KivFullPath_h
#define KivFullPath_h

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

#endif
