// Small executable images built byte by byte for the width tests.
#ifndef KivPeImage_h
#define KivPeImage_h

#include <cstdint>
#include <string>

namespace kivtest {

inline void PutLittle(std::string& ioBytes, std::size_t iOffset, std::uint32_t iValue, int iSize) {
    if (ioBytes.size() < iOffset + static_cast<std::size_t>(iSize)) ioBytes.resize(iOffset + iSize, '\0');
    for (int i = 0; i < iSize; ++i) ioBytes[iOffset + i] = static_cast<char>((iValue >> (8 * i)) & 0xFF);
}

// A DOS header pointing at 0x40, "PE\0\0", a COFF header announcing an
// optional header of iOptionalSize bytes, and that header starting with iMagic.
inline std::string PeImage(std::uint16_t iMagic, std::uint16_t iOptionalSize = 0xF0) {
    std::string bytes(0x40, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    PutLittle(bytes, 0x3C, 0x40, 4);
    bytes += std::string("PE\0\0", 4);
    std::string coff(20, '\0');
    PutLittle(coff, 0, 0x8664, 2);          // machine
    PutLittle(coff, 16, iOptionalSize, 2);  // size of the optional header
    bytes += coff;
    std::string optional(iOptionalSize, '\0');
    PutLittle(optional, 0, iMagic, 2);
    return bytes + optional;
}

constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;

}  // namespace kivtest

#endif
