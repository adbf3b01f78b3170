#include "internal/KivSystemError.h"

#include <cerrno>
#include <cstring>

namespace {

// strerror_r comes in two forms: the GNU one returns the text, the POSIX
// one fills the buffer and returns a status.
[[maybe_unused]] const char* TextOf(const char* iText, const char*) {
    return iText;
}

[[maybe_unused]] const char* TextOf(int iStatus, const char* iBuffer) {
    return iStatus == 0 ? iBuffer : "";
}

}  // namespace

int KivLastSystemError() {
    return errno;
}

int KivLoopError() {
    return ELOOP;
}

std::string KivSystemErrorText(int iError) {
    char buffer[256] = "";
    return TextOf(::strerror_r(iError, buffer, sizeof buffer), buffer);
}
