// The width of an executable read from its PE header, whatever reads the file.
#ifndef KivPeReader_h
#define KivPeReader_h

#include "KivBinaryType.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// Reads exactly iSize bytes at iOffset of the examined file into oBuffer;
// false on error or end of file.
using KivReadAt = std::function<bool(std::uint64_t iOffset, unsigned char* oBuffer, std::size_t iSize)>;

// The type that the header of a regular file of iFileSize bytes announces,
// as KivBinaryType.h's table says; iReadAt reads the file.
KivBinaryType KivPeImageType(const KivReadAt& iReadAt, std::uint64_t iFileSize);

#endif
