#include "ToolOutput.h"

#include "ToolCommands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

const char kUsage[] =
    "usage: kivxal find DIR [-n TEXT] [-d DEPTH] [-l]   regular files below DIR\n"
    "       kivxal path PATH...                        how paths decompose\n"
    "       kivxal devpath PATH [-e tst|parent] [-p MASK]  parts around a .tst directory\n"
    "       kivxal os                                  the OS table\n"
    "       kivxal size BYTES...                       sizes with units\n"
    "       kivxal -h                                  this text\n"
    "find: -n keeps names holding TEXT, -d enters DEPTH levels (default: all),\n"
    "      -l lists size, 32/64-bit kind of .exe/.dll files, and path.\n"
    "exit: 0 done, 1 nothing found, 2 usage error or missing directory.\n";

}  // namespace

void PrintLine(const KivUnicodeString& iText) {
    std::fwrite(iText.ConvertToChar(), 1, iText.GetLengthInBytes(), stdout);
    std::fputc('\n', stdout);
}

int Fail(const std::string& iMessage, bool iWithUsage) {
    std::fprintf(stderr, "kivxal: %s\n", iMessage.c_str());
    if (iWithUsage) std::fputs(kUsage, stderr);
    return ExitUsage;
}

void PrintUsage() {
    std::fputs(kUsage, stdout);
}

bool GetOptionValue(KivXalMainArgs& ioArgs, const char* iName, KivUnicodeString& oValue, bool& oError) {
    int count = 0;
    if (!ioArgs.IsArgSet(iName, count)) return false;
    KivListValKivUnicodeString values;
    if (count != 1 || !ioArgs.GetArgValues(iName, values)) {
        oError = true;
        return false;
    }
    oValue = values[1];
    return true;
}

bool ParseInt(const KivUnicodeString& iText, long iMinimum, long& oValue) {
    const char* text = iText.ConvertToChar();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || errno != 0 || value < iMinimum) return false;
    oValue = value;
    return true;
}
