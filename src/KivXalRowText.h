// Newline searches over the rows of a multi-line text, shared by the row
// operations and the table renderer. Rows are separated by '\n' and numbered
// from 1; positions are 0-based.
#ifndef KivXalRowText_h
#define KivXalRowText_h

#include "KivUnicodeString.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace KivXalRowText {

constexpr char kNewline = '\n';

// Character type of a text joined from texts of characters C...: bytes when
// all are bytes (all-ASCII texts), code points otherwise.
template <class... C>
using JoinedChar = std::conditional_t<((sizeof(C) == 1) && ...), char, char32_t>;

// Position of the first newline in iChars at or after iFrom, the size when
// none. Bytes are tested eight at a time within the text, which finds the
// end of a short row without the call and the branches of memchr.
template <class T>
std::size_t NewlineFrom(std::basic_string_view<T> iChars, std::size_t iFrom) {
    const std::size_t size = iChars.size();
    std::size_t at = std::min(iFrom, size);
    if constexpr (sizeof(T) == 1 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        constexpr std::uint64_t kNewlines = kOnes * static_cast<unsigned char>(kNewline);
        for (; size - at >= 8; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, iChars.data() + at, 8);
            const std::uint64_t x = word ^ kNewlines;
            // The lowest high bit set marks the first zero byte of x exactly.
            const std::uint64_t zeros = (x - kOnes) & ~x & (kOnes << 7);
            if (zeros != 0) return at + static_cast<std::size_t>(__builtin_ctzll(zeros) / 8);
        }
    }
    while (at != size && iChars[at] != T(kNewline)) ++at;
    return at;
}

// Position of the first newline at or after iFrom (a negative iFrom counts
// as 0), -1 when none.
inline int NextNewline(const KivUnicodeString& iText, int iFrom) {
    return iText.VisitChars([iFrom](auto iChars) {
        const std::size_t found = iChars.find(kNewline, static_cast<std::size_t>(std::max(iFrom, 0)));
        return found == iChars.npos ? -1 : static_cast<int>(found);
    });
}

// Number of characters after the last newline, searched from the end: the
// cost is the length of the last row only.
inline int LastRowLength(const KivUnicodeString& iText) {
    return iText.VisitChars([](auto iChars) {
        const std::size_t newline = iChars.rfind(kNewline);
        return static_cast<int>(newline == iChars.npos ? iChars.size() : iChars.size() - 1 - newline);
    });
}

// End of the row that starts at iStart: its newline, or the length for the last row.
inline int RowEnd(const KivUnicodeString& iText, int iStart) {
    const int found = NextNewline(iText, iStart);
    return found < 0 ? iText.GetLengthInChar() : found;
}

// Start of row iRowNb, -1 when the text has fewer rows (or iRowNb is below 1).
inline int RowStart(const KivUnicodeString& iText, int iRowNb) {
    if (iRowNb < 1) return -1;
    int start = 0;
    for (int row = 1; row < iRowNb; ++row) {
        const int found = NextNewline(iText, start);
        if (found < 0) return -1;
        start = found + 1;
    }
    return start;
}

// Number of newlines before iEnd (clipped to the text).
inline int CountNewlines(const KivUnicodeString& iText, int iEnd) {
    return iText.VisitChars([iEnd](auto iChars) {
        const std::size_t end = std::min(static_cast<std::size_t>(std::max(iEnd, 0)), iChars.size());
        return static_cast<int>(
            std::count(iChars.begin(), iChars.begin() + static_cast<std::ptrdiff_t>(end), kNewline));
    });
}

}  // namespace KivXalRowText

#endif
