/*
 * Checks the arguments of kivxal against two constant tables and builds the usage text from the
 * same rows, so that a changed row alters both. Parse goes over the line more than once: a trial
 * parse finds the command, then the real one declares that command's options ahead of the others
 * and fills the stored arguments that Has, Value and Values answer from. Options foreign to the
 * command and the number of operands are checked last, and not at all when help or the version is
 * asked for. Run hands the whole object to the function in the command's row, so it needs a Parse
 * that returned true.
 */
#include "CommandLine.h"

#include "ToolCommands.h"
#include "ToolOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

// Outside the unnamed namespace because CommandLine.h declares it and CommandLine holds a pointer
// to one; inside, it would be a different type.
struct CommandSpec {
    const char* name;
    const char* operands;  // the operands' name in the usage ("PATH..." for one or more)
    int minOperands;
    int maxOperands;  // -1: no limit
    const char* summary;
    int (*run)(CommandLine&, ToolOutput&);
};

namespace {

// A null value makes the option a flag, declared to the parser with 0 values instead of 1. A null
// help keeps the row out of the usage while the option still works, as for help, which the line of
// -h covers.
struct OptionSpec {
    const char* name;      // as the parser knows it: "n", "help" for --help
    const char* value;     // the value's name in the usage; null for a flag
    const char* commands;  // the commands that take it, each between spaces; null: every command
    const char* help;
    bool repeated;  // each occurrence adds its value; else the last holds
};

// The usage lists the commands in this order. FindCommand returns pointers into the table and
// CommandLine keeps one, which stays good because the table lives as long as the program.
const CommandSpec kCommands[] = {
    {"find", "DIR", 1, 1,
     "regular files below DIR, hidden ones (names that begin with a dot) included; symbolic links are "
     "followed, to files and to directories alike, unless -P is given",
     RunFind},
    {"path", "PATH...", 1, -1, "how paths decompose", RunPath},
    {"devpath", "PATH", 1, 1, "parts around a .tst directory", RunDevPath},
    {"os", "", 0, 0, "the OS table", RunOs},
    {"size", "BYTES...", 1, -1, "sizes with units", RunSize},
};

// One name may stand for different options of different commands (-e).
const OptionSpec kOptions[] = {
    {"n", "TEXT", " find ", "keep the files whose name holds TEXT anywhere in it (a part of the name)",
     false},
    {"i", nullptr, " find ", "-n ignores the case of ASCII letters", false},
    {"g", "GLOB", " find ",
     "keep the files whose name matches GLOB, where * is any run of characters and ? one character "
     "(quote it from the shell); ASCII case is ignored on Windows only",
     false},
    {"e", "EXT", " find ",
     "keep the files whose name ends with .EXT, ASCII case ignored; given several times, with any of "
     "them",
     true},
    {"d", "LEVELS", " find ",
     "go down at most LEVELS levels below DIR, each subdirectory one level (0: DIR's own files; "
     "default: no limit)",
     false},
    {"j", "THREADS", " find ",
     "read directories on at most THREADS threads (1: the calling thread alone; default: as many as "
     "the walk finds of use)",
     false},
    {"P", nullptr, " find ",
     "never follow symbolic links: a link is neither entered nor listed, DIR included", false},
    {"l", nullptr, " find ",
     "one row per file: size, kind, path. Sizes are in octets: o, Ko, Mo, Go, each unit 1024 of the one "
     "before, the next unit from 10 of it on (10239 o, then 10 Ko). The kind of .exe and .dll files is "
     "\"32-bit Windows executable\" or \"64-bit Windows executable\", empty otherwise. Control characters "
     "in paths are shown escaped (\\n, \\t, \\x1b), and so is a backslash where it is no separator "
     "(\\\\)",
     false},
    {"0", nullptr, " find ", "end each path (or row) with a NUL byte instead of a line end, for xargs -0",
     false},
    {"e", "tst|parent", " devpath ",
     "the element the parts stand around: the .tst directory (default) or its parent", false},
    {"p", "MASK", " devpath ",
     "the parts to print, added up: 2 above the element, 4 the element, 8 below it (default 14)", false},
    {"h", nullptr, nullptr, "this text, also --help; after a command, that command's usage", false},
    {"help", nullptr, nullptr, nullptr, false},
    {"version", nullptr, nullptr, "the program's name and version", false},
};

// Written by hand, not drawn from the tables: a change to which options repeat, or to the exit
// codes, has to be made here too.
const char kClosing[] =
    "Options may come before or after operands; -- ends them, so that an operand\n"
    "may begin with -. An option's value is the next word, even one that begins\n"
    "with -. An option given twice takes its last value (-e of find keeps them\n"
    "all).\n"
    "exit: 0 done, 1 nothing found or an error during the run (unreadable\n"
    "      directory, unreadable size, write error), 2 usage error or a DIR\n"
    "      that cannot be searched.\n";

constexpr std::size_t kSummaryIndent = 6;
// The longest lead, "  -e tst|parent", has 15 characters, so every help text starts in the same
// column.
constexpr std::size_t kOptionWidth = 18;
constexpr std::size_t kLineWidth = 80;

// Diagnoses a usage error; false.
bool Refuse(const std::string& iMessage) {
    UsageError(iMessage);
    return false;
}

// Null for a name not in the table; Parse turns that into a usage error, while CommandOf passes it
// on as no command known.
const CommandSpec* FindCommand(const KivUnicodeString& iName) {
    for (const CommandSpec& command : kCommands)
        if (iName == command.name) return &command;
    return nullptr;
}

// The name is looked for with a space on both sides, so a command never matches inside a longer
// name. A list in the table therefore needs its first and last space too.
bool Takes(const CommandSpec& iCommand, const OptionSpec& iOption) {
    if (iOption.commands == nullptr) return true;
    const std::string listed = iOption.commands;
    return listed.find(std::string(" ") + iCommand.name + " ") != std::string::npos;
}

// The option named iName that iCommand takes; null when it takes none.
const OptionSpec* OptionOf(const CommandSpec& iCommand, const std::string& iName) {
    for (const OptionSpec& option : kOptions)
        if (iName == option.name && Takes(iCommand, option)) return &option;
    return nullptr;
}

// A second character in the name means a long option: "n" with TEXT gives "-n TEXT", "version"
// gives "--version".
std::string OptionText(const OptionSpec& iOption) {
    std::string text = std::string(iOption.name[1] ? "--" : "-") + iOption.name;
    if (iOption.value) text += std::string(" ") + iOption.value;
    return text;
}

// Options that every command takes are left out here. For devpath this gives "kivxal devpath [-e
// tst|parent] [-p MASK] [--] PATH"; os, which takes no operand, gets no "[--]" either.
std::string Synopsis(const CommandSpec& iCommand) {
    std::string text = std::string("kivxal ") + iCommand.name;
    for (const OptionSpec& option : kOptions)
        if (option.commands && Takes(iCommand, option)) text += " [" + OptionText(option) + "]";
    if (iCommand.maxOperands != 0) text += std::string(" [--] ") + iCommand.operands;
    return text;
}

// iLead, then iText filled into lines of kLineWidth, each after the first
// indented by iIndent.
std::string Filled(std::string iLead, std::size_t iIndent, const char* iText) {
    // Pads the lead to the indent, or by one space when it is already as long, so that the text
    // never touches it.
    iLead.resize(std::max(iLead.size() + 1, iIndent), ' ');
    std::string text = iLead;
    // Where the current line begins in text; text.size() - lineStart is thus the number of columns
    // used so far.
    std::size_t lineStart = 0;
    const std::string words = iText;
    std::size_t at = 0;
    while (at < words.size()) {
        std::size_t end = words.find(' ', at);
        if (end == std::string::npos) end = words.size();
        const std::string word = words.substr(at, end - at);
        // The 1 is the space before the word: after 75 columns a word of 4 still fits (80), one of
        // 5 goes to the next line (81). The second condition keeps a word too long for any line
        // from leaving an empty line before it.
        if (text.size() - lineStart + word.size() + 1 > kLineWidth && text.size() - lineStart > iIndent) {
            text += "\n";
            lineStart = text.size();
            text.append(iIndent, ' ');
        } else if (text.size() - lineStart > iIndent) {
            text += " ";
        }
        text += word;
        at = end + 1;
    }
    return text + "\n";
}

// The options iCommand takes (null: those every command takes).
std::string OptionLines(const CommandSpec* iCommand) {
    std::string text;
    for (const OptionSpec& option : kOptions) {
        // The two cases never overlap, so CommandUsage can join the command's own options and the
        // shared ones without showing a row twice.
        const bool listed =
            iCommand ? option.commands && Takes(*iCommand, option) : option.commands == nullptr;
        if (listed && option.help) text += Filled("  " + OptionText(option), kOptionWidth, option.help);
    }
    return text;
}

// Only the summary is filled; the synopsis stays on one line whatever its length.
std::string CommandLines(const CommandSpec& iCommand) {
    return "  " + Synopsis(iCommand) + "\n" + Filled("", kSummaryIndent, iCommand.summary);
}

std::string WholeUsage() {
    std::string text = "usage:\n";
    for (const CommandSpec& command : kCommands) text += CommandLines(command);
    text += "  kivxal -h | --help\n" +
            Filled("", kSummaryIndent, "this text (kivxal COMMAND --help: that command's)");
    text += "  kivxal --version\n" + Filled("", kSummaryIndent, "the program's name and version");
    for (const CommandSpec& command : kCommands) {
        // Empty for path, os and size, which have no options of their own and so get no heading.
        const std::string options = OptionLines(&command);
        if (!options.empty()) text += std::string("options of ") + command.name + ":\n" + options;
    }
    return text + "options of every command:\n" + OptionLines(nullptr) + kClosing;
}

std::string CommandUsage(const CommandSpec& iCommand) {
    return "usage:\n" + CommandLines(iCommand) + OptionLines(&iCommand) + OptionLines(nullptr) + kClosing;
}

// The operands' name without the mark of a list.
std::string OperandName(const CommandSpec& iCommand) {
    // "PATH..." becomes "PATH", for messages such as "path takes at least one PATH".
    std::string name = iCommand.operands;
    const std::size_t dots = name.find("...");
    return dots == std::string::npos ? name : name.substr(0, dots);
}

// Declares the options iCommand takes first, then every other, so that a
// name that two commands use (-e) takes iCommand's value and its name in
// the messages. Null: the table's order.
void Declare(KivXalMainArgs& ioArgs, const CommandSpec* iCommand) {
    // The other commands' options are declared as well, so that the parser knows them and
    // CheckCommand can say which command does not take them.
    for (const bool own : {true, false}) {
        for (const OptionSpec& option : kOptions) {
            if (iCommand && own != Takes(*iCommand, option)) continue;
            const KivUnicodeString value(option.value ? option.value : "");
            if (option.repeated)
                ioArgs.AddRepeatedArg(option.name, option.value ? 1 : 0, value, KivUnicodeString());
            else
                ioArgs.AddArg(option.name, option.value ? 1 : 0, value, KivUnicodeString());
        }
        // Without a command the first pass has already declared every row; a second would declare
        // them all again.
        if (!iCommand) return;
    }
}

// The command the line names: its first operand. Only the last word can
// lack its value, so the line without it still shows the command when the
// whole line is refused.
const CommandSpec* CommandOf(int iArgc, char** iArgv) {
    // For "kivxal find -d" the whole line is refused, as -d has no value; "kivxal find" then
    // parses and gives find.
    for (const int argc : {iArgc, iArgc - 1}) {
        KivXalMainArgs args;
        // The command is not known yet, so the table's order has to do. It splits the words
        // rightly because both -e rows take one value; rows that share a name must agree on that.
        Declare(args, nullptr);
        args.InitializeArgs(argc, iArgv);
        KivUnicodeString error;
        KivListValKivUnicodeString words;
        if (args.RunStrict(error) && args.GetUnclassifiedArgs(words))
            return words.Size() == 0 ? nullptr : FindCommand(words[1]);
    }
    return nullptr;
}

}  // namespace

bool CommandLine::Parse(int iArgc, char** iArgv) {
    // Has to come before the parse, which needs the options declared.
    Declare(_args, CommandOf(iArgc, iArgv));
    _args.InitializeArgs(iArgc, iArgv);
    KivUnicodeString error;
    KivListValKivUnicodeString words;
    if (!_args.RunStrict(error) || !_args.GetUnclassifiedArgs(words)) return Refuse(error.ConvertToChar());
    if (words.Size() > 0) {
        _command = FindCommand(words[1]);
        if (_command == nullptr) return Refuse(std::string("unknown command ") + words[1].ConvertToChar());
    }
    // The library's lists count from 1 and word 1 is the command, so the operands start at 2.
    for (int i = 2; i <= words.Size(); ++i) _operands.Append(words[i]);
    // Help and version come first, so that "kivxal --help" passes without a command and "kivxal
    // find --help" without a DIR. An unknown command has been refused above even then.
    return WantsHelp() || WantsVersion() || CheckCommand();
}

bool CommandLine::CheckCommand() const {
    if (_command == nullptr) return Refuse("no command given");
    // Looked up by name, not by row: with find, the -e row of devpath is also met here, and passes
    // because find has an -e of its own.
    for (const OptionSpec& option : kOptions) {
        if (Has(option.name) && OptionOf(*_command, option.name) == nullptr)
            return Refuse(std::string("-") + option.name + " is not an option of " + _command->name);
    }
    const int count = _operands.Size();
    if (count >= _command->minOperands && (_command->maxOperands < 0 || count <= _command->maxOperands))
        return true;
    // The messages fit the three shapes in the table: no operand, one or more, exactly one.
    // "kivxal find a b" gives "find takes one DIR, not 2".
    const std::string name = _command->name;
    if (_command->maxOperands == 0) return Refuse(name + " takes no operand");
    if (_command->maxOperands < 0) return Refuse(name + " takes at least one " + OperandName(*_command));
    return Refuse(name + " takes one " + OperandName(*_command) + ", not " + std::to_string(count));
}

bool CommandLine::WantsHelp() const {
    return Has("h") || Has("help");
}

bool CommandLine::WantsVersion() const {
    return Has("version");
}

// Needs a command: after a Parse that returned true there may be none if help or the version was
// asked for, so those are to be handled first.
int CommandLine::Run(ToolOutput& ioOut) {
    return _command->run(*this, ioOut);
}

std::string CommandLine::Usage() const {
    return _command ? CommandUsage(*_command) : WholeUsage();
}

bool CommandLine::Has(const char* iName) const {
    int count = 0;
    return _args.IsArgSet(iName, count);
}

// Leaves oValue as it was when the option is absent, so a caller may put its default there
// beforehand.
bool CommandLine::Value(const char* iName, KivUnicodeString& oValue) const {
    KivListValKivUnicodeString values;
    if (!_args.GetArgValues(iName, values)) return false;
    oValue = values[values.Size()];
    return true;
}

std::vector<KivUnicodeString> CommandLine::Values(const char* iName) const {
    KivListValKivUnicodeString values;
    _args.GetArgValues(iName, values);
    std::vector<KivUnicodeString> all;
    for (int i = 1; i <= values.Size(); ++i) all.push_back(values[i]);
    return all;
}

bool ParseWhole(const KivUnicodeString& iText, long long iMinimum, long long iMaximum, long long& oValue) {
    const char* text = iText.ConvertToChar();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise refuse a good number.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // strtoll itself skips leading spaces and takes a sign; the test of the first character
    // refuses both, and empty text. So "-5" fails even with a negative iMinimum. "12x" fails
    // because end stops at the x, and oValue is then left unchanged.
    if (*text < '0' || *text > '9' || *end != '\0' || errno != 0 || value < iMinimum || value > iMaximum)
        return false;
    oValue = value;
    return true;
}
