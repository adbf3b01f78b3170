// Collects what a piece of code writes on standard error.
#ifndef KivStderrCapture_h
#define KivStderrCapture_h

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif
#include <cstdio>
#include <string>

namespace kivtest {

#if defined(_WIN32)
inline int DuplicateFd(int iFd) {
    return ::_dup(iFd);
}
inline int DuplicateFdTo(int iFd, int iTarget) {
    return ::_dup2(iFd, iTarget);
}
inline int CloseFd(int iFd) {
    return ::_close(iFd);
}
inline int FdOf(std::FILE* iFile) {
    return ::_fileno(iFile);
}
#else
inline int DuplicateFd(int iFd) {
    return ::dup(iFd);
}
inline int DuplicateFdTo(int iFd, int iTarget) {
    return ::dup2(iFd, iTarget);
}
inline int CloseFd(int iFd) {
    return ::close(iFd);
}
inline int FdOf(std::FILE* iFile) {
    return ::fileno(iFile);
}
#endif

// Runs iAction with standard error (descriptor 2) sent to a temporary file;
// returns the text. The file is binary: line ends arrive as written.
template <typename Action>
std::string CaptureStandardError(Action iAction) {
    constexpr int kStandardError = 2;
    std::FILE* sink = std::tmpfile();
    if (sink == nullptr) return "<no capture>";
    std::fflush(stderr);
    int saved = DuplicateFd(kStandardError);
    DuplicateFdTo(FdOf(sink), kStandardError);
    iAction();
    std::fflush(stderr);
    DuplicateFdTo(saved, kStandardError);
    CloseFd(saved);
    std::string text;
    std::rewind(sink);
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, sink)) > 0) text.append(buffer, got);
    std::fclose(sink);
    return text;
}

}  // namespace kivtest

#endif
