// The commands of the kivxal program. Each receives its parsed command line
// and the program's standard output and returns the exit code.
#ifndef ToolCommands_h
#define ToolCommands_h

class CommandLine;
class ToolOutput;

// Exit codes of the program.
enum ToolExit { ExitDone = 0, ExitNothingFound = 1, ExitUsage = 2 };

int RunFind(CommandLine& ioLine, ToolOutput& ioOut);
int RunPath(CommandLine& ioLine, ToolOutput& ioOut);
int RunDevPath(CommandLine& ioLine, ToolOutput& ioOut);
int RunOs(CommandLine& ioLine, ToolOutput& ioOut);
int RunSize(CommandLine& ioLine, ToolOutput& ioOut);

#endif
