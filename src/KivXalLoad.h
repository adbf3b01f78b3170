// The library's static objects whose order of construction matters. They are
// all defined in KivXalLoad.cpp, in that order, and destroyed in reverse.
#ifndef KivXalLoad_h
#define KivXalLoad_h

#include "KivMutex.h"
#include "KivUnicodeString.h"

#include <ios>

namespace KivXalLoad {

// Prints the debug-options help banner when destroyed. Its stream guard keeps
// standard output alive and flushed until the banner is written.
class DebugBanner {
public:
    DebugBanner() = default;
    DebugBanner(const DebugBanner&) = delete;
    DebugBanner& operator=(const DebugBanner&) = delete;
    ~DebugBanner();

private:
    std::ios_base::Init _streams;
};

// KIV_XAL_STAT_COUNTER as read by the first GetDebugOptions call.
extern KivUnicodeString DebugOptionText;
extern DebugBanner DebugBannerAtUnload;

extern KivMutex MainThreadMutex;
extern KivMutex ConcurrentUseMutex;
// KIV_XAL_MULTITHREADING, read at load; nullptr when unset.
extern const char* const MultithreadingSetting;
extern const KivUnicodeString MultithreadingPrefix;
// Whether the setting allows use out of the main thread; deciding it writes
// the load message on the loading thread's trace channel.
extern const bool OutOfMainAllowed;

// Writes the load message when iSetting contains "AllowOutOfMain" (any case);
// returns whether it does.
bool AnnounceOutOfMain(const char* iSetting, const KivUnicodeString& iPrefix);

}  // namespace KivXalLoad

#endif
