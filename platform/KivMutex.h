/// @file
/// Mutex of the platform.
#ifndef KivMutex_h
#define KivMutex_h

#include "KivExport.h"

#include <mutex>

/// A non-recursive mutex; not copyable.
class KIVXAL_EXPORT KivMutex {
public:
    /// The three ints are the platform's creation options; unused here.
    KivMutex(int iName, int iRecursive, int iShared);
    /// @{
    KivMutex(const KivMutex&) = delete;
    KivMutex& operator=(const KivMutex&) = delete;
    /// @}
    /// Waits for the mutex and takes it; the calling thread must not hold it.
    void Lock();
    /// Gives up the mutex, which the calling thread holds.
    void Unlock();

private:
    std::mutex _mutex;
};

#endif
