// kivxal size BYTES...: each byte count in its largest fitting unit.
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "KivXalTraces.h"

#include <cstdlib>
#include <string>

int RunSize(KivXalMainArgs&, const KivListValKivUnicodeString& iOperands) {
    if (iOperands.Size() == 0) return Fail("size takes at least one BYTES", true);
    for (int i = 1; i <= iOperands.Size(); ++i) {
        const char* text = iOperands[i].ConvertToChar();
        char* end = nullptr;
        const double bytes = std::strtod(text, &end);
        if (*text == '\0' || *end != '\0') return Fail(std::string("not a number of bytes: ") + text);
        PrintLine(KivXalTraces::GetSizeWithUnit(bytes, nullptr));
    }
    return ExitDone;
}
