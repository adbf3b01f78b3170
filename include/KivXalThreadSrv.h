/// @file
/// Checks on the calling thread. They never flag anything: each answers false
/// (nothing to report), and no main thread is recorded.
#ifndef KivXalThreadSrv_h
#define KivXalThreadSrv_h

#include "KivExport.h"

/// Static checks only; any thread may call them at any time.
class KIVXAL_EXPORT KivXalThreadSrv {
public:
    /// Stateless: constructions do nothing, assignments only return the object.
    /// @{
    KivXalThreadSrv() = default;
    KivXalThreadSrv(const KivXalThreadSrv&) = default;
    KivXalThreadSrv(KivXalThreadSrv&&) = default;
    KivXalThreadSrv& operator=(const KivXalThreadSrv&) { return *this; }
    KivXalThreadSrv& operator=(KivXalThreadSrv&&) { return *this; }
    /// @}

    /// Takes and releases the main-thread mutex; false.
    static bool CheckNotMainThread();
    /// False, without touching a mutex.
    static bool CheckNotMainThreadNoMutex();
    /// Takes and releases the concurrent-use mutex; false. ioMark is neither
    /// read nor written.
    static bool CheckConcurrentUse(unsigned int& ioMark);
    /// The recorded main thread id: 0, as none is recorded.
    static unsigned int GetMainThreadId();
};

#endif
