// Unicode text of the platform: KivUnicodeChar, KivUnicodeString, KivString.
//
// A KivUnicodeString holds code points; lengths and positions count code
// points, positions are 0-based and -1 means none. Its 8-bit text is UTF-8.
// Bytes that are not valid UTF-8 are kept as lone surrogates U+DC80..U+DCFF
// and written back as the same bytes, so any byte sequence survives a round
// trip through the string:
//   "caf\xC3\xA9"  => 4 characters, ConvertToChar() "caf\xC3\xA9"
//   "a\xFFb"       => 'a', U+DCFF, 'b', ConvertToChar() "a\xFFb"
// Decoding is strict: overlong forms, encoded surrogates (ED A0..ED BF),
// values above U+10FFFF and cut sequences are escaped byte by byte. A lone
// surrogate outside U+DC80..U+DCFF or a value above U+10FFFF, which only
// KivUnicodeChar(char32_t) can make, is written as U+FFFD (EF BF BD).
// Case mapping (ToLower, Compare) is Unicode simple case mapping and does not
// depend on the locale.
//
// A string whose characters are all ASCII is kept as its bytes, which are
// also its 8-bit view; any other string is kept as code points with a view
// written on demand. Every operation gives the same form for the same
// characters, so the form is invisible but to VisitChars.
#ifndef KivUnicodeString_h
#define KivUnicodeString_h

#include "KivExport.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

// Search direction of KivUnicodeString::SearchSubString.
enum KivSearchMode { SearchForward = 1, SearchBackward = 2 };

// One code point.
class KIVXAL_EXPORT KivUnicodeChar {
public:
    KivUnicodeChar() = default;
    // An 8-bit character: ASCII as is, a byte of 0x80 or more as its escape U+DC80..U+DCFF.
    KivUnicodeChar(char iChar)
        : _code(static_cast<unsigned char>(iChar) < 0x80 ? static_cast<unsigned char>(iChar)
                                                         : 0xDC00 + static_cast<unsigned char>(iChar)) {}
    explicit KivUnicodeChar(char32_t iCodePoint) : _code(iCodePoint) {}

    char32_t GetCode() const { return _code; }
    // True for the ASCII digits 0 to 9 only.
    bool IsDigit() const { return _code >= U'0' && _code <= U'9'; }
    bool operator==(const KivUnicodeChar& iOther) const { return _code == iOther._code; }
    bool operator!=(const KivUnicodeChar& iOther) const { return _code != iOther._code; }

private:
    char32_t _code = 0;
};

// 8-bit text, a value type.
class KIVXAL_EXPORT KivString {
public:
    KivString() = default;
    KivString(const char* iText) : _text(iText ? iText : "") {}
    const char* ConvertToChar() const { return _text.c_str(); }
    int GetLengthInChar() const { return static_cast<int>(_text.size()); }

private:
    std::string _text;
};

class KIVXAL_EXPORT KivUnicodeString {
public:
    KivUnicodeString() = default;
    // From 8-bit (UTF-8) text; nullptr gives the empty string.
    KivUnicodeString(const char* iText);
    // From iLength bytes of 8-bit text, which may hold NUL bytes.
    KivUnicodeString(const char* iText, std::size_t iLength);
    // iCount copies of iChar; iCount <= 0 gives the empty string.
    KivUnicodeString(const KivUnicodeChar& iChar, int iCount);
    // Takes over a sequence of code points (no copy when moved in and not all ASCII).
    explicit KivUnicodeString(std::u32string iCodePoints);
    // Takes over 8-bit (UTF-8) text, which becomes the string's view (no copy when moved in).
    explicit KivUnicodeString(std::string iText);
    KivUnicodeString(const KivUnicodeString&);
    KivUnicodeString(KivUnicodeString&&) noexcept;
    KivUnicodeString& operator=(const KivUnicodeString&);
    KivUnicodeString& operator=(KivUnicodeString&&) noexcept;
    // nullptr gives the empty string.
    KivUnicodeString& operator=(const char* iText);
    ~KivUnicodeString() = default;

    int GetLengthInChar() const { return static_cast<int>(_ascii ? _bytes.size() : _chars.size()); }
    bool IsEmpty() const { return GetLengthInChar() == 0; }
    // True when every character is below U+0080 (the empty string too).
    bool IsAscii() const { return _ascii; }
    // The character at iPosition; an out-of-range position gives U+0000.
    KivUnicodeChar operator[](std::size_t iPosition) const;

    // Out-of-range parts are clipped:
    //   "abcdef".SubString(2, 3)  => "cde"
    //   "abc".SubString(1, 0)     => ""
    //   "abc".SubString(2, 10)    => "c"
    //   "abc".SubString(-1, 2) or (5, 1) => ""
    KivUnicodeString SubString(int iStart, int iLength) const;
    // Inserts at iPosition (clipped to 0..length; the length appends).
    KivUnicodeString& Insert(int iPosition, const KivUnicodeString& iText);
    // Two ASCII strings join here, with no call into the library.
    KivUnicodeString& Append(const KivUnicodeString& iText) {
        if (!_ascii || !iText._ascii) return AppendWide(iText);
        _bytes.append(iText._bytes);
        return *this;
    }
    KivUnicodeString& Append(const KivUnicodeChar& iChar) {
        if (!_ascii || iChar.GetCode() >= 0x80) return AppendWide(iChar);
        _bytes.push_back(static_cast<char>(iChar.GetCode()));
        return *this;
    }
    // Appends iLength bytes of 8-bit (UTF-8) text, with no string made for
    // them when both sides are all ASCII; a null iText appends nothing.
    KivUnicodeString& Append(const char* iText, std::size_t iLength);
    KivUnicodeString& operator+=(const KivUnicodeString& iText) { return Append(iText); }
    // Replaces every occurrence of iOld by iNew in one left-to-right pass
    // (replacements are not searched again); returns the number replaced.
    //   "a//b///c".ReplaceAll("//", "/") => "a/b//c", returns 2
    // An empty iOld replaces nothing.
    int ReplaceAll(const KivUnicodeString& iOld, const KivUnicodeString& iNew);
    // Lower-cases in place (Unicode simple case mapping); returns the string.
    KivUnicodeString& ToLower();
    // Reserves room for iLength characters.
    void Reserve(int iLength);
    // Empties the string, keeping its storage for what comes next.
    void Clear() noexcept { BecomeEmpty(); }
    // Keeps the first iLength characters (clipped to 0..length), in place:
    //   "a/b/c".Truncate(3) => "a/b";  "abc".Truncate(-1) => ""
    KivUnicodeString& Truncate(int iLength) {
        if (!_ascii) return TruncateWide(iLength);
        if (iLength < 0) iLength = 0;
        if (static_cast<std::size_t>(iLength) < _bytes.size())
            _bytes.resize(static_cast<std::size_t>(iLength));
        return *this;
    }

    // SearchForward: first occurrence at or after iPosition (a negative
    // iPosition counts as 0). SearchBackward: last occurrence in the whole
    // string (iPosition is ignored).
    //   "a/b/c".SearchSubString("/", 0, SearchForward)  => 1
    //   "a/b/c".SearchSubString("/", 2, SearchForward)  => 3
    //   "a/b/c".SearchSubString("/", 0, SearchBackward) => 3
    //   "abc".SearchSubString("x")                      => -1
    // An empty iText is found at iPosition (forward; -1 beyond the length)
    // or at the length (backward).
    int SearchSubString(const KivUnicodeString& iText, int iPosition = 0,
                        KivSearchMode iMode = SearchForward) const;
    // 1-based position of the first occurrence at or after iPosition, 0 when none:
    //   "report.txt".FindPosition(".txt") => 7;  "abc".FindPosition("a") => 1
    int FindPosition(const KivUnicodeString& iText, int iPosition = 0) const;
    // 2 identical, 1 equal but for letter case, 0 otherwise.
    int Compare(const KivUnicodeString& iOther) const;

    // Position of the first iChar at or after iFrom (a negative iFrom counts
    // as 0), -1 when none.
    int FindChar(const KivUnicodeChar& iChar, int iFrom = 0) const;
    // Position of the last iChar before iBefore (clipped to the length), -1 when none.
    int FindCharBackward(const KivUnicodeChar& iChar, int iBefore) const;
    // True when the string begins with iStart (always for an empty iStart).
    bool StartsWith(const KivUnicodeString& iStart) const;

    // Calls iVisit with the characters, as a std::string_view when the string
    // is all ASCII (one byte per character) and as a std::u32string_view
    // otherwise, and returns what it returns. The view lives until the string changes.
    template <class F>
    decltype(auto) VisitChars(F&& iVisit) const {
        if (_ascii) return std::forward<F>(iVisit)(std::string_view(_bytes));
        return std::forward<F>(iVisit)(std::u32string_view(_chars));
    }

    bool operator==(const KivUnicodeString& iOther) const;
    bool operator!=(const KivUnicodeString& iOther) const { return !(*this == iOther); }
    // Exact comparison with 8-bit text (nullptr equals the empty string).
    bool operator==(const char* iText) const;
    bool operator!=(const char* iText) const { return !(*this == iText); }
    // Code point order, for ordered containers.
    bool operator<(const KivUnicodeString& iOther) const;

    // The 8-bit text, owned by the string and valid until the string changes.
    // The view is a cache, filled by the first call after a change (strings
    // built from 8-bit text start with it filled, and copies carry it); once
    // filled, calls only read it. Fill it before sharing a string between threads.
    // An all-ASCII string's view is its own storage, always filled.
    const char* ConvertToChar() const;
    const char* CastToCharPtr() const { return ConvertToChar(); }
    // Byte length of the 8-bit text.
    std::size_t GetLengthInBytes() const;
    // Writes the characters and a terminating 0 into oBuffer; returns the
    // wide characters written before the 0, -1 for a null oBuffer. Where
    // wchar_t has 32 bits (Linux) each character is one wide character and
    // oBuffer holds at least GetLengthInChar() + 1 of them; where it has 16
    // bits (Windows) the text is UTF-16, a character above U+FFFF taking two,
    // and oBuffer holds at least 2 * GetLengthInChar() + 1.
    int ConvertToWChar(wchar_t* oBuffer) const;

    // Replaces the content by iValue printed with a printf-style format that
    // holds one conversion (plus any text and "%%"). Flags, width and precision
    // are honoured, widths and precisions up to KivMaxFormatWidth (larger ones
    // count as that limit). Conversions: d i u o x X for integers, e E f F g G
    // a A for floating values; flags "-+ #0" ('#' is dropped for d, i, u).
    // An integer conversion reads the value as the type its length modifier
    // names, with the conversion's signedness: hh char, h short, l long (64
    // bits on Linux, 32 on Windows), ll q I64 64 bits, j intmax_t, z t I
    // pointer-sized, I32 32 bits. An integer is converted to that type as C
    // converts (modulo its width: "%hhd" of 300 is 44, "%I64x" of -1 is 16
    // f's); a floating value is truncated towards zero, saturating at that
    // type's range, NaN giving 0. Without a modifier, or with L, the value
    // keeps its own width (64 bits for a floating value). A floating
    // conversion ignores the modifier and prints an integer as its floating
    // value.
    // Refused (result empty, returns -1): nullptr, no conversion, more than one,
    // "%n", "%s", "%p", "%c", "*" widths or precisions, any other conversion
    // character, a format that ends inside a conversion.
    //   (42, "%04d")        => "0042"     (-5, "%03d") => "-05"
    //   (255u, "%X")        => "FF"       (2.5, "%d")  => "2"
    //   (7, "%.2f")         => "7.00"     (1, "%d%%")  => "1%"
    //   (300, "%hhd")       => "44"       (-1, "%x")   => "ffffffff"
    //   (-1, "%I64x")       => "ffffffffffffffff"
    //   (1LL << 40, "%I64d") => "1099511627776"
    //   (4294967301LL, "%I32d") => "5"    (-1, "%Iu") => "18446744073709551615"
    //   (1e300, "%hd")      => "32767"    (-2.5, "%u") => "0"
    //   (1e300, "%d")       => "9223372036854775807"
    //   (1, "%99999d")      => 4095 spaces and "1"
    //   "%d%d", "%%", "%5", "%s", "%*d", "%I6d" => refused
    // Returns the length of the result, or -1.
    int BuildFromNum(int iValue, const char* iFormat);
    int BuildFromNum(unsigned int iValue, const char* iFormat);
    int BuildFromNum(long iValue, const char* iFormat);
    int BuildFromNum(unsigned long iValue, const char* iFormat);
    int BuildFromNum(long long iValue, const char* iFormat);
    int BuildFromNum(unsigned long long iValue, const char* iFormat);
    int BuildFromNum(double iValue, const char* iFormat);
    int BuildFromNum(long double iValue, const char* iFormat);
    static constexpr int KivMaxFormatWidth = 4096;

    // Reads an unsigned decimal number; only the format "%u" is known.
    // The whole text must be digits ("" reads as nothing done). A value above
    // 4294967295 saturates to 4294967295. Returns 1 when a number was read,
    // 0 when the text is no number (oValue untouched), -1 for another format
    // or a null oValue.
    //   "0042" => 42, 1;   "12a" => 0;   "99999999999" => 4294967295, 1
    int ConvertToNum(unsigned int* oValue, const char* iFormat) const;

    std::size_t Hash() const;

private:
    void Changed() { _utf8Valid = false; }
    // Decodes _bytes, which are not all ASCII, into _chars.
    void Decode();
    // Append when either side is not all ASCII.
    KivUnicodeString& AppendWide(const KivUnicodeString& iText);
    KivUnicodeString& AppendWide(const KivUnicodeChar& iChar);
    // Truncate when the string is not all ASCII.
    KivUnicodeString& TruncateWide(int iLength);
    void BecomeEmpty() noexcept {
        _chars.clear();
        _bytes.clear();
        _ascii = true;
        _utf8Valid = true;
    }
    void Widen(std::size_t iExtra);
    void NarrowIfAscii();
    void AdoptChars(std::u32string&& ioChars);

    // All ASCII: _bytes holds the characters and _chars is empty. Otherwise
    // _chars holds them and _bytes is the 8-bit view when _utf8Valid.
    std::u32string _chars;
    mutable std::string _bytes;
    bool _ascii = true;
    mutable bool _utf8Valid = true;  // always true while _ascii
};

KIVXAL_EXPORT KivUnicodeString operator+(const KivUnicodeString& iLeft, const KivUnicodeString& iRight);
// Appends to a temporary left side in place, so that a + b + c copies a once.
KIVXAL_EXPORT KivUnicodeString operator+(KivUnicodeString&& iLeft, const KivUnicodeString& iRight);

namespace std {
template <>
struct hash<KivUnicodeString> {
    std::size_t operator()(const KivUnicodeString& iText) const { return iText.Hash(); }
};
}  // namespace std

#endif
