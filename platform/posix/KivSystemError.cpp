#include "internal/KivSystemError.h"

#include <cerrno>
#include <cstring>

namespace {

// Both forms of strerror_r: the GNU one returns the text, which may be a
// static one, the XSI one fills the buffer.
[[maybe_unused]] const char* TextOf(char* iResult, const char*) {
    return iResult;
}

[[maybe_unused]] const char* TextOf(int iResult, const char* iBuffer) {
    return iResult == 0 ? iBuffer : "";
}

}  // namespace

int KivLoopError() {
    return ELOOP;
}

int KivLastSystemError() {
    return errno;
}

std::string KivSystemErrorText(int iError) {
    if (iError == 0) return std::string();
    char buffer[256] = {};
    std::string text = TextOf(::strerror_r(iError, buffer, sizeof buffer), buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
        text.pop_back();
    return text;
}

bool KivIsMissingError(int iError) {
    return iError == ENOENT || iError == ENOTDIR;
}

bool KivIsExistsError(int iError) {
    return iError == EEXIST;
}

bool KivIsDenialError(int iError) {
    switch (iError) {
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
        case EBUSY:
        case EINVAL:
        case ENAMETOOLONG:
            return true;
        default:
            return false;
    }
}

int KivRefusalError(KivRefusal iRefusal) {
    switch (iRefusal) {
        case KivRefusal::AlreadyExists:
            return EEXIST;
        case KivRefusal::IsDirectory:
            return EISDIR;
        case KivRefusal::Busy:
            return EBUSY;
        case KivRefusal::NotOpen:
            return EBADF;
        // As the copy says of a source it cannot read as a file.
        case KivRefusal::NotRegular:
        case KivRefusal::InvalidArgument:
            break;
    }
    return EINVAL;
}
