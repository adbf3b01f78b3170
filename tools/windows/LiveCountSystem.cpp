#include "LiveCountSystem.h"

#include <initializer_list>

#include <io.h>
#include <windows.h>

namespace {

const char* gText = nullptr;
std::size_t gSize = 0;
const volatile std::sig_atomic_t* gShown = nullptr;

// The runtime has put the default action back before calling the handler:
// the signal raised again ends the program.
void WriteThenEnd(int iSignal) {
    if (*gShown != 0) _write(2, gText, static_cast<unsigned>(gSize));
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
    for (const int ending : {SIGINT, SIGTERM}) std::signal(ending, WriteThenEnd);
}
