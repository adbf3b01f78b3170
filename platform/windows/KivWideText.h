// The UTF-16 text of the Win32 wide calls, from the platform's 8-bit text and
// back. 8-bit text is UTF-8, generalised (WTF-8) so that a lone surrogate,
// which Windows file names may hold, has a form of its own: the three bytes
// ED A0 80 .. ED BF BF. Decoding the 8-bit text of a name gives the name's
// UTF-16 back, unit for unit.
#ifndef KivWideText_h
#define KivWideText_h

#include "KivUnicodeString.h"

#include <cstddef>
#include <string>

// WTF-8 => UTF-16; false (oWide emptied) when the bytes are not WTF-8:
//   "caf\xC3\xA9"                 => L"caf\u00E9"
//   "\xF0\x9F\x98\x80"            => the pair D83D DE00
//   "\xED\xA0\x80"                => the lone unit D800
//   "\xED\xA0\xBD\xED\xB8\x80"    => false (a pair must be written as 4 bytes)
//   "\xFF", "\xC0\x80", cut sequences => false
bool KivWideFromUtf8(const char* iText, std::size_t iLength, std::wstring* oWide);

// UTF-16 => WTF-8: pairs become 4 bytes, lone surrogates 3 bytes.
std::string KivUtf8FromWide(const wchar_t* iWide, std::size_t iLength);
std::string KivUtf8FromWide(const std::wstring& iWide);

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
