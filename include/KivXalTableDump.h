/// @file
/// KivXalTableDump: a plain-text table with aligned columns for diagnostic output.
///
/// Each column is kept as one string whose rows are separated by '\n'; all
/// columns have the same number of rows, and the table always has at least
/// one column. Cells are filled row by row (AddToColumn, NextRow) or edited
/// later (AppendToCell, InsertRow). Dump pads every cell with spaces to its
/// column's width, aligned left or right, and writes one space after each.
/// Indices are 1-based. Failed preconditions are reported through
/// Check_TRUE_Failed__ and leave the table unchanged.
///
///   KivXalTableDump table;                     // column 1, left-aligned
///   table.AddColumn(KivXalTableDump::aRight);  // column 2
///   table.AddToColumn(1, "name");  table.AddToColumn(2, "size");
///   table.NextRow();
///   table.AddToColumn(1, "a.txt"); table.AddToColumn(2, "12");
///   table.Dump() => "name  size \na.txt   12 ", that is:
///     name  size
///     a.txt   12
#ifndef KivXalTableDump_h
#define KivXalTableDump_h

#include "KivCollections.h"
#include "KivExport.h"
#include "KivUnicodeString.h"

/// A table owned by its caller; its columns are members, copied with it.
class KIVXAL_EXPORT KivXalTableDump {
public:
    /// Alignment of a column. Dump looks at the two low bits of a stored value
    /// only: 2 there renders right-aligned, anything else left-aligned.
    enum align : int { aLeft = 0, aRight = 2 };

    /// A table of one empty column aligned iAlign, with one empty row.
    explicit KivXalTableDump(align iAlign = aLeft);
    /// Copies every column, width and alignment.
    /// @{
    KivXalTableDump(const KivXalTableDump&) = default;
    KivXalTableDump& operator=(const KivXalTableDump&) = default;
    /// @}
    /// Releases the columns.
    virtual ~KivXalTableDump();

    /// Appends a column with as many (empty) rows as the table has. Always true.
    bool AddColumn(align iAlign);
    /// Removes a column; the only column is emptied instead. False for a bad index.
    bool RemoveColumn(int iColumnIndex);
    /// Appends an empty row to every column. Always true.
    bool NextRow();
    /// Inserts an empty row that becomes row iIndex (1 to GetNbRows() + 1).
    bool InsertRow(int iIndex);
    /// Appends iText, which must hold no newline, to the last row of a column.
    bool AddToColumn(int iColumnIndex, const KivUnicodeString& iText);
    /// Appends iText to the end of any cell. iText is not examined for newlines.
    bool AppendToCell(int iColumnIndex, int iRowIndex, const KivUnicodeString& iText);
    /// True when the cell exists and is not empty; then oCell receives it,
    /// otherwise oCell is left as it was.
    bool GetCell(int iColumnIndex, int iRowIndex, KivUnicodeString& oCell) const;
    /// The column's string, open to change (widths are then not updated);
    /// the reference is valid until the table's columns change. A bad index
    /// gives the calling thread's fallback string, shared by every table on
    /// that thread and emptied at every call: valid only until the thread's
    /// next GetColumn call.
    KivUnicodeString& GetColumn(int iColumnIndex);
    /// Row count of the table: that of column 1.
    int GetNbRows() const;
    /// 1 plus the number of newlines in iText.
    static int GetNbRows(const KivUnicodeString& iText);
    /// Sets a column's width to the length of its longest row.
    bool RecomputeColumnWidth(int iColumnIndex);
    /// The table as text: one line per row of column 1, joined by '\n', with
    /// no newline after the last; every cell is followed by one space.
    KivUnicodeString Dump() const;

private:
    // Number of characters after the column's last newline.
    int GetSizelLastRow(int iColumnIndex) const;

    KivUnicodeString _separator;
    KivListValKivUnicodeString _columns;
    KivRawCollint _widths;
    KivRawCollint _alignments;
};

#endif
