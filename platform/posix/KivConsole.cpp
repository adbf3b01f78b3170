#include "KivConsole.h"

#include "internal/KivSystemError.h"
#include "internal/KivWriteAll.h"

#include <unistd.h>
#include <cerrno>

namespace {

// The descriptor of iStream; -1 for any other value, which every call refuses.
int DescriptorOf(KivStandardStream iStream) {
    if (iStream == KivStandardOutput) return STDOUT_FILENO;
    if (iStream == KivStandardError) return STDERR_FILENO;
    return -1;
}

}  // namespace

// The bytes of the command line are the program's arguments already.
void KivUtf8Arguments(int*, char***) {}

bool KivIsTerminal(KivStandardStream iStream) {
    const int fd = DescriptorOf(iStream);
    return fd >= 0 && isatty(fd) == 1;
}

int KivWriteStandard(KivStandardStream iStream, const char* iText, std::size_t iSize,
                     KivUnicodeString* oReason) {
    errno = 0;
    if (KivWriteAll(DescriptorOf(iStream), iText, iSize)) return 0;
    if (oReason != nullptr) *oReason = errno != 0 ? KivSystemErrorText(errno).c_str() : "write failed";
    return -1;
}
