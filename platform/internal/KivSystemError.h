// The system's error of a failed platform call, and its text: errno on
// POSIX, the Win32 code (GetLastError) on Windows.
#ifndef KivSystemError_h
#define KivSystemError_h

#include <string>

// The calling thread's error, as its last failed platform call left it.
int KivLastSystemError();

// The error a loop of links gives: ELOOP on POSIX,
// ERROR_CANT_RESOLVE_FILENAME on Windows.
int KivLoopError();

// The system's text for iError in UTF-8, without a trailing line end or dot;
// empty for 0.
std::string KivSystemErrorText(int iError);

// iError tells that a path names nothing: the entry, or a folder on its way,
// is missing.
bool KivIsMissingError(int iError);

// iError tells that something is already at a path and was not replaced.
bool KivIsExistsError(int iError);

// iError tells that the system refuses the request as made: a right the
// caller lacks, a read-only file system or file, a file in use, or a path
// it takes for none (invalid or too long).
bool KivIsDenialError(int iError);

// Failures that the library finds itself, before asking the system.
enum class KivRefusal {
    InvalidArgument,  // a selection or path the operation cannot act on
    AlreadyExists,    // the target exists and may not be replaced
    Busy,             // the file is open
    NotOpen,          // no file is open
    IsDirectory,      // a file operation named a directory
    NotRegular,       // a file operation named a device, FIFO or socket
};

// The system's error for iRefusal, as the system would report the same.
int KivRefusalError(KivRefusal iRefusal);

#endif
