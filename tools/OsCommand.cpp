// kivxal os: the OS table and the installation's OS directory code.
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "KivXalOS.h"

int RunOs(KivXalMainArgs&, const KivListValKivUnicodeString& iOperands) {
    if (iOperands.Size() != 0) return Fail("os takes no operand", true);
    PrintLine(KivXalOS::Dump());
    const char* code = KivXalOS::GetCurrentOSDir();
    PrintLine(KivUnicodeString("OS directory code (TolkOS_Runtime): ") + (code ? code : "(not set)"));
    return ExitDone;
}
