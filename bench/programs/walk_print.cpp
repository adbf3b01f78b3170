// walk_print: prints the path of every entry below DIR that the walk of
// KivXalFileWalk hands, one per line, following links.
//
// usage: walk_print [-j THREADS] [files|all] DIR
//   -j     the walk's threads (SetThreads; default: the walk's own default)
//   files  regular files only, as walk_floor and find -L DIR -type f list them (default)
//   all    every entry, folders included, as find -L DIR -mindepth 1 lists them
#include "KivXalFileWalk.h"

#include "BlockOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Takes a leading "-j THREADS" off the arguments.
//   "-j 4 files DIR" => 4, arguments "files DIR";  "files DIR" => 0 (not given);  "-j x DIR" => -1
long TakeThreads(int& ioArgc, char**& ioArgv) {
    if (ioArgc < 3 || std::strcmp(ioArgv[1], "-j") != 0) return 0;
    const char* text = ioArgv[2];
    char* end = nullptr;
    const long threads = std::strtol(text, &end, 10);
    ioArgc -= 2;
    ioArgv += 2;
    return *text != '\0' && *end == '\0' && threads >= 1 && threads <= 1024 ? threads : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const long threads = TakeThreads(argc, argv);
    const char* mode = argc == 3 ? argv[1] : "files";
    const bool all = std::strcmp(mode, "all") == 0;
    if (threads < 0 || argc < 2 || argc > 3 || (!all && std::strcmp(mode, "files") != 0)) {
        std::fprintf(stderr, "usage: walk_print [-j THREADS] [files|all] DIR\n");
        return 2;
    }
    int status = 0;
    KivXalFileWalk walk;
    if (threads > 0) walk.SetThreads(static_cast<int>(threads));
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
