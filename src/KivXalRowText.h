// Newline searches over the rows of a multi-line text, shared by the row
// operations and the table renderer. Rows are separated by '\n' and numbered
// from 1; positions are 0-based.
#ifndef KivXalRowText_h
#define KivXalRowText_h

#include "KivUnicodeString.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace KivXalRowText {

constexpr char kNewline = '\n';

// Character type of a text joined from texts of characters C...: bytes when
// all are bytes (all-ASCII texts), code points otherwise.
template <class... C>
using JoinedChar = std::conditional_t<((sizeof(C) == 1) && ...), char, char32_t>;

// Position of the first newline at or after iFrom (a negative iFrom counts
// as 0), -1 when none. Searched here rather than through FindChar, so that
// the search of a short cell costs no more than the search itself.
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
