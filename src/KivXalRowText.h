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
#include <string_view>
#include <type_traits>

namespace KivXalRowText {

constexpr char kNewline = '\n';

// Character type of a text joined from texts of characters C...: bytes when
// all are bytes (all-ASCII texts), code points otherwise.
template <class... C>
using JoinedChar = std::conditional_t<((sizeof(C) == 1) && ...), char, char32_t>;

// The newlines of 8-bit text, found eight bytes at a time: for the many
// short rows of a table, where a search per row costs a call each.
class NewlineScan {
public:
    explicit NewlineScan(std::string_view iText) : _text(iText) { Load(); }

    // Position of the next newline, or the text's size when none is left.
    std::size_t Next() {
        while (_newlines == 0) {
            _word += kWordBytes;
            if (_word >= _text.size()) return _text.size();
            Load();
        }
        const std::size_t found = _word + static_cast<std::size_t>(__builtin_ctzll(_newlines)) / 8;
        _newlines &= _newlines - 1;
        return found;
    }

private:
    static constexpr std::size_t kWordBytes = 8;
    static constexpr std::uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7FULL;
    static constexpr std::uint64_t kNewlines = 0x0A0A0A0A0A0A0A0AULL;

    // The newlines of the (up to) eight bytes of the text at _word, the
    // first byte in the low bits; nothing is read past the text's end.
    void Load() {
        const std::size_t left = _text.size() - _word;
        if (left >= kWordBytes) {
            _newlines = Newlines(Word(_text.data() + _word));
        } else if (_text.size() >= kWordBytes) {
            // The text's last word, less the bytes already looked at.
            _newlines = Newlines(Word(_text.data() + _text.size() - kWordBytes)) >> (8 * (kWordBytes - left));
        } else {
            std::uint64_t word = 0;
            for (std::size_t at = 0; at < left; ++at)
                word |= std::uint64_t(static_cast<unsigned char>(_text[_word + at])) << (8 * at);
            _newlines = Newlines(word) & ((std::uint64_t(1) << (8 * left)) - 1);
        }
    }

    // Eight bytes, the first one low whatever the processor's byte order.
    static std::uint64_t Word(const char* iBytes) {
        std::uint64_t word;
        std::memcpy(&word, iBytes, kWordBytes);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        word = __builtin_bswap64(word);
#endif
        return word;
    }

    // The high bit of each newline byte of iWord; the exact test (no borrow
    // between bytes) marks no other byte.
    static std::uint64_t Newlines(std::uint64_t iWord) {
        const std::uint64_t zeroes = iWord ^ kNewlines;
        return ~(((zeroes & kLowSeven) + kLowSeven) | zeroes | kLowSeven);
    }

    std::string_view _text;
    std::size_t _word = 0;
    std::uint64_t _newlines = 0;
};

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
