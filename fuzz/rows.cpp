// The row operations of multi-line texts with fuzzed positions and flags.
#include "FuzzInput.h"
#include "KivXalTraces.h"

// Runs row lookups on one fuzzed text with signed positions, then indents it and compares row
// counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
    QuietChecks();
    FuzzInput input(iData, iSize);
    const int row = input.TakeSmallInt();
    const int location = input.TakeSmallInt();
    const int flags = input.TakeByte();
    KivUnicodeString indent = input.TakeString();
    KivUnicodeString text = input.TakeString();
    // Counted before Indent receives the text, because the number Indent returns must equal this
    // one.
    const int rows = KivXalTraces::GetNbRows(text);
    (void)KivXalTraces::GetRowN(text, row);
    (void)KivXalTraces::GetRowP(text, location);
    (void)KivXalTraces::PositionOnRowWithNb(text, row, flags);
    int rowNb = 0;
    const int position = KivXalTraces::PositionOnRowFromLocation(text, location, flags, &rowNb);
    // A position equal to the length passes, as does a negative one; only going past the end
    // aborts.
    if (position > text.GetLengthInChar()) __builtin_trap();
    (void)KivXalTraces::SearchSubCharBackward(text, KivUnicodeChar('\n'), location);
    if (KivXalTraces::Indent(text, indent) != rows) __builtin_trap();
    return 0;
}
