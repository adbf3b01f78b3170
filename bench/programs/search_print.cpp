// search_print: prints the regular files below DIR found by the directory
// search of the path object, one per line, following links.
//
// usage: search_print [filter|text] DIR
//   filter  the filter form accepting everything, depth -1 (default)
//   text    the text form with the empty text (every name holds it), depth -1
#include "KivXalFile.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const bool text = argc == 3 && std::strcmp(argv[1], "text") == 0;
    if (argc < 2 || argc > 3 || (argc == 3 && !text && std::strcmp(argv[1], "filter") != 0)) {
        std::fprintf(stderr, "usage: search_print [filter|text] DIR\n");
        return 2;
    }
    const KivUnicodeString directory(argv[argc - 1]);
    const KivListValKivUnicodeString found =
        text ? KivXalFile::LookIntoDirectoryWithNameOrExtensions(directory, KivXalFile::File, "", -1)
             : KivXalFile::LookIntoDirectoryWithNameOrExtensions(
                   directory, [](KivUnicodeString, bool) { return true; }, -1);
    std::string out;
    out.reserve(1 << 20);
    for (int i = 1; i <= found.Size(); ++i) {
        out.append(found[i].ConvertToChar(), found[i].GetLengthInBytes());
        out.push_back('\n');
        if (out.size() >= (1 << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
