#include "LiveCountSystem.h"

#include <initializer_list>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* gText = nullptr;
std::size_t gSize = 0;
const volatile std::sig_atomic_t* gShown = nullptr;

// Only async-signal-safe calls: write, then the signal again, whose default
// action SA_RESETHAND has put back (it is delivered once the handler returns).
void WriteThenEnd(int iSignal) {
    if (*gShown != 0) {
        const ssize_t written = ::write(STDERR_FILENO, gText, gSize);
        static_cast<void>(written);
    }
    ::raise(iSignal);
}

}  // namespace

bool StandardOutputIsFile() {
    struct stat status {};
    return ::fstat(STDOUT_FILENO, &status) == 0 && S_ISREG(status.st_mode);
}

void WriteOnEndingSignals(const char* iText, std::size_t iSize, const volatile std::sig_atomic_t* iShown) {
    gText = iText;
    gSize = iSize;
    gShown = iShown;
    struct sigaction action {};
    action.sa_handler = WriteThenEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int ending : {SIGINT, SIGTERM}) ::sigaction(ending, &action, nullptr);
}
