// kivxal devpath PATH [-e tst|parent] [-p MASK]: the parts of a path around
// its nearest .tst directory.
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "KivXalStringSplitter.h"

#include <string>

namespace {
constexpr long kWholePath = dpAbove | dpElement | dpBelow;
}

int RunDevPath(KivXalMainArgs& ioArgs, const KivListValKivUnicodeString& iOperands) {
    if (iOperands.Size() != 1) return Fail("devpath takes one PATH", true);
    bool error = false;
    KivUnicodeString element("tst");
    GetOptionValue(ioArgs, "e", element, error);
    if (error || (element != "tst" && element != "parent")) return Fail("-e takes tst or parent", true);
    KivUnicodeString maskText;
    long mask = kWholePath;
    if (GetOptionValue(ioArgs, "p", maskText, error) && !ParseInt(maskText, 0, mask))
        return Fail(std::string("-p needs a MASK of 0 or more, not ") + maskText.ConvertToChar());
    if (error) return Fail("-p needs one MASK", true);
    const KivXalDevPathElement which = element == "parent" ? dpTstParent : dpTstDir;
    const KivUnicodeString parts =
        KivXalStringSplitter::SplitDevPath(iOperands[1], which, static_cast<int>(mask));
    if (parts.IsEmpty()) return ExitNothingFound;
    PrintLine(parts);
    return ExitDone;
}
