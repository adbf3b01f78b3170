// The system's error of the calling thread, and its text.
#ifndef KivSystemError_h
#define KivSystemError_h

#include <string>

// errno on POSIX, the last error (GetLastError) on Windows.
int KivLastSystemError();

// The error a loop of links gives: ELOOP on POSIX,
// ERROR_CANT_RESOLVE_FILENAME on Windows.
int KivLoopError();

// The system's text for iError, a value of KivLastSystemError:
//   POSIX    ENOENT => "No such file or directory"
//   Windows  ERROR_ACCESS_DENIED => "Access is denied" (less its final period)
// Empty when the system has no text for it.
std::string KivSystemErrorText(int iError);

#endif
