#include "KivXalTableDump.h"

#include "KivCheck.h"
#include "KivXalRowText.h"
#include "KivXalTraces.h"
#include "internal/KivThreadSlot.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using KivXalRowText::kNewline;
using KivXalRowText::NewlineScan;

namespace {

// The bits of a stored alignment that Dump reads.
constexpr int kAlignBits = 3;

bool IsIndexIn(int iIndex, int iCount) {
    return iIndex >= 1 && iIndex <= iCount;
}

// The checks of the operations that address one cell, in their order.
bool IsCellIndex(int iColumnIndex, int iColumnCount, int iRowIndex, int iRowCount) {
    if (!KIV_CHECK(IsIndexIn(iColumnIndex, iColumnCount), "1<=iColumnIndex && iColumnIndex<=_columns.Size()"))
        return false;
    if (!KIV_CHECK(IsIndexIn(iRowIndex, iRowCount), "1<=iRowIndex && iRowIndex<=GetNbRows()")) return false;
    return true;
}

// Number of fill spaces for a cell of iLength in a column of iWidth.
std::size_t FillLength(std::size_t iLength, int iWidth) {
    const std::size_t width = iWidth >= 1 ? static_cast<std::size_t>(iWidth) : 0;
    return width > iLength ? width - iLength : 0;
}

// Writes the table row by row into one buffer of characters C, reserved for
// cells that fit their column's width. Room is made blank (spaces) a row at
// a time, while the row is written, so that fill and a separator of spaces
// need no writing; a longer cell (changed through GetColumn) makes more.
template <class C>
class DumpWriter {
public:
    DumpWriter(std::size_t iExpectedLength, std::basic_string<C> iSeparator)
        : _separator(std::move(iSeparator)),
          _blankSeparator(_separator.find_first_not_of(C(' ')) == std::basic_string<C>::npos) {
        _out.reserve(iExpectedLength);
    }

    // Makes the next iLength characters blank room.
    void Blank(std::size_t iLength) { Room(iLength); }

    // iCell padded to iWidth, then the separator; only aRight in the two low
    // bits of iAlign puts the fill first.
    template <class T>
    void Cell(std::basic_string_view<T> iCell, int iWidth, int iAlign) {
        const std::size_t fill = FillLength(iCell.size(), iWidth);
        C* out = Room(iCell.size() + fill + _separator.size());
        const bool right = (iAlign & kAlignBits) == KivXalTableDump::aRight;
        if (right) out += fill;
        out = std::copy(iCell.begin(), iCell.end(), out);
        if (!right) out += fill;
        if (!_blankSeparator) std::copy(_separator.begin(), _separator.end(), out);
        _used = static_cast<std::size_t>(out - _out.data()) + _separator.size();
    }

    void Newline() {
        *Room(1) = C(kNewline);
        ++_used;
    }

    std::basic_string<C> Take() {
        _out.resize(_used);
        return std::move(_out);
    }

private:
    // The string's own growth keeps appending amortised constant-time.
    C* Room(std::size_t iLength) {
        if (_out.size() - _used < iLength) _out.resize(_used + iLength, C(' '));
        return &_out[0] + _used;
    }

    std::basic_string<C> _out;
    const std::basic_string<C> _separator;
    const bool _blankSeparator;
    std::size_t _used = 0;
};

// Where the dump stands in one column.
struct ColumnCursor {
    const KivUnicodeString* text;
    std::size_t next;  // start of the column's next row
    int width;
    int alignment;
};

// The rows of the columns side by side, in characters C: bytes only when
// every column and the separator are all ASCII. iLineLength is the length of
// a line whose cells fit their column's width, newline excluded.
template <class C>
KivUnicodeString DumpRows(std::vector<ColumnCursor>& ioCursors, int iRows, const KivUnicodeString& iSeparator,
                          std::size_t iLineLength) {
    DumpWriter<C> writer(static_cast<std::size_t>(iRows) * (iLineLength + 1) - 1,
                         iSeparator.VisitChars(
                             [](auto iChars) { return std::basic_string<C>(iChars.begin(), iChars.end()); }));
    for (int row = 1; row <= iRows; ++row) {
        if (row > 1) writer.Newline();
        writer.Blank(iLineLength);
        for (ColumnCursor& cursor : ioCursors) {
            cursor.text->VisitChars([&](auto iChars) {
                const std::size_t end = std::min(iChars.find(kNewline, cursor.next), iChars.size());
                writer.Cell(iChars.substr(cursor.next, end - cursor.next), cursor.width, cursor.alignment);
                cursor.next = std::min(end + 1, iChars.size());
            });
        }
    }
    return KivUnicodeString(writer.Take());
}

// Copies a cell with moves of fixed size that the compiler writes in place,
// overlapping where the length is not theirs: most cells are a few bytes, and
// a call per cell costs more than the copy.
void CopyCell(const char* iFrom, std::size_t iLength, char* oTo) {
    if (iLength > 16) {
        std::memcpy(oTo, iFrom, iLength);
    } else if (iLength >= 8) {
        std::memcpy(oTo, iFrom, 8);
        std::memcpy(oTo + iLength - 8, iFrom + iLength - 8, 8);
    } else if (iLength >= 4) {
        std::memcpy(oTo, iFrom, 4);
        std::memcpy(oTo + iLength - 4, iFrom + iLength - 4, 4);
    } else if (iLength > 0) {
        oTo[0] = iFrom[0];
        oTo[iLength / 2] = iFrom[iLength / 2];
        oTo[iLength - 1] = iFrom[iLength - 1];
    }
}

// The dump of 8-bit columns whose cells all fit their widths: every line then
// has the same length, so each column is written down its own place in lines
// that are blank to begin with, a column at a time (which keeps one column's
// state at hand). A column with fewer rows leaves the rest blank; rows past
// iRows are not written. False when a cell is longer than its column's width
// (a column changed through GetColumn), which the row-by-row writer handles.
bool DumpColumnsInPlace(const std::vector<ColumnCursor>& iColumns, int iRows, std::string_view iSeparator,
                        std::size_t iLineLength, std::string& oOut) {
    if (iRows < 1) return false;
    const std::size_t rows = static_cast<std::size_t>(iRows);
    const std::size_t stride = iLineLength + 1;
    oOut.assign(rows * stride - 1, ' ');
    for (std::size_t row = 1; row < rows; ++row) oOut[row * stride - 1] = kNewline;
    const bool blankSeparator = iSeparator.find_first_not_of(' ') == std::string_view::npos;
    std::size_t offset = 0;
    for (const ColumnCursor& column : iColumns) {
        const std::string_view text(column.text->ConvertToChar(), column.text->GetLengthInBytes());
        const std::size_t width = FillLength(0, column.width);
        const bool right = (column.alignment & kAlignBits) == KivXalTableDump::aRight;
        NewlineScan newlines(text);
        std::size_t start = 0;
        for (std::size_t row = 0; row < rows && start <= text.size(); ++row) {
            const std::size_t end = newlines.Next();
            const std::size_t length = end - start;
            if (length > width) return false;
            char* cell = &oOut[row * stride + offset];
            CopyCell(text.data() + start, length, right ? cell + width - length : cell);
            if (!blankSeparator) std::copy(iSeparator.begin(), iSeparator.end(), cell + width);
            start = end + 1;
        }
        offset += width + iSeparator.size();
    }
    return true;
}

// Length of the longest row of iText.
int LongestRow(const KivUnicodeString& iText) {
    int longest = 0;
    for (int start = 0;;) {
        const int end = KivXalRowText::RowEnd(iText, start);
        longest = std::max(longest, end - start);
        if (end >= iText.GetLengthInChar()) return longest;
        start = end + 1;
    }
}

struct Fallback {
    KivUnicodeString column;
};

// One per thread: tables used on different threads share nothing, so one
// thread writing into its fallback never races another's GetColumn. It is
// a thread object, not a thread_local one, so that a Windows host can still
// unload the library; only when no thread object can be had is a
// thread_local one used (which keeps the library loaded).
KivUnicodeString& FallbackColumn() {
    Fallback* fallback = KivThreadObject<Fallback>::Get();
    if (fallback != nullptr) return fallback->column;
    thread_local KivUnicodeString ownFallback;
    return ownFallback;
}

}  // namespace

KivXalTableDump::KivXalTableDump(align iAlign) : _separator(" ") {
    AddColumn(iAlign);
}

KivXalTableDump::~KivXalTableDump() = default;

bool KivXalTableDump::AddColumn(align iAlign) {
    _columns.Append(KivUnicodeString());
    _widths.Append(0);
    _alignments.Append(iAlign);
    const int rows = GetNbRows();
    if (rows >= 2) _columns[_columns.Size()] = KivUnicodeString(KivUnicodeChar(kNewline), rows - 1);
    return true;
}

bool KivXalTableDump::RemoveColumn(int iColumnIndex) {
    if (!IsIndexIn(iColumnIndex, _columns.Size())) return false;
    if (_columns.Size() == 1) {
        _columns[1] = KivUnicodeString();
        return true;
    }
    _columns.RemovePosition(iColumnIndex);
    _widths.RemovePosition(iColumnIndex);
    _alignments.RemovePosition(iColumnIndex);
    return true;
}

bool KivXalTableDump::NextRow() {
    const KivUnicodeChar newline(kNewline);
    for (int column = 1; column <= _columns.Size(); ++column) _columns[column].Append(newline);
    return true;
}

bool KivXalTableDump::InsertRow(int iIndex) {
    if (!KIV_CHECK(IsIndexIn(iIndex, GetNbRows() + 1), "1<=iIndex && iIndex<=GetNbRows()+1")) return false;
    const KivUnicodeString newline(KivUnicodeChar(kNewline), 1);
    for (int column = 1; column <= _columns.Size(); ++column) {
        KivUnicodeString& text = _columns[column];
        const int start = KivXalRowText::RowStart(text, iIndex);
        text.Insert(start < 0 ? text.GetLengthInChar() : start, newline);
    }
    return true;
}

bool KivXalTableDump::AddToColumn(int iColumnIndex, const KivUnicodeString& iText) {
    if (!KIV_CHECK(KivXalRowText::NextNewline(iText, 0) < 0, "0>iText.SearchSubString(\"\\n\")"))
        return false;
    if (!KIV_CHECK(IsIndexIn(iColumnIndex, _columns.Size()),
                   "iColumnIndex>=1&& iColumnIndex<=_columns.Size()"))
        return false;
    const int width = GetSizelLastRow(iColumnIndex) + iText.GetLengthInChar();
    _columns[iColumnIndex].Append(iText);
    int& stored = _widths[iColumnIndex];
    if (width > stored) stored = width;
    return true;
}

bool KivXalTableDump::AppendToCell(int iColumnIndex, int iRowIndex, const KivUnicodeString& iText) {
    if (!IsCellIndex(iColumnIndex, _columns.Size(), iRowIndex, GetNbRows())) return false;
    KivUnicodeString& text = _columns[iColumnIndex];
    const int start = KivXalRowText::RowStart(text, iRowIndex);
    if (start < 0)  // a column made shorter through GetColumn
        return false;
    const int end = KivXalRowText::RowEnd(text, start);
    text.Insert(end, iText);
    const int width = end - start + iText.GetLengthInChar();
    if (width > _widths[iColumnIndex]) _widths[iColumnIndex] = width;
    return true;
}

bool KivXalTableDump::GetCell(int iColumnIndex, int iRowIndex, KivUnicodeString& oCell) const {
    if (!IsCellIndex(iColumnIndex, _columns.Size(), iRowIndex, GetNbRows())) return false;
    const KivUnicodeString& text = _columns[iColumnIndex];
    const int start = KivXalTraces::PositionOnRowWithNb(text, iRowIndex, KivXalTraces::rBegin);
    if (start < 0) return false;
    const int end = KivXalTraces::PositionOnRowWithNb(text, iRowIndex, KivXalTraces::rEnd);
    if (end < 0 || end == start) return false;
    oCell = text.SubString(start, end - start);
    return true;
}

KivUnicodeString& KivXalTableDump::GetColumn(int iColumnIndex) {
    KivUnicodeString& fallback = FallbackColumn();
    fallback = KivUnicodeString();
    if (!KIV_CHECK(IsIndexIn(iColumnIndex, _columns.Size()),
                   "iColumnIndex>=1 && iColumnIndex<=_columns.Size()"))
        return fallback;
    return _columns[iColumnIndex];
}

int KivXalTableDump::GetNbRows() const {
    return GetNbRows(_columns[1]);
}

int KivXalTableDump::GetNbRows(const KivUnicodeString& iText) {
    return KivXalTraces::GetNbRows(iText);
}

// Inline: AddToColumn calls it for every cell.
inline int KivXalTableDump::GetSizelLastRow(int iColumnIndex) const {
    if (!KIV_CHECK(IsIndexIn(iColumnIndex, _columns.Size()),
                   "iColumnIndex >= 1 && iColumnIndex <= _columns.Size()"))
        return 0;
    return KivXalRowText::LastRowLength(_columns[iColumnIndex]);
}

bool KivXalTableDump::RecomputeColumnWidth(int iColumnIndex) {
    if (!KIV_CHECK(IsIndexIn(iColumnIndex, _columns.Size()),
                   "1<=iColumnIndex && iColumnIndex<=_columns.Size()"))
        return false;
    _widths[iColumnIndex] = LongestRow(_columns[iColumnIndex]);
    return true;
}

KivUnicodeString KivXalTableDump::Dump() const {
    const int rows = GetNbRows();
    const int columns = _columns.Size();
    const std::size_t separatorLength = static_cast<std::size_t>(_separator.GetLengthInChar());
    bool ascii = _separator.IsAscii();
    std::vector<ColumnCursor> cursors;
    cursors.reserve(static_cast<std::size_t>(columns));
    std::size_t lineLength = 0;
    for (int column = 1; column <= columns; ++column) {
        const KivUnicodeString& text = _columns[column];
        ascii = ascii && text.IsAscii();
        cursors.push_back({&text, 0, _widths[column], _alignments[column]});
        lineLength += FillLength(0, _widths[column]) + separatorLength;
    }
    if (!ascii) return DumpRows<char32_t>(cursors, rows, _separator, lineLength);
    const std::string_view separator(_separator.ConvertToChar(), _separator.GetLengthInBytes());
    std::string inPlace;
    if (DumpColumnsInPlace(cursors, rows, separator, lineLength, inPlace))
        return KivUnicodeString(std::move(inPlace));
    return DumpRows<char>(cursors, rows, _separator, lineLength);
}
