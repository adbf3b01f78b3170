// kivxal os: the OS table and the installation's OS directory code.
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "KivXalOS.h"

int RunOs(CommandLine&, ToolOutput& ioOut) {
    ioOut.Line(KivXalOS::Dump());
    const char* code = KivXalOS::GetCurrentOSDir();
    ioOut.Write(KivUnicodeString("OS directory code (TolkOS_Runtime): "));
    // The environment's text, shown as a name is.
    ioOut.WriteName(KivUnicodeString(code ? code : "(not set)"), Backslash::Kept);
    ioOut.Put('\n');
    return ExitDone;
}
