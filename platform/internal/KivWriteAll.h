// Writing a whole buffer to a file descriptor.
#ifndef KivWriteAll_h
#define KivWriteAll_h

#include <cstddef>

// Writes iSize bytes, going on after partial writes and interruptions.
// *oWritten (when given) receives the bytes written. True when all were written.
bool KivWriteAll(int iFd, const char* iBuffer, std::size_t iSize, std::size_t* oWritten = nullptr);

#endif
