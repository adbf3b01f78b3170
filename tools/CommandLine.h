// The kivxal command line: one table of commands and one of options give the
// usage text, the check of unknown options, the options each command accepts
// and its number of operands.
#ifndef CommandLine_h
#define CommandLine_h

#include "KivCollections.h"
#include "KivUnicodeString.h"
#include "KivXalMainArgs.h"

#include <string>
#include <vector>

struct CommandSpec;
class ToolOutput;

// A command line that passed every check of the tables, parsed by the
// library's strict parse. An option that takes a value takes the next word,
// whatever it begins with; one given several times keeps all its values, in
// order, where the table repeats it, else its last.
class CommandLine {
public:
    // Parses iArgv; false after a usage error, which is diagnosed.
    bool Parse(int iArgc, char** iArgv);

    // What the line asks for: a command's run, its help or the version.
    bool WantsHelp() const;
    bool WantsVersion() const;
    // Runs the command; the exit code.
    int Run(ToolOutput& ioOut);
    // The usage of the command named, or the whole usage.
    std::string Usage() const;

    // The option was given (flags and options with their value alike).
    bool Has(const char* iName) const;
    // The value the option was given last; false when absent.
    bool Value(const char* iName, KivUnicodeString& oValue) const;
    // Every value the option was given, in order.
    std::vector<KivUnicodeString> Values(const char* iName) const;
    const KivListValKivUnicodeString& Operands() const { return _operands; }

private:
    bool CheckCommand() const;

    // Queries parse nothing more: they answer from the stored parse.
    mutable KivXalMainArgs _args;
    KivListValKivUnicodeString _operands;
    const CommandSpec* _command = nullptr;
};

// A whole decimal number from iMinimum to iMaximum; false otherwise
// (out of range included: never wrapped).
bool ParseWhole(const KivUnicodeString& iText, long long iMinimum, long long iMaximum, long long& oValue);

#endif
