// kivxal: the library's main services from the command line.
#include "ToolCommands.h"
#include "ToolOutput.h"

#include <cstring>
#include <string>

namespace {

struct Option {
    const char* name;
    int values;  // rule of the parser: 0 a flag, 1 one value
};
const Option kOptions[] = {{"h", 0}, {"l", 0}, {"n", 1}, {"d", 1}, {"e", 1}, {"p", 1}};

struct Command {
    const char* name;
    const char* options;  // the option letters it accepts
    int (*run)(KivXalMainArgs&, const KivListValKivUnicodeString&);
};
const Command kCommands[] = {{"find", "nld", RunFind},
                             {"path", "", RunPath},
                             {"devpath", "ep", RunDevPath},
                             {"os", "", RunOs},
                             {"size", "", RunSize}};

bool IsFlag(char iLetter) {
    for (const Option& option : kOptions)
        if (option.values == 0 && option.name[0] == iLetter && option.name[1] == '\0') return true;
    return false;
}

bool IsOption(const char* iName) {
    for (const Option& option : kOptions)
        if (std::strcmp(option.name, iName) == 0) return true;
    return false;
}

// The parser registers unknown names instead of refusing them, so the
// program checks every name token itself: one option, or a group of flags.
bool FindUnknownOption(int iArgc, char** iArgv, std::string& oToken) {
    for (int i = 1; i < iArgc; ++i) {
        const char* token = iArgv[i];
        if (token[0] != '-') continue;
        bool known = token[1] != '\0' && IsOption(token + 1);
        if (!known && token[1] != '\0') {
            known = true;
            for (const char* letter = token + 1; *letter; ++letter) known = known && IsFlag(*letter);
        }
        if (!known) {
            oToken = token;
            return true;
        }
    }
    return false;
}

void DeclareOptions(KivXalMainArgs& ioArgs) {
    for (const Option& option : kOptions) ioArgs.AddArg(option.name, option.values);
}

// The first option given that iCommand does not accept, or 0.
char FindForeignOption(KivXalMainArgs& ioArgs, const Command& iCommand) {
    for (const Option& option : kOptions) {
        int count = 0;
        if (option.name[0] != 'h' && ioArgs.IsArgSet(option.name, count) &&
            std::strchr(iCommand.options, option.name[0]) == nullptr)
            return option.name[0];
    }
    return 0;
}

int Dispatch(KivXalMainArgs& ioArgs, const KivListValKivUnicodeString& iWords) {
    const KivUnicodeString& name = iWords[1];
    for (const Command& command : kCommands) {
        if (name != command.name) continue;
        if (char foreign = FindForeignOption(ioArgs, command))
            return Fail(std::string(command.name) + " takes no option -" + foreign, true);
        KivListValKivUnicodeString operands;
        for (int i = 2; i <= iWords.Size(); ++i) operands.Append(iWords[i]);
        return command.run(ioArgs, operands);
    }
    return Fail(std::string("unknown command: ") + name.ConvertToChar(), true);
}

}  // namespace

int main(int argc, char** argv) {
    std::string unknown;
    if (FindUnknownOption(argc, argv, unknown)) return Fail("unknown option " + unknown, true);
    KivXalMainArgs args;
    DeclareOptions(args);
    args.InitializeArgs(argc, argv);
    KivListValKivUnicodeString words;
    if (!args.GetUnclassifiedArgs(words)) return Fail("cannot read the command line", true);
    int flags = 0;
    if (args.IsArgSet("h", flags)) {
        PrintUsage();
        return ExitDone;
    }
    if (words.Size() == 0) return Fail("no command given", true);
    return Dispatch(args, words);
}
