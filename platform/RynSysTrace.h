/// @file
/// Trace channels of the platform: each message is one line on standard error,
/// "[<channel>] <message>", written with one call. Line breaks inside a
/// message become spaces.
#ifndef RynSysTrace_h
#define RynSysTrace_h

#include "KivExport.h"

#include <string>

/// One named channel, inactive until given a level above 0.
class KIVXAL_EXPORT RynSysTrace {
public:
    /// An inactive channel named iName (copied; nullptr gives the empty name).
    explicit RynSysTrace(const char* iName);
    /// The channel's name, owned by the channel and valid as long as it.
    const char* GetName() const { return _name.c_str(); }
    /// True when the level is above 0.
    bool IsActive() const { return _level > 0; }
    /// Sets the level; 0 or below makes the channel inactive.
    void SetLevel(int iLevel) { _level = iLevel; }
    /// Writes one message, printf-style, when the channel is active.
    void Info(const char* iFormat, ...) const
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

private:
    std::string _name;
    int _level = 0;
};

/// Creates an inactive channel named iName in *oTrace; the caller owns it and
/// gives it back with RynSysTraceDestroy__. 0 done, -1 failure (*oTrace nullptr).
KIVXAL_EXPORT int RynSysTraceCreate__(RynSysTrace** oTrace, const char* iName);
/// Activates a channel at iLevel (above 0). 0 done, -1 for a null channel.
KIVXAL_EXPORT int RynSysTraceActivate__(RynSysTrace* ioTrace, int iLevel);
/// Destroys *ioTrace; the caller then nulls its pointer. 0 done, -1 for null.
KIVXAL_EXPORT int RynSysTraceDestroy__(RynSysTrace** ioTrace);

#endif
