/// @file
/// KivXalTraces: static helpers for multi-line diagnostic texts.
///
/// Row operations: a text's rows are separated by '\n' and numbered from 1;
/// a text with n newlines has n + 1 rows (the empty text has one empty row,
/// a text ending with a newline has an empty last row). Positions are 0-based
/// and may equal the length. The newline at the end of a row belongs to it.
///   GetNbRows("a\nb\n")                       => 3
///   GetRowN("first\nsecond\nthird", 2)         => "second"
///   GetRowP("first\nsecond", 6)                => 2 (the "s" of "second")
///   PositionOnRowWithNb("first\nsecond", 1, rEnd) => 5 (its newline)
///   Indent("a\nb\n", "> ")                     => 3, "> a\n> b\n> "
///
/// Value formatting: numbers through a printf-style format, byte sizes with a
/// unit, pointers in hexadecimal.
///   DumpVal(42, "%04d")                => "0042"
///   DumpVal(-5, "%I64d")               => "-5"
///   DumpVal(4294967301LL, "%I32d")     => "5"
///   DumpVal(300, "%hhd")               => "44"
///   GetSizeWithUnit(10239, nullptr)    => "10239  o"
///   GetSizeWithUnit(10240, nullptr)    => "10 Ko"
///   GetSizeWithUnit(123456789, nullptr) => "117 Mo"
///   DumpPointer((void*)0x1234)          => "0x0000000000001234"
///
/// Failed preconditions are reported through Check_TRUE_Failed__ and answered
/// with -1 (the empty string for GetRowN).
#ifndef KivXalTraces_h
#define KivXalTraces_h

#include "KivExport.h"
#include "KivUnicodeString.h"

/// Interface base classes of the host platform; only pointers to them pass here.
/// @{
struct KivBaseUnknown;
struct OrtelBaseUnknown;
/// @}

/// Static text helpers; every result is a new string owned by the caller.
class KIVXAL_EXPORT KivXalTraces {
public:
    /// Bits of iRowPosition. rEnd combines with rNext or rPrevious;
    /// rNext and rPrevious exclude each other; other bits are ignored.
    enum RowPosition {
        rBegin = 0,    ///< the start of the row
        rEnd = 1,      ///< the end of the row instead of its start
        rNext = 2,     ///< the row after the one holding the position
        rPrevious = 4  ///< the row before the one holding the position
    };

    /// Stateless: constructions do nothing, assignments only return the object.
    /// @{
    KivXalTraces() = default;
    KivXalTraces(const KivXalTraces&) = default;
    KivXalTraces(KivXalTraces&&) = default;
    KivXalTraces& operator=(const KivXalTraces&) { return *this; }
    KivXalTraces& operator=(KivXalTraces&&) { return *this; }
    /// @}

    /// Number of rows: 1 plus the number of newlines.
    static int GetNbRows(const KivUnicodeString& text);
    /// Text of row rowNb without its newline. Empty below 1; above the row
    /// count the check "rowNb<=GetNbRows(text)" is reported.
    static KivUnicodeString GetRowN(const KivUnicodeString& text, int rowNb);
    /// Number of the row holding currentPosition (0..length), -1 on failure.
    static int GetRowP(const KivUnicodeString& text, int currentPosition);
    /// Start (or with rEnd the end) of row rowNb; -1 when the text has fewer rows.
    /// rNext and rPrevious are refused here, as is the empty text.
    static int PositionOnRowWithNb(const KivUnicodeString& text, int rowNb, int iRowPosition);
    /// Start or end of the row holding iLocation, or of the row after (rNext)
    /// or before (rPrevious) it; -1 when there is none. oRowNb, when given,
    /// receives that row's number (-1 when there is none).
    static int PositionOnRowFromLocation(const KivUnicodeString& text, int iLocation, int iRowPosition,
                                         int* oRowNb);
    /// Position of the nearest iChar strictly before iStartPosition, -1 when none.
    static int SearchSubCharBackward(const KivUnicodeString& iText, const KivUnicodeChar& iChar,
                                     int iStartPosition);
    /// Puts iIndent in front of every row of ioText, the empty last row after a
    /// final newline included, and returns the number of rows. Newlines inside
    /// iIndent do not count as rows of the text.
    static int Indent(KivUnicodeString& ioText, const KivUnicodeString& iIndent);

    /// iValue printed with iFormat by KivUnicodeString::BuildFromNum (the
    /// empty text when the format is refused). A length modifier, C's (hh h l
    /// ll j z t q) or the Windows runtime's (I64, I32, I: 64 bits, 32 bits,
    /// pointer-sized on both systems), converts the value to the type it names.
    /// @{
    static KivUnicodeString DumpVal(int iValue, const char* iFormat);
    static KivUnicodeString DumpVal(unsigned int iValue, const char* iFormat);
    static KivUnicodeString DumpVal(long iValue, const char* iFormat);
    static KivUnicodeString DumpVal(unsigned long iValue, const char* iFormat);
    static KivUnicodeString DumpVal(long long iValue, const char* iFormat);
    static KivUnicodeString DumpVal(unsigned long long iValue, const char* iFormat);
    static KivUnicodeString DumpVal(double iValue, const char* iFormat);
    static KivUnicodeString DumpVal(long double iValue, const char* iFormat);
    /// @}
    /// iSize bytes in the largest unit of which there are at least ten:
    /// "  o", " Ko", " Mo", " Go", the number rounded down and written with
    /// iFormat ("%g" when null).
    static KivUnicodeString GetSizeWithUnit(double iSize, const char* iFormat);
    /// "0x" and the address as 16 upper-case hexadecimal digits.
    static KivUnicodeString DumpPointer(const void* iPointer);

    /// Dumps of image and interface values: always the empty text.
    /// @{
    static KivUnicodeString DumpBaseUnknwon(const KivBaseUnknown*, const char*);
    static KivUnicodeString DumpTSBaseUnknwon(const OrtelBaseUnknown*, const char*);
    static KivUnicodeString DumpClass(const void*, const char*, const char*);
    static KivUnicodeString DumpBitsPerPixels(unsigned int);
    static KivUnicodeString DumpPixelSizes(float, float);
    static KivUnicodeString DumpResolution(unsigned int, unsigned int);
    static KivUnicodeString DumpSignedResolution(int, int);
    /// @}
};

#endif
