/*
 * Forwards locking to a std::mutex and ignores the constructor's arguments.
 */
#include "KivMutex.h"

KivMutex::KivMutex(int, int, int) {}

void KivMutex::Lock() {
    _mutex.lock();
}

void KivMutex::Unlock() {
    _mutex.unlock();
}
