// A sequence of table operations coded in the input bytes, then Dump.
#include "FuzzInput.h"
#include "KivXalTableDump.h"

// Runs the input as a small program on one table: each step takes a column and an operation from
// the bytes, and some operations take further arguments. It stops after 256 steps or when the
// input is used up, then renders the table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
    QuietChecks();
    FuzzInput input(iData, iSize);
    KivXalTableDump table(static_cast<KivXalTableDump::align>(input.TakeByte() & 7));
    for (int step = 0; step < 256 && !input.IsEmpty(); ++step) {
        // The remainder keeps the sign of its operand, so 8 gives column 2 and a value of -8 would
        // give -2.
        const int column = input.TakeSmallInt() % 6;
        switch (input.TakeByte() % 11) {
            case 0:
                table.AddColumn(static_cast<KivXalTableDump::align>(input.TakeByte() & 7));
                break;
            case 1:
                table.RemoveColumn(column);
                break;
            case 2:
                table.NextRow();
                break;
            case 3:
                table.InsertRow(input.TakeSmallInt());
                break;
            case 4:
                table.AddToColumn(column, input.TakeString());
                break;
            case 5:
                table.AppendToCell(column, input.TakeSmallInt(), input.TakeString());
                break;
            case 6: {
                KivUnicodeString cell;
                table.GetCell(column, input.TakeSmallInt(), cell);
                break;
            }
            case 7:
                table.GetColumn(column).Append(input.TakeString());
                break;
            case 8:
                table.RecomputeColumnWidth(column);
                break;
            case 9:
                (void)table.Dump();
                break;
            default: {
                // Reached only by remainder 10; later steps run on a table that went through copy
                // construction and assignment.
                KivXalTableDump copy(table);
                table = copy;
                break;
            }
        }
        // At least one row must remain after every operation.
        if (table.GetNbRows() < 1) __builtin_trap();
    }
    (void)table.Dump().ConvertToChar();
    return 0;
}
