/*
 * Diverts what is written to std::cout into a memory buffer and hands the collected text out as a
 * string. Switching on saves the stream's own buffer and switching off puts it back; both
 * functions share one static object, whose destructor also restores the stream.
 */
#include "KivConsole.h"

#include <iostream>
#include <sstream>
#include <string>

namespace {

// The library's standard output buffer while caught, and the one it replaced.
struct LibraryOutputCatch {
    std::stringbuf caught;
    std::streambuf* kept = nullptr;
    bool catching = false;

    LibraryOutputCatch() = default;
    LibraryOutputCatch(const LibraryOutputCatch&) = delete;
    LibraryOutputCatch& operator=(const LibraryOutputCatch&) = delete;
    // Standard output never keeps a buffer that is gone.
    ~LibraryOutputCatch() {
        if (catching) std::cout.rdbuf(kept);
    }
};

LibraryOutputCatch& TheCatch() {
    static LibraryOutputCatch theCatch;
    return theCatch;
}

}  // namespace

void KivCatchLibraryOutput(bool iCatch) {
    LibraryOutputCatch& theCatch = TheCatch();
    // A second switch-on would save the catching buffer as the one to restore.
    if (iCatch == theCatch.catching) return;
    if (iCatch) {
        theCatch.kept = std::cout.rdbuf(&theCatch.caught);
    } else {
        std::cout.rdbuf(theCatch.kept);
        // Text not taken before switching off is dropped.
        theCatch.caught.str(std::string());
    }
    theCatch.catching = iCatch;
}

KivUnicodeString KivTakeLibraryOutput() {
    LibraryOutputCatch& theCatch = TheCatch();
    const std::string text = theCatch.caught.str();
    theCatch.caught.str(std::string());
    return KivUnicodeString(text.data(), text.size());
}
