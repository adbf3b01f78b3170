// kivxal size BYTES...: each byte count in its largest fitting unit.
#include "CommandLine.h"
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "KivXalTraces.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool ReadBytes(const KivUnicodeString& iText, double& oBytes) {
    const char* text = iText.ConvertToChar();
    char* end = nullptr;
    oBytes = std::strtod(text, &end);
    return *text != '\0' && *end == '\0' && std::isfinite(oBytes) && oBytes >= 0;
}

}  // namespace

// Every operand is read before any is printed: a bad one prints nothing.
int RunSize(CommandLine& ioLine, ToolOutput& ioOut) {
    const KivListValKivUnicodeString& operands = ioLine.Operands();
    double bytes = 0;
    for (int i = 1; i <= operands.Size(); ++i)
        if (!ReadBytes(operands[i], bytes))
            return UsageError(std::string("not a number of bytes: ") + operands[i].ConvertToChar());
    for (int i = 1; i <= operands.Size() && ReadBytes(operands[i], bytes); ++i)
        ioOut.Line(KivXalTraces::GetSizeWithUnit(bytes, nullptr));
    return ExitDone;
}
