/*
 * Turns multi-line text, numbers, sizes and addresses into strings for traces. Rows are counted
 * from 1 and split at newlines, so a text ending in a newline has an empty last row; positions are
 * character indexes from 0, and -1 stands for a row or position that does not exist. The row
 * functions check their arguments with KIV_CHECK, then leave the scanning to the KivXalRowText
 * helpers, so they agree on where a row starts and ends. The functions share no state, and Indent
 * is the one that changes its argument.
 */
#include "KivXalTraces.h"

#include "KivCheck.h"
#include "KivXalRowText.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

using KivXalRowText::NextNewline;
using KivXalRowText::RowEnd;
using KivXalRowText::RowStart;

namespace {

KivUnicodeChar NewlineChar() {
    return KivUnicodeChar(KivXalRowText::kNewline);
}

// iText with iIndent before each of its iRows rows, in bytes when both are all ASCII.
template <class T, class I>
KivUnicodeString IndentRows(std::basic_string_view<T> iText, std::basic_string_view<I> iIndent, int iRows) {
    std::basic_string<KivXalRowText::JoinedChar<T, I>> indented;
    // The size is exact when iRows is the row count of iText: "ab\ncd" with a 2-character indent
    // needs 5 + 2 * 2 = 9. The loop does not depend on iRows.
    indented.reserve(iText.size() + static_cast<std::size_t>(iRows) * iIndent.size());
    // The test is <= so that the row after a final newline is indented too: with indent ">", "a\n"
    // becomes ">a\n>" and an empty text becomes ">".
    for (std::size_t start = 0; start <= iText.size();) {
        // Without a further newline find returns npos; the clamp to the text size makes the text
        // end close the last row.
        const std::size_t newline = std::min(iText.find(KivXalRowText::kNewline, start), iText.size());
        indented.append(iIndent.begin(), iIndent.end());
        // The newline is copied along with its row. The last row has none, so newline + 1 is
        // clamped again to stay inside iText.
        indented.append(iText.begin() + static_cast<std::ptrdiff_t>(start),
                        iText.begin() + static_cast<std::ptrdiff_t>(std::min(newline + 1, iText.size())));
        start = newline + 1;
    }
    return KivUnicodeString(std::move(indented));
}

// Value is deduced from the argument, so each DumpVal overload hands its own numeric type to
// BuildFromNum without a conversion on the way.
template <class Value>
KivUnicodeString BuildFrom(Value iValue, const char* iFormat) {
    KivUnicodeString result;
    result.BuildFromNum(iValue, iFormat);
    return result;
}

}  // namespace

// "a\nb\n" has 3 rows, the last one empty, and an empty text has 1.
int KivXalTraces::GetNbRows(const KivUnicodeString& text) {
    return 1 + KivXalRowText::CountNewlines(text, text.GetLengthInChar());
}

// An empty result can mean a refused row number or a row that is really empty, such as row 2 of
// "a\n\nb"; callers who need the difference must compare with GetNbRows first.
KivUnicodeString KivXalTraces::GetRowN(const KivUnicodeString& text, int rowNb) {
    if (!KIV_CHECK(rowNb <= GetNbRows(text), "rowNb<=GetNbRows(text)")) return KivUnicodeString();
    const int start = RowStart(text, rowNb);
    if (start < 0) return KivUnicodeString();
    // The newline is left out: row 2 of "ab\ncd" starts at 3 and ends at 5, which gives 2
    // characters.
    return text.SubString(start, RowEnd(text, start) - start);
}

// Counts the newlines before the position, so a newline belongs to the row it closes: in "ab\ncd"
// position 2 is on row 1 and position 3 on row 2. The text length itself is accepted, as the end
// of the last row.
int KivXalTraces::GetRowP(const KivUnicodeString& text, int currentPosition) {
    if (!KIV_CHECK(currentPosition >= 0, "currentPosition>=0")) return -1;
    if (!KIV_CHECK(currentPosition <= text.GetLengthInChar(), "currentPosition<=text.GetLengthInChar()"))
        return -1;
    return 1 + KivXalRowText::CountNewlines(text, currentPosition);
}

// The callers below rely on the search leaving out iStartPosition itself: PreviousRowPosition
// passes the position of a newline and expects the one before it.
int KivXalTraces::SearchSubCharBackward(const KivUnicodeString& iText, const KivUnicodeChar& iChar,
                                        int iStartPosition) {
    if (!KIV_CHECK(!iText.IsEmpty(), "iText.GetLengthInChar()")) return -1;
    if (!KIV_CHECK(iStartPosition <= iText.GetLengthInChar(), "iStartPosition<=iText.GetLengthInChar()"))
        return -1;
    return iText.FindCharBackward(iChar, iStartPosition);
}

// The row is given by number, so the rNext and rPrevious bits are refused and just rEnd matters.
// Row 2 of "ab\ncd" gives 3, or 5 with rEnd. A row number past the last row gives the negative
// result of RowStart.
int KivXalTraces::PositionOnRowWithNb(const KivUnicodeString& text, int rowNb, int iRowPosition) {
    if (!KIV_CHECK(rowNb > 0, "rowNb>0")) return -1;
    if (!KIV_CHECK(!(iRowPosition & rNext), "!(iRowPosition&rNext)")) return -1;
    if (!KIV_CHECK(!(iRowPosition & rPrevious), "!(iRowPosition&rPrevious)")) return -1;
    if (!KIV_CHECK(!text.IsEmpty(), "text.GetLengthInChar()>0")) return -1;
    const int start = RowStart(text, rowNb);
    if (start < 0 || !(iRowPosition & rEnd)) return start;
    return RowEnd(text, start);
}

namespace {

// Start or end of the row after the one whose newline is at iNewline.
int NextRowPosition(const KivUnicodeString& iText, int iNewline, bool iEnd) {
    if (iNewline < 0) return -1;
    // After a final newline this equals the text length, which is a valid start: "a\n" has an
    // empty row 2 that starts and ends at 2.
    const int start = iNewline + 1;
    return iEnd ? RowEnd(iText, start) : start;
}

// Start or end of the row before the one that starts just after iNewline.
int PreviousRowPosition(const KivUnicodeString& iText, int iNewline, bool iEnd) {
    if (iNewline < 0) return -1;
    // The newline that closes the previous row is that row's end, so no search is needed.
    if (iEnd) return iNewline;
    // In "ab\ncd\nef" with iNewline 5 the search finds 2 and the row starts at 3. When the
    // previous row is the first, the search gives -1 and the sum is 0.
    return KivXalTraces::SearchSubCharBackward(iText, NewlineChar(), iNewline) + 1;
}

}  // namespace

// Finds the newlines on both sides of iLocation and derives the wanted row from them. For
// "ab\ncd\nef" and location 4 they are at 2 and 5: the row itself runs from 3 to 5, the next from
// 6 to 8, the previous from 0 to 2. Without rNext or rPrevious the row of iLocation is used.
int KivXalTraces::PositionOnRowFromLocation(const KivUnicodeString& text, int iLocation, int iRowPosition,
                                            int* oRowNb) {
    if (!KIV_CHECK(iLocation >= 0, "iLocation>=0")) return -1;
    if (!KIV_CHECK(iLocation <= text.GetLengthInChar(), "iLocation<=text.GetLengthInChar()")) return -1;
    const int before = SearchSubCharBackward(text, NewlineChar(), iLocation);
    const int after = NextNewline(text, iLocation);
    // From here on a failure leaves -1 in *oRowNb; the two location checks above return before it
    // is written.
    if (oRowNb) *oRowNb = -1;
    if (!KIV_CHECK(!((iRowPosition & rNext) && (iRowPosition & rPrevious)),
                   "!(iRowPosition & rNext && iRowPosition & rPrevious)"))
        return -1;
    const bool end = (iRowPosition & rEnd) != 0;
    int result;
    if (iRowPosition & rNext)
        result = NextRowPosition(text, after, end);
    else if (iRowPosition & rPrevious)
        result = PreviousRowPosition(text, before, end);
    else
        result = end ? RowEnd(text, before + 1) : before + 1;
    // The number is that of the row reached, not of iLocation. It holds for a row's end as well,
    // because GetRowP counts a closing newline as part of its row.
    if (result >= 0 && oRowNb) *oRowNb = GetRowP(text, result);
    return result;
}

int KivXalTraces::Indent(KivUnicodeString& ioText, const KivUnicodeString& iIndent) {
    const int rows = GetNbRows(ioText);
    if (iIndent.IsEmpty()) return rows;
    // The nested visits pick an IndentRows for each pairing of character types. The result is
    // built completely before it is assigned, so the views into ioText, and into iIndent if it is
    // the same object, stay valid while they are read.
    ioText = ioText.VisitChars([&iIndent, rows](auto iChars) {
        return iIndent.VisitChars(
            [iChars, rows](auto iIndentChars) { return IndentRows(iChars, iIndentChars, rows); });
    });
    return rows;
}

KivUnicodeString KivXalTraces::DumpVal(int iValue, const char* iFormat) {
    return BuildFrom(iValue, iFormat);
}
KivUnicodeString KivXalTraces::DumpVal(unsigned int iValue, const char* iFormat) {
    return BuildFrom(iValue, iFormat);
}
KivUnicodeString KivXalTraces::DumpVal(long iValue, const char* iFormat) {
    return BuildFrom(iValue, iFormat);
}
KivUnicodeString KivXalTraces::DumpVal(unsigned long iValue, const char* iFormat) {
    return BuildFrom(iValue, iFormat);
}
KivUnicodeString KivXalTraces::DumpVal(long long iValue, const char* iFormat) {
    return BuildFrom(iValue, iFormat);
}
KivUnicodeString KivXalTraces::DumpVal(unsigned long long iValue, const char* iFormat) {
    return BuildFrom(iValue, iFormat);
}
KivUnicodeString KivXalTraces::DumpVal(double iValue, const char* iFormat) {
    return BuildFrom(iValue, iFormat);
}
KivUnicodeString KivXalTraces::DumpVal(long double iValue, const char* iFormat) {
    return BuildFrom(iValue, iFormat);
}

// A unit is left when the value reaches 10 of the next one, so the larger units start at 10: 10239
// stays in "o", while 10240 becomes "10 Ko". Fractions are cut, not rounded: 20479 gives "19 Ko".
// A caller's iFormat must suit a double, even though the number is whole.
KivUnicodeString KivXalTraces::GetSizeWithUnit(double iSize, const char* iFormat) {
    constexpr double kPerKilo = 0.0009765625;           // 2^-10
    constexpr double kPerGiga = 9.313225746154785e-10;  // 2^-30
    double number;
    const char* unit;
    if (iSize < 10240.0) {
        number = std::floor(iSize);
        // The extra space makes this unit as wide as the two-letter ones.
        unit = "  o";
    } else if (iSize < 10485760.0) {
        number = std::floor(iSize * kPerKilo);
        unit = " Ko";
    } else if (iSize < 10737418240.0) {
        number = std::floor(iSize * kPerKilo * kPerKilo);
        unit = " Mo";
    } else {
        number = std::floor(iSize * kPerGiga);
        unit = " Go";
    }
    KivUnicodeString result = BuildFrom(number, iFormat ? iFormat : "%g");
    result.Append(KivUnicodeString(unit));
    return result;
}

KivUnicodeString KivXalTraces::DumpPointer(const void* iPointer) {
    // Fixed width whatever the local "%p" gives: "0x" and 16 upper-case digits.
    char buffer[64] = {};
    // Widening through uintptr_t fills the upper digits with zeros where pointers are shorter than
    // 64 bits, and gives PRIX64 the exact argument type it needs.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(iPointer));
    std::snprintf(buffer, sizeof buffer, "0x%016" PRIX64, address);
    return KivUnicodeString(buffer);
}

KivUnicodeString KivXalTraces::DumpBaseUnknwon(const KivBaseUnknown*, const char*) {
    return KivUnicodeString();
}
KivUnicodeString KivXalTraces::DumpTSBaseUnknwon(const OrtelBaseUnknown*, const char*) {
    return KivUnicodeString();
}
KivUnicodeString KivXalTraces::DumpClass(const void*, const char*, const char*) {
    return KivUnicodeString();
}
KivUnicodeString KivXalTraces::DumpBitsPerPixels(unsigned int) {
    return KivUnicodeString();
}
KivUnicodeString KivXalTraces::DumpPixelSizes(float, float) {
    return KivUnicodeString();
}
KivUnicodeString KivXalTraces::DumpResolution(unsigned int, unsigned int) {
    return KivUnicodeString();
}
KivUnicodeString KivXalTraces::DumpSignedResolution(int, int) {
    return KivUnicodeString();
}
