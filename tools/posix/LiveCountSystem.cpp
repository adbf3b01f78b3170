#include "LiveCountSystem.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* gText = nullptr;
std::size_t gSize = 0;
const volatile std::sig_atomic_t* gShown = nullptr;

constexpr int kEnding[] = {SIGINT, SIGTERM};

// Only async-signal-safe calls. Both ending signals stay blocked while it
// runs, so a second one (timeout sends one to the program, one to its group)
// waits instead of ending the program before the line is cleared; then the
// signal's default action is put back and the signal raised again, to be
// delivered once the handler returns.
void WriteThenEnd(int iSignal) {
    if (*gShown != 0) {
        const ssize_t written = ::write(STDERR_FILENO, gText, gSize);
        static_cast<void>(written);
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(iSignal, &byDefault, nullptr);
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
    sigemptyset(&action.sa_mask);
    for (const int ending : kEnding) sigaddset(&action.sa_mask, ending);
    for (const int ending : kEnding) ::sigaction(ending, &action, nullptr);
}
