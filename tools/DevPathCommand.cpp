// kivxal devpath [-e tst|parent] [-p MASK] PATH: the parts of a path around
// its nearest .tst directory.
#include "CommandLine.h"
#include "ControlEscape.h"
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "KivXalStringSplitter.h"

#include <climits>
#include <string>

namespace {

constexpr long long kWholePath = dpAbove | dpElement | dpBelow;

// Why the parts of iPath that iMask selects are empty.
std::string WhyNothing(const KivUnicodeString& iPath, KivXalDevPathElement iElement, long long iMask) {
    if ((iMask & kWholePath) == 0)
        return "MASK " + std::to_string(iMask) + " selects none of the parts 2, 4, 8";
    if (KivXalStringSplitter::SplitDevPath(iPath, iElement, static_cast<int>(kWholePath)).IsEmpty())
        return iElement == dpTstDir ? "no directory ending in .tst" : "no directory holding a .tst directory";
    return "the parts MASK " + std::to_string(iMask) + " selects are empty";
}

}  // namespace

int RunDevPath(CommandLine& ioLine, ToolOutput& ioOut) {
    KivUnicodeString element("tst");
    ioLine.Value("e", element);
    if (element != "tst" && element != "parent") return UsageError("-e takes tst or parent");
    KivUnicodeString maskText;
    long long mask = kWholePath;
    if (ioLine.Value("p", maskText) && !ParseWhole(maskText, 0, INT_MAX, mask))
        return UsageError(std::string("-p needs a MASK from 0 to ") + std::to_string(INT_MAX) + ", not " +
                          maskText.ConvertToChar());
    const KivXalDevPathElement which = element == "parent" ? dpTstParent : dpTstDir;
    const KivUnicodeString parts =
        KivXalStringSplitter::SplitDevPath(ioLine.Operands()[1], which, static_cast<int>(mask));
    if (parts.IsEmpty()) {
        Diagnose(std::string(Escaped(ioLine.Operands()[1]).ConvertToChar()) + ": " +
                 WhyNothing(ioLine.Operands()[1], which, mask));
        return ExitNothingFound;
    }
    // Both separators count in a path here: a backslash is shown as it is.
    ioOut.WriteName(parts, Backslash::Kept);
    ioOut.Put('\n');
    return ExitDone;
}
