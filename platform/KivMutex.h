// Mutex of the platform.
#ifndef KivMutex_h
#define KivMutex_h

#include "KivExport.h"

#include <mutex>

class KIVXAL_EXPORT KivMutex {
public:
    // The three ints are the platform's creation options; unused here.
    KivMutex(int iName, int iRecursive, int iShared);
    KivMutex(const KivMutex&) = delete;
    KivMutex& operator=(const KivMutex&) = delete;
    void Lock();
    void Unlock();

private:
    std::mutex _mutex;
};

#endif
