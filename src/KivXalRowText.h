// Newline searches over the rows of a multi-line text, shared by the row
// operations and the table renderer. Rows are separated by '\n' and numbered
// from 1; positions are 0-based.
#ifndef KivXalRowText_h
#define KivXalRowText_h

#include "KivUnicodeString.h"

#include <algorithm>
#include <string>

namespace KivXalRowText {

constexpr char32_t kNewline = U'\n';

// Position of the first newline at or after iFrom, -1 when none.
inline int NextNewline(const KivUnicodeString& iText, int iFrom)
{
    const std::u32string& chars = iText.GetCodePoints();
    const std::size_t found = chars.find(kNewline, static_cast<std::size_t>(std::max(iFrom, 0)));
    return found == std::u32string::npos ? -1 : static_cast<int>(found);
}

// End of the row that starts at iStart: its newline, or the length for the last row.
inline int RowEnd(const KivUnicodeString& iText, int iStart)
{
    const int found = NextNewline(iText, iStart);
    return found < 0 ? iText.GetLengthInChar() : found;
}

// Start of row iRowNb, -1 when the text has fewer rows (or iRowNb is below 1).
inline int RowStart(const KivUnicodeString& iText, int iRowNb)
{
    if (iRowNb < 1)
        return -1;
    int start = 0;
    for (int row = 1; row < iRowNb; ++row) {
        const int found = NextNewline(iText, start);
        if (found < 0)
            return -1;
        start = found + 1;
    }
    return start;
}

// Number of newlines before iEnd (clipped to the text).
inline int CountNewlines(const KivUnicodeString& iText, int iEnd)
{
    const std::u32string& chars = iText.GetCodePoints();
    const std::size_t end = std::min(static_cast<std::size_t>(std::max(iEnd, 0)), chars.size());
    return static_cast<int>(std::count(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(end), kNewline));
}

}  // namespace KivXalRowText

#endif
