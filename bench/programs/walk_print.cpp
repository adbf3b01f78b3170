// walk_print: prints the path of every entry below DIR that the walk of
// KivXalFileWalk hands, one per line, following links.
//
// usage: walk_print [files|all] DIR
//   files  regular files only, as walk_floor and find -L DIR -type f list them (default)
//   all    every entry, folders included, as find -L DIR -mindepth 1 lists them
#include "KivXalFileWalk.h"

#include "BlockOutput.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc == 3 ? argv[1] : "files";
    const bool all = std::strcmp(mode, "all") == 0;
    if (argc < 2 || argc > 3 || (!all && std::strcmp(mode, "files") != 0)) {
        std::fprintf(stderr, "usage: walk_print [files|all] DIR\n");
        return 2;
    }
    int status = 0;
    KivXalFileWalk walk;
    walk.SetFilesOnly(!all).OnFailure([&status](const KivXalFileWalk::Failure& iFailure) {
        std::fprintf(stderr, "walk_print: %s: %s\n", iFailure.Path(), iFailure.Text());
        status = 1;
    });
    BlockOutput out;
    walk.Run(argv[argc - 1], [&out](const KivXalFileWalk::Entry& iEntry) {
        out.Line(iEntry.Path(), iEntry.PathLength());
        return KivXalFileWalk::Continue;
    });
    return status;
}
