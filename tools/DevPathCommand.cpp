// kivxal devpath [-e tst|parent] [-p MASK] PATH: the parts of a path around
// its nearest .tst directory.
#include "CommandLine.h"
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "KivXalStringSplitter.h"

#include <climits>
#include <string>

namespace {
constexpr long long kWholePath = dpAbove | dpElement | dpBelow;
}

int RunDevPath(CommandLine& ioLine, ToolOutput& ioOut) {
    KivUnicodeString element("tst");
    // Stands when -e is not given.
    ioLine.Value("e", element);
    if (element != "tst" && element != "parent") return UsageError("-e takes tst or parent");
    KivUnicodeString maskText;
    long long mask = kWholePath;
    // Without -p, ParseWhole is not reached and the mask stays at all three parts. The limit
    // INT_MAX lets the cast to int below keep the value.
    if (ioLine.Value("p", maskText) && !ParseWhole(maskText, 0, INT_MAX, mask))
        return UsageError(std::string("-p needs a MASK from 0 to ") + std::to_string(INT_MAX) + ", not " +
                          maskText.ConvertToChar());
    const KivXalDevPathElement which = element == "parent" ? dpTstParent : dpTstDir;
    // Operands count from 1, so [1] is PATH.
    const KivUnicodeString parts =
        KivXalStringSplitter::SplitDevPath(ioLine.Operands()[1], which, static_cast<int>(mask));
    // An empty result prints no line; exit code 1 alone tells it.
    if (parts.IsEmpty()) return ExitNothingFound;
    ioOut.Line(parts);
    return ExitDone;
}
