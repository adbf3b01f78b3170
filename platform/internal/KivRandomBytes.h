// The system's sources behind the random identifiers.
#ifndef KivRandomBytes_h
#define KivRandomBytes_h

#include <cstddef>
#include <cstdint>

// Fills iSize bytes from the system's cryptographic random source; false when
// the system gives none.
bool KivSystemRandomBytes(unsigned char* oBytes, std::size_t iSize);

// The identifier of the running process.
std::uint64_t KivProcessIdentifier();

#endif
