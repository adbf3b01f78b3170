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
//   "caf\xC3\xA9"            => L"caf\u00E9"
//   "\xF0\x9F\x98\x80"       => the pair D83D DE00
//   "\xED\xA0\x80"           => the lone unit D800
//   "\xED\xA0\xBD\xED\xB8\x80" => false (a pair must be written as 4 bytes)
//   "\xFF", "\xC0\x80", cut sequences => false
bool KivWideFromUtf8(const char* iText, std::size_t iLength, std::wstring* oWide);

// UTF-16 => WTF-8: pairs become 4 bytes, lone surrogates 3 bytes.
std::string KivUtf8FromWide(const wchar_t* iWide, std::size_t iLength);
std::string KivUtf8FromWide(const std::wstring& iWide);

// The wide form of a path for a file call; false for a path holding a NUL or
// bytes that are not WTF-8. A path too long for the classic calls (MAX_PATH,
// less room for a file name) is given as its full path in the \\?\ form
// (\\?\UNC\server\share\... for a UNC path), which has no such limit;
// shorter paths, relative ones included, are passed as they are:
//   "C:\\a\\b.txt"            => L"C:\\a\\b.txt"
//   "C:/a/<300 chars>"        => L"\\\\?\\C:\\a\\<300 chars>"
//   "\\\\srv\\share\\<300>"   => L"\\\\?\\UNC\\srv\\share\\<300>"
//   "\\\\?\\C:\\x"            => unchanged
//   "\\\\?\\C:"               => L"\\\\?\\C:\\" (the drive's root folder, not the volume)
bool KivWin32Path(const KivUnicodeString& iPath, std::wstring* oWide);
bool KivWin32Path(const char* iPath, std::size_t iLength, std::wstring* oWide);

#endif
