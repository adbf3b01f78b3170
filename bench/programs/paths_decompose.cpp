// paths_decompose: path decomposition with the path object, the work of
// floors/paths_fs.cpp: for each path of FILE, REPS times, build the object
// and take the directory, the name, the extension and the whole path joined
// again (Get 1, 2, 4, 7). Prints the sum of their lengths; the time of the
// loop alone goes to stderr. With -p, prints for each path those four,
// separated by tabs, which paths_fs -p prints equally.
//
// usage: paths_decompose FILE [REPS] | paths_decompose -p FILE
#include "../PathListProgram.h"

#include "KivXalFile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void Print(const std::vector<std::string>& iLines) {
    for (const std::string& text : iLines) {
        const KivXalFile path(KivUnicodeString(text.data(), text.size()));
        for (int desc : {1, 2, 4}) {
            std::fputs(path.Get(desc).ConvertToChar(), stdout);
            std::fputc('\t', stdout);
        }
        std::fputs(path.Get(7).ConvertToChar(), stdout);
        std::fputc('\n', stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    PathList list;
    if (int failed = ReadPathList(argc, argv, "paths_decompose", list)) return failed;
    if (list.print) {
        Print(list.lines);
        return 0;
    }
    return TimePathList("paths_decompose", list, [](const std::string& iText) {
        const KivXalFile path(KivUnicodeString(iText.data(), iText.size()));
        return static_cast<unsigned long long>(path.Get(1).GetLengthInBytes()) +
               path.Get(2).GetLengthInBytes() + path.Get(4).GetLengthInBytes() +
               path.Get(7).GetLengthInBytes();
    });
}
