// The UTF-16 text of the Win32 wide calls, from the platform's 8-bit text and
// back. 8-bit text is UTF-8, generalised (WTF-8, KivUtf8Rule::Generalised)
// so that a lone surrogate, which Windows file names may hold, has a form of
// its own: the three bytes ED A0 80 .. ED BF BF. Decoding the 8-bit text of
// a name gives the name's UTF-16 back, unit for unit; a text with any byte
// that begins no sequence is refused whole.
#ifndef KivWideText_h
#define KivWideText_h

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

#endif
