// copy_file: copies SOURCE to TARGET with the path object, replacing TARGET;
// with -m moves it there instead.
//
// usage: copy_file [-m] SOURCE TARGET
#include "KivXalFile.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool move = argc == 4 && std::strcmp(argv[1], "-m") == 0;
    if (argc != 3 && !move) {
        std::fprintf(stderr, "usage: copy_file [-m] SOURCE TARGET\n");
        return 2;
    }
    KivXalFile source{KivUnicodeString(argv[argc - 2])};
    KivXalFile target{KivUnicodeString(argv[argc - 1])};
    const int result = move ? source.MoveTo(target, true) : source.CopyTo(target, true);
    if (result != 1) std::fprintf(stderr, "copy_file: %s gave %d\n", move ? "MoveTo" : "CopyTo", result);
    return result == 1 ? 0 : 1;
}
