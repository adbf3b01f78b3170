// kivxal path PATH...: how each path decomposes and normalises.
#include "CommandLine.h"
#include "ControlEscape.h"
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "KivXalFile.h"
#include "KivXalTableDump.h"

#include <string>

namespace {

// Both the table's columns and the cells of each row, so the heading and the operand rows change
// with it.
constexpr int kColumns = 6;

const char* KindName(KivXalFile::KivXalFileDesc iKind) {
    switch (iKind) {
        case KivXalFile::Dir:
            return "directory";
        case KivXalFile::File:
            return "file";
        default:
            return "none";
    }
}

// Fills the last row; cells are escaped, so that no text breaks the table's
// rows.
void FillRow(KivXalTableDump& ioTable, const KivUnicodeString (&iCells)[kColumns]) {
    for (int column = 1; column <= kColumns; ++column)
        ioTable.AddToColumn(column, Escaped(iCells[column - 1]));
}

// The table's lines without the spaces that pad and separate their last cell.
void WriteTable(const KivXalTableDump& iTable, ToolOutput& ioOut) {
    const KivUnicodeString dump = iTable.Dump();
    const std::string text(dump.ConvertToChar(), dump.GetLengthInBytes());
    std::size_t start = 0;
    // For "a  \nb" the first pass writes "a" and sets start to 4; the second finds no line end,
    // takes the size 5 as end and sets start to 6, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t kept = end;
        while (kept > start && text[kept - 1] == ' ') --kept;
        ioOut.Write(text.data() + start, kept - start);
        ioOut.Put('\n');
        start = end + 1;
    }
}

}  // namespace

int RunPath(CommandLine& ioLine, ToolOutput& ioOut) {
    KivXalTableDump table;
    for (int column = 2; column <= kColumns; ++column) table.AddColumn(KivXalTableDump::aLeft);
    FillRow(table, {"directory", "name", "extension", "separator", "normalised", "kind"});
    const KivListValKivUnicodeString& operands = ioLine.Operands();
    for (int i = 1; i <= operands.Size(); ++i) {
        const KivXalFile path(operands[i]);
        KivXalFile normalised(path);
        const KivXalFile::KivXalFileDesc kind = normalised.Normalize();
        table.NextRow();
        FillRow(table,
                {path.Get(KivXalFile::Dir), path.Get(KivXalFile::File), path.Get(KivXalFile::Ext),
                 path.GetDirSeparator(), normalised.Get(KivXalFile::Dir | KivXalFile::File | KivXalFile::Ext),
                 KindName(kind)});
    }
    WriteTable(table, ioOut);
    return ExitDone;
}
