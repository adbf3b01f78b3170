// A DLL that uses kivxal.dll, so that a program that does not link with the
// library can ask it for its debug mode and then free it.
#include "KivXalDebugOptions.h"
#include "KivXalFile.h"
#include "KivXalTableDump.h"

// Gives the calling thread the library's per-thread objects too: the reason
// of a failed file operation and the table's fallback column.
extern "C" __declspec(dllexport) int KivRuntimeProbeDebugMode() {
    KivXalFile(KivUnicodeString("kivxal-probe-missing\\none.txt")).Open("r");
    KivXalTableDump().GetColumn(1);
    return static_cast<int>(GetDebugOptions(KivUnicodeString()));
}
