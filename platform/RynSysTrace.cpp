/*
 * Formats printf-style messages into single lines on standard error and manages channels through
 * functions returning 0 or -1. A new channel has level 0, so Info writes nothing until
 * RynSysTraceActivate__ raises it.
 */
#include "RynSysTrace.h"

#include "internal/KivWriteAll.h"

#include <cstdarg>
#include <cstdio>
#include <new>

RynSysTrace::RynSysTrace(const char* iName) : _name(iName ? iName : "") {}

void RynSysTrace::Info(const char* iFormat, ...) const {
    if (!IsActive() || iFormat == nullptr) return;
    va_list arguments;
    va_start(arguments, iFormat);
    // With no buffer this only measures: "%d ms" with 42 gives 5, the terminating 0 not counted.
    const int length = std::vsnprintf(nullptr, 0, iFormat, arguments);
    va_end(arguments);
    if (length < 0) return;
    std::string message(static_cast<std::size_t>(length) + 1, '\0');
    // The measuring pass used up the argument list, so it is started again.
    va_start(arguments, iFormat);
    std::vsnprintf(&message[0], message.size(), iFormat, arguments);
    va_end(arguments);
    message.resize(static_cast<std::size_t>(length));
    // A message is one line: line breaks inside it become spaces.
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    std::string line;
    // The 4 covers "[", "] " and the newline.
    line.reserve(_name.size() + message.size() + 4);
    line += '[';
    line += _name;
    line += "] ";
    line += message;
    line += '\n';
    KivWriteStandardError(line.data(), line.size());
}

int RynSysTraceCreate__(RynSysTrace** oTrace, const char* iName) {
    if (oTrace == nullptr) return -1;
    *oTrace = nullptr;
    if (iName == nullptr) return -1;
    *oTrace = new (std::nothrow) RynSysTrace(iName);
    return *oTrace != nullptr ? 0 : -1;
}

int RynSysTraceActivate__(RynSysTrace* ioTrace, int iLevel) {
    if (ioTrace == nullptr) return -1;
    ioTrace->SetLevel(iLevel);
    return 0;
}

// Nulling the caller's pointer makes a second call return -1 instead of deleting twice.
int RynSysTraceDestroy__(RynSysTrace** ioTrace) {
    if (ioTrace == nullptr || *ioTrace == nullptr) return -1;
    delete *ioTrace;
    *ioTrace = nullptr;
    return 0;
}
