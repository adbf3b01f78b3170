// The commands of the kivxal program. Each receives the parsed command line
// and its operands (the words after the command) and returns the exit code.
#ifndef ToolCommands_h
#define ToolCommands_h

#include "KivCollections.h"
#include "KivXalMainArgs.h"

// Exit codes of the program.
enum ToolExit { ExitDone = 0, ExitNothingFound = 1, ExitUsage = 2 };

int RunFind(KivXalMainArgs& ioArgs, const KivListValKivUnicodeString& iOperands);
int RunPath(KivXalMainArgs& ioArgs, const KivListValKivUnicodeString& iOperands);
int RunDevPath(KivXalMainArgs& ioArgs, const KivListValKivUnicodeString& iOperands);
int RunOs(KivXalMainArgs& ioArgs, const KivListValKivUnicodeString& iOperands);
int RunSize(KivXalMainArgs& ioArgs, const KivListValKivUnicodeString& iOperands);

#endif
