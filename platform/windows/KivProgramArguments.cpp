#include "KivConsole.h"

#include "KivWideText.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

// The arguments' texts and the argv that points into them, for the life of
// the program.
struct Utf8Arguments {
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

Utf8Arguments& ProgramArguments() {
    static Utf8Arguments arguments;
    return arguments;
}

}  // namespace

// The C runtime cuts the command line in the system's code page, which has no
// form for most characters; its wide form, cut again, has every one.
void KivUtf8Arguments(int* ioArgc, char*** ioArgv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return;
    Utf8Arguments& arguments = ProgramArguments();
    arguments.texts.clear();
    for (int i = 0; i < count; ++i) arguments.texts.push_back(KivUtf8FromWide(wide[i], std::wcslen(wide[i])));
    LocalFree(wide);
    arguments.pointers.clear();
    for (std::string& text : arguments.texts) arguments.pointers.push_back(text.data());
    arguments.pointers.push_back(nullptr);
    *ioArgc = count;
    *ioArgv = arguments.pointers.data();
}
