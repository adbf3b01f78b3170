#include "ToolOutput.h"

#include "ToolCommands.h"

#include "KivConsole.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kBlock = 64 * 1024;
}  // namespace

ToolOutput::ToolOutput() : _buffer(kBlock), _terminal(KivIsTerminal(KivStandardOutput)) {}

bool ToolOutput::WriteName(const char* iBytes, std::size_t iSize, Backslash iBackslash) {
    if (!_terminal) return Write(iBytes, iSize);
    _escaped.clear();
    AppendEscaped(iBytes, iSize, _escaped, iBackslash);
    return Write(_escaped.data(), _escaped.size());
}

bool ToolOutput::Write(const char* iBytes, std::size_t iSize) {
    while (!_failed && iSize > 0) {
        if (_used == _buffer.size() && !Flush()) break;
        // A long text is split: 70000 bytes into an empty buffer go as 65536, then, after a flush,
        // 4464.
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
    KivUnicodeString reason;
    if (KivWriteStandard(KivStandardOutput, _buffer.data(), _used, &reason) != 0) {
        _failed = true;
        Diagnose(std::string("standard output: ") + reason.ConvertToChar());
    }
    _used = 0;
    return !_failed;
}

void WriteStandardError(const std::string& iText) {
    KivWriteStandard(KivStandardError, iText.data(), iText.size(), nullptr);
}

void Diagnose(const std::string& iMessage) {
    WriteStandardError("kivxal: " + iMessage + "\n");
}

int UsageError(const std::string& iMessage) {
    Diagnose(iMessage);
    WriteStandardError("try 'kivxal --help'\n");
    return ExitUsage;
}
