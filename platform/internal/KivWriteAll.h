// Writing a whole buffer to a file descriptor or to standard error.
#ifndef KivWriteAll_h
#define KivWriteAll_h

#include <cstddef>

// Writes iSize bytes, going on after partial writes and interruptions.
// *oWritten (when given) receives the bytes written. True when all were written.
bool KivWriteAll(int iFd, const char* iBuffer, std::size_t iSize, std::size_t* oWritten = nullptr);

// One write of at most iSize bytes, retried when interrupted: the bytes
// written, or 0 or less on failure. The one piece each system gives.
long long KivWriteSome(int iFd, const char* iBuffer, std::size_t iSize);

// Writes a whole report line to the process's standard error in one call, so
// that lines of several threads do not interleave. True when all was written.
bool KivWriteStandardError(const char* iBuffer, std::size_t iSize);

#endif
