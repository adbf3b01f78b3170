#include "ToolOutput.h"

#include "ToolCommands.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
constexpr std::size_t kBlock = 64 * 1024;

// Writes the whole block; the system's error is left in errno on failure.
bool WriteAll(const char* iBytes, std::size_t iSize) {
    while (iSize > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, iBytes, iSize);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        iBytes += written;
        iSize -= static_cast<std::size_t>(written);
    }
    return true;
}
}  // namespace

ToolOutput::ToolOutput() : _buffer(kBlock) {}

bool ToolOutput::Write(const char* iBytes, std::size_t iSize) {
    while (!_failed && iSize > 0) {
        if (_used == _buffer.size() && !Flush()) break;
        const std::size_t room = std::min(iSize, _buffer.size() - _used);
        std::memcpy(_buffer.data() + _used, iBytes, room);
        _used += room;
        iBytes += room;
        iSize -= room;
    }
    return !_failed;
}

bool ToolOutput::Flush() {
    if (_failed || _used == 0) return !_failed;
    if (_beforeWrite) _beforeWrite();
    errno = 0;
    if (!WriteAll(_buffer.data(), _used)) {
        _failed = true;
        Diagnose(std::string("standard output: ") + (errno != 0 ? std::strerror(errno) : "write failed"));
    }
    _used = 0;
    return !_failed;
}

void Diagnose(const std::string& iMessage) {
    const std::string line = "kivxal: " + iMessage + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int UsageError(const std::string& iMessage) {
    Diagnose(iMessage);
    std::fputs("try 'kivxal --help'\n", stderr);
    return ExitUsage;
}
