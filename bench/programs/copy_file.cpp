// copy_file: copies SOURCE to TARGET with the path object, replacing TARGET.
//
// usage: copy_file SOURCE TARGET
#include "KivXalFile.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: copy_file SOURCE TARGET\n");
        return 2;
    }
    KivXalFile source{KivUnicodeString(argv[1])};
    KivXalFile target{KivUnicodeString(argv[2])};
    const int result = source.CopyTo(target, true);
    if (result != 1) std::fprintf(stderr, "copy_file: CopyTo gave %d\n", result);
    return result == 1 ? 0 : 1;
}
