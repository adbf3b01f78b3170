#include "LiveCountSystem.h"

#include <io.h>
#include <windows.h>

namespace {

const char* gText = nullptr;
std::size_t gSize = 0;
const volatile std::sig_atomic_t* gShown = nullptr;

constexpr int kEnding[] = {SIGINT, SIGTERM};

// The runtime has put the default action back before calling the handler:
// a second signal (Ctrl-C twice) is ignored until the line is cleared, then
// the default action comes back and the signal raised again ends the program.
void WriteThenEnd(int iSignal) {
    for (const int ending : kEnding) std::signal(ending, SIG_IGN);
    if (*gShown != 0) _write(2, gText, static_cast<unsigned>(gSize));
    std::signal(iSignal, SIG_DFL);
    std::raise(iSignal);
}

}  // namespace

bool StandardOutputIsFile() {
    return GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_DISK;
}

void WriteOnEndingSignals(const char* iText, std::size_t iSize, const volatile std::sig_atomic_t* iShown) {
    gText = iText;
    gSize = iSize;
    gShown = iShown;
    for (const int ending : kEnding) std::signal(ending, WriteThenEnd);
}
