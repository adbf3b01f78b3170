// kivxal os: the OS table and the installation's OS directory code.
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "KivXalOS.h"

int RunOs(CommandLine&, ToolOutput& ioOut) {
    ioOut.Line(KivXalOS::Dump());
    const char* code = KivXalOS::GetCurrentOSDir();
    ioOut.Line(KivUnicodeString("OS directory code (TolkOS_Runtime): ") + (code ? code : "(not set)"));
    return ExitDone;
}
