// search_print: prints the regular files below DIR found by the directory
// search of the path object, one per line, following links.
//
// usage: search_print [filter|text|stream] DIR
//   filter  the filter form accepting everything, depth -1 (default)
//   text    the text form with the empty text (every name holds it), depth -1
//   stream  the streaming form with the filter accepting everything, depth -1
#include "KivXalFile.h"

#include "BlockOutput.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool AcceptAll(KivUnicodeString, bool) {
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc == 3 ? argv[1] : "filter";
    const bool known = std::strcmp(mode, "filter") == 0 || std::strcmp(mode, "text") == 0 ||
                       std::strcmp(mode, "stream") == 0;
    if (argc < 2 || argc > 3 || !known) {
        std::fprintf(stderr, "usage: search_print [filter|text|stream] DIR\n");
        return 2;
    }
    const KivUnicodeString directory(argv[argc - 1]);
    BlockOutput out;
    if (std::strcmp(mode, "stream") == 0) {
        KivXalFile::ForEachFileInDirectory(directory, AcceptAll, -1, [&out](const KivUnicodeString& iPath) {
            out.Line(iPath.ConvertToChar(), iPath.GetLengthInBytes());
            return true;
        });
        return 0;
    }
    const KivListValKivUnicodeString found =
        std::strcmp(mode, "text") == 0
            ? KivXalFile::LookIntoDirectoryWithNameOrExtensions(directory, KivXalFile::File, "", -1)
            : KivXalFile::LookIntoDirectoryWithNameOrExtensions(directory, AcceptAll, -1);
    for (int i = 1; i <= found.Size(); ++i) out.Line(found[i].ConvertToChar(), found[i].GetLengthInBytes());
    return 0;
}
