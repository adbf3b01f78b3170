// System calls that a signal may interrupt before they do anything.
#ifndef KivInterrupted_h
#define KivInterrupted_h

#include <cerrno>

// Calls iCall again while it fails with EINTR => its last result. Not for
// close, whose descriptor is gone after EINTR on Linux.
template <class Call>
auto KivRetryInterrupted(Call iCall) -> decltype(iCall()) {
    decltype(iCall()) result;
    do result = iCall();
    while (result < 0 && errno == EINTR);
    return result;
}

#endif
