// kivxal path PATH...: how each path decomposes and normalises.
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "KivXalFile.h"
#include "KivXalTableDump.h"

namespace {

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

void AddRow(KivXalTableDump& ioTable, const KivUnicodeString* iCells, int iCount) {
    if (ioTable.GetNbRows() > 1 || !ioTable.GetColumn(1).IsEmpty()) ioTable.NextRow();
    for (int column = 1; column <= iCount; ++column) ioTable.AddToColumn(column, iCells[column - 1]);
}

}  // namespace

int RunPath(KivXalMainArgs&, const KivListValKivUnicodeString& iOperands) {
    if (iOperands.Size() == 0) return Fail("path takes at least one PATH", true);
    KivXalTableDump table;
    for (int column = 2; column <= 6; ++column) table.AddColumn(KivXalTableDump::aLeft);
    const KivUnicodeString header[] = {"directory", "name", "extension", "separator", "normalised", "kind"};
    AddRow(table, header, 6);
    for (int i = 1; i <= iOperands.Size(); ++i) {
        const KivXalFile path(iOperands[i]);
        KivXalFile normalised(path);
        const KivXalFile::KivXalFileDesc kind = normalised.Normalize();
        const KivUnicodeString cells[] = {
            path.Get(1), path.Get(2), path.Get(4), path.GetDirSeparator(), normalised.Get(7), KindName(kind)};
        AddRow(table, cells, 6);
    }
    PrintLine(table.Dump());
    return ExitDone;
}
