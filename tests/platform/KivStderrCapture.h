// Collects what a piece of code writes on standard error.
#ifndef KivStderrCapture_h
#define KivStderrCapture_h

#include <unistd.h>
#include <cstdio>
#include <string>

namespace kivtest {

// Runs iAction with standard error sent to a temporary file; returns the text.
template <typename Action>
std::string CaptureStandardError(Action iAction) {
    std::FILE* sink = std::tmpfile();
    if (sink == nullptr) return "<no capture>";
    std::fflush(stderr);
    int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(sink), STDERR_FILENO);
    iAction();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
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
