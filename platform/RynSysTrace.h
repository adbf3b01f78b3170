// Trace channels of the platform: each message is one line on standard error,
// "[<channel>] <message>", written with one call. Line breaks inside a
// message become spaces.
#ifndef RynSysTrace_h
#define RynSysTrace_h

#include "KivExport.h"

#include <string>

class KIVXAL_EXPORT RynSysTrace {
public:
    explicit RynSysTrace(const char* iName);
    const char* GetName() const { return _name.c_str(); }
    bool IsActive() const { return _level > 0; }
    void SetLevel(int iLevel) { _level = iLevel; }
    // Writes one message, printf-style, when the channel is active.
    void Info(const char* iFormat, ...) const
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

private:
    std::string _name;
    int _level = 0;
};

// Creates a channel named iName in *oTrace. 0 done, -1 failure (*oTrace nullptr).
KIVXAL_EXPORT int RynSysTraceCreate__(RynSysTrace** oTrace, const char* iName);
// Activates a channel at iLevel (above 0). 0 done, -1 for a null channel.
KIVXAL_EXPORT int RynSysTraceActivate__(RynSysTrace* ioTrace, int iLevel);
// Destroys *ioTrace; the caller then nulls its pointer. 0 done, -1 for null.
KIVXAL_EXPORT int RynSysTraceDestroy__(RynSysTrace** ioTrace);

#endif
