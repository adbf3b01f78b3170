#include "CommandLine.h"

#include "ToolCommands.h"
#include "ToolOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

struct CommandSpec {
    const char* name;
    const char* operands;  // the operands' name in the usage ("PATH..." for one or more)
    int minOperands;
    int maxOperands;  // -1: no limit
    const char* summary;
    int (*run)(CommandLine&, ToolOutput&);
};

namespace {

struct OptionSpec {
    const char* name;      // as the parser knows it: "n", "-help" for --help
    const char* value;     // the value's name in the usage; null for a flag
    const char* commands;  // the commands that take it, each between spaces; null: every command
    const char* help;
};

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
    {"n", "TEXT", " find ", "keep the files whose name holds TEXT anywhere in it (a part of the name)"},
    {"i", nullptr, " find ", "-n ignores the case of ASCII letters"},
    {"g", "GLOB", " find ",
     "keep the files whose name matches GLOB, where * is any run of characters and ? one character "
     "(quote it from the shell); ASCII case is ignored on Windows only"},
    {"e", "EXT", " find ",
     "keep the files whose name ends with .EXT, ASCII case ignored; given several times, with any of "
     "them"},
    {"d", "LEVELS", " find ",
     "go down at most LEVELS levels below DIR, each subdirectory one level (0: DIR's own files; "
     "default: no limit)"},
    {"P", nullptr, " find ", "never follow symbolic links: a link is neither entered nor listed"},
    {"l", nullptr, " find ",
     "one row per file: size, kind, path. Sizes are in octets: o, Ko, Mo, Go, each unit 1024 of the one "
     "before, the next unit from 10 of it on (10239 o, then 10 Ko). The kind of .exe and .dll files is "
     "\"32-bit Windows executable\" or \"64-bit Windows executable\", empty otherwise. Control characters "
     "in paths are shown escaped (\\n, \\t, \\x1b), and so is a backslash where it is no separator "
     "(\\\\)"},
    {"0", nullptr, " find ", "end each path (or row) with a NUL byte instead of a line end, for xargs -0"},
    {"e", "tst|parent", " devpath ",
     "the element the parts stand around: the .tst directory (default) or its parent"},
    {"p", "MASK", " devpath ",
     "the parts to print, added up: 2 above the element, 4 the element, 8 below it (default 14)"},
    {"h", nullptr, nullptr, "this text, also --help; after a command, that command's usage"},
    {"-help", nullptr, nullptr, nullptr},
    {"-version", nullptr, nullptr, "the program's name and version"},
};

const char kClosing[] =
    "Options may come before or after operands; -- ends them, so that an operand\n"
    "may begin with -. An option given twice takes its last value (-e of find\n"
    "keeps them all).\n"
    "exit: 0 done, 1 nothing found or an error during the run (unreadable\n"
    "      directory, unreadable size, write error), 2 usage error or a DIR\n"
    "      that cannot be searched.\n";

constexpr std::size_t kSummaryIndent = 6;
constexpr std::size_t kOptionWidth = 18;
constexpr std::size_t kLineWidth = 80;

// Diagnoses a usage error; false.
bool Refuse(const std::string& iMessage) {
    UsageError(iMessage);
    return false;
}

const OptionSpec* FindOption(const char* iName) {
    for (const OptionSpec& option : kOptions)
        if (std::strcmp(option.name, iName) == 0) return &option;
    return nullptr;
}

const CommandSpec* FindCommand(const KivUnicodeString& iName) {
    for (const CommandSpec& command : kCommands)
        if (iName == command.name) return &command;
    return nullptr;
}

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

std::string OptionText(const OptionSpec& iOption) {
    std::string text = std::string("-") + iOption.name;
    if (iOption.value) text += std::string(" ") + iOption.value;
    return text;
}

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
    iLead.resize(std::max(iLead.size() + 1, iIndent), ' ');
    std::string text = iLead;
    std::size_t lineStart = 0;
    const std::string words = iText;
    std::size_t at = 0;
    while (at < words.size()) {
        std::size_t end = words.find(' ', at);
        if (end == std::string::npos) end = words.size();
        const std::string word = words.substr(at, end - at);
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
        const bool listed =
            iCommand ? option.commands && Takes(*iCommand, option) : option.commands == nullptr;
        if (listed && option.help) text += Filled("  " + OptionText(option), kOptionWidth, option.help);
    }
    return text;
}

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
    std::string name = iCommand.operands;
    const std::size_t dots = name.find("...");
    return dots == std::string::npos ? name : name.substr(0, dots);
}

// The first "--" ends the options; -1 when there is none.
int EndOfOptions(int iArgc, char** iArgv) {
    for (int i = 1; i < iArgc; ++i)
        if (std::strcmp(iArgv[i], "--") == 0) return i;
    return -1;
}

const OptionSpec* FindLetter(char iLetter) {
    for (const OptionSpec& option : kOptions)
        if (option.name[0] == iLetter && option.name[1] == '\0') return &option;
    return nullptr;
}

bool IsFlag(char iLetter) {
    const OptionSpec* option = FindLetter(iLetter);
    return option && option->value == nullptr;
}

// A name token is one option, or a group of flags.
bool CheckToken(const char* iToken) {
    if (FindOption(iToken + 1)) return true;
    bool grouped = iToken[1] != '\0';
    for (const char* letter = iToken + 1; *letter && grouped; ++letter) grouped = IsFlag(*letter);
    if (grouped) return true;
    for (const char* letter = iToken + 1; *letter && iToken[1] != '\0'; ++letter) {
        if (FindLetter(*letter) && !IsFlag(*letter))
            return Refuse(std::string(iToken) + ": -" + *letter + " takes a value and cannot be grouped");
    }
    return Refuse(std::string("unknown option ") + iToken);
}

// Every option word before iEnd is known (checked before any value is taken,
// so that a mistyped option is named as such).
bool CheckTokens(int iEnd, char** iArgv) {
    for (int i = 1; i < iEnd; ++i)
        if (iArgv[i][0] == '-' && !CheckToken(iArgv[i])) return false;
    return true;
}

}  // namespace

bool CommandLine::Parse(int iArgc, char** iArgv) {
    const int end = EndOfOptions(iArgc, iArgv);
    const int optionsEnd = end < 0 ? iArgc : end;
    if (!CheckTokens(optionsEnd, iArgv)) return false;
    std::vector<KivUnicodeString> words;
    if (!ReadWords(optionsEnd, iArgv, words)) return false;
    for (int i = optionsEnd + 1; i < iArgc; ++i) words.emplace_back(iArgv[i]);
    if (!words.empty()) {
        _command = FindCommand(words[0]);
        if (_command == nullptr) return Refuse(std::string("unknown command ") + words[0].ConvertToChar());
    }
    for (std::size_t i = 1; i < words.size(); ++i) _operands.Append(words[i]);
    return WantsHelp() || WantsVersion() || CheckCommand();
}

// Sorts the words before iEnd into options, with their values, and the others.
bool CommandLine::ReadWords(int iEnd, char** iArgv, std::vector<KivUnicodeString>& oWords) {
    for (int i = 1; i < iEnd; ++i) {
        const char* word = iArgv[i];
        if (word[0] != '-') {
            oWords.emplace_back(word);
            continue;
        }
        const OptionSpec* option = FindOption(word + 1);
        if (option == nullptr) {
            for (const char* letter = word + 1; *letter; ++letter)
                _given.push_back({std::string(1, *letter), {}});
            continue;
        }
        if (option->value == nullptr) {
            _given.push_back({option->name, {}});
            continue;
        }
        if (i + 1 == iEnd || iArgv[i + 1][0] == '-') {
            const CommandSpec* command = oWords.empty() ? nullptr : FindCommand(oWords[0]);
            const OptionSpec* named = command ? OptionOf(*command, option->name) : nullptr;
            return Refuse(std::string(word) + " needs " + (named ? named : option)->value);
        }
        _given.push_back({option->name, KivUnicodeString(iArgv[++i])});
    }
    return true;
}

bool CommandLine::CheckCommand() const {
    if (_command == nullptr) return Refuse("no command given");
    for (const Given& given : _given) {
        if (OptionOf(*_command, given.name) == nullptr)
            return Refuse("-" + given.name + " is not an option of " + _command->name);
    }
    const int count = _operands.Size();
    if (count >= _command->minOperands && (_command->maxOperands < 0 || count <= _command->maxOperands))
        return true;
    const std::string name = _command->name;
    if (_command->maxOperands == 0) return Refuse(name + " takes no operand");
    if (_command->maxOperands < 0) return Refuse(name + " takes at least one " + OperandName(*_command));
    return Refuse(name + " takes one " + OperandName(*_command) + ", not " + std::to_string(count));
}

bool CommandLine::WantsHelp() const {
    return Has("h") || Has("-help");
}

bool CommandLine::WantsVersion() const {
    return Has("-version");
}

int CommandLine::Run(ToolOutput& ioOut) {
    return _command->run(*this, ioOut);
}

std::string CommandLine::Usage() const {
    return _command ? CommandUsage(*_command) : WholeUsage();
}

bool CommandLine::Has(const char* iName) const {
    return std::any_of(_given.begin(), _given.end(),
                       [iName](const Given& iGiven) { return iGiven.name == iName; });
}

bool CommandLine::Value(const char* iName, KivUnicodeString& oValue) const {
    const std::vector<KivUnicodeString> values = Values(iName);
    if (values.empty()) return false;
    oValue = values.back();
    return true;
}

std::vector<KivUnicodeString> CommandLine::Values(const char* iName) const {
    std::vector<KivUnicodeString> values;
    for (const Given& given : _given)
        if (given.name == iName) values.push_back(given.value);
    return values;
}

bool ParseWhole(const KivUnicodeString& iText, long long iMinimum, long long iMaximum, long long& oValue) {
    const char* text = iText.ConvertToChar();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || errno != 0 || value < iMinimum || value > iMaximum)
        return false;
    oValue = value;
    return true;
}
