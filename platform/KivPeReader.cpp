/*
 * Tells 32-bit from 64-bit PE images by reading two small pieces of a file through a callback. The
 * DOS header gives the offset of the PE signature, and the optional header's magic behind it
 * decides the type. A failed read or a missing header gives KivBinaryNotExamined, while an unknown
 * magic in a well-formed header gives KivBinaryOther.
 */
#include "internal/KivPeReader.h"

namespace {

constexpr std::uint64_t kDosHeaderSize = 0x40;
constexpr std::uint64_t kPeOffsetField = 0x3C;
constexpr std::uint64_t kSignatureSize = 4;
constexpr std::uint64_t kCoffHeaderSize = 20;
constexpr std::uint64_t kOptionalSizeField = 16;  // within the COFF header
constexpr std::uint64_t kMagicSize = 2;
constexpr std::uint16_t kMagicPe32 = 0x10B;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;

std::uint16_t Little16(const unsigned char* iBytes) {
    return static_cast<std::uint16_t>(iBytes[0] | (iBytes[1] << 8));
}

std::uint32_t Little32(const unsigned char* iBytes) {
    // Widened before shifting, since a byte from 0x80 on shifted by 24 would not fit a signed int.
    return static_cast<std::uint32_t>(iBytes[0]) | (static_cast<std::uint32_t>(iBytes[1]) << 8) |
           (static_cast<std::uint32_t>(iBytes[2]) << 16) | (static_cast<std::uint32_t>(iBytes[3]) << 24);
}

// Offset of the PE signature named by a DOS header; false without a DOS header.
bool PeHeaderOffset(const KivReadAt& iReadAt, std::uint64_t iFileSize, std::uint64_t* oOffset) {
    unsigned char dos[kDosHeaderSize];
    if (iFileSize < kDosHeaderSize || !iReadAt(0, dos, sizeof dos)) return false;
    if (dos[0] != 'M' || dos[1] != 'Z') return false;
    *oOffset = Little32(dos + kPeOffsetField);
    return true;
}

// The optional header's magic behind the PE signature at iPeOffset.
bool OptionalHeaderMagic(const KivReadAt& iReadAt, std::uint64_t iFileSize, std::uint64_t iPeOffset,
                         std::uint16_t* oMagic) {
    unsigned char pe[kSignatureSize + kCoffHeaderSize + kMagicSize];
    // The offset comes from 32 bits, so adding the 26 bytes (4 + 20 + 2) cannot wrap in 64 bits.
    if (iPeOffset + sizeof pe > iFileSize || !iReadAt(iPeOffset, pe, sizeof pe)) return false;
    if (pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) return false;
    // An optional header shorter than its magic means that the two bytes read there are not a
    // magic.
    if (Little16(pe + kSignatureSize + kOptionalSizeField) < kMagicSize) return false;
    *oMagic = Little16(pe + kSignatureSize + kCoffHeaderSize);
    return true;
}

KivBinaryType TypeOfMagic(std::uint16_t iMagic) {
    if (iMagic == kMagicPe32) return KivBinary32bit;
    if (iMagic == kMagicPe32Plus) return KivBinary64bit;
    return KivBinaryOther;
}

}  // namespace

KivBinaryType KivPeImageType(const KivReadAt& iReadAt, std::uint64_t iFileSize) {
    std::uint64_t peOffset = 0;
    std::uint16_t magic = 0;
    if (!PeHeaderOffset(iReadAt, iFileSize, &peOffset) ||
        !OptionalHeaderMagic(iReadAt, iFileSize, peOffset, &magic))
        return KivBinaryNotExamined;
    return TypeOfMagic(magic);
}
