#include "KivBinaryType.h"

#include "KivScopedFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>

namespace {

constexpr std::uint64_t kDosHeaderSize = 0x40;
constexpr std::uint64_t kPeOffsetField = 0x3C;
constexpr std::uint64_t kSignatureSize = 4;
constexpr std::uint64_t kCoffHeaderSize = 20;
constexpr std::uint64_t kOptionalSizeField = 16;  // within the COFF header
constexpr std::uint64_t kMagicSize = 2;
constexpr std::uint16_t kMagicPe32 = 0x10B;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;

// Reads exactly iSize bytes at iOffset; false on error or end of file.
bool ReadAt(int iFd, std::uint64_t iOffset, unsigned char* oBuffer, std::size_t iSize) {
    std::size_t done = 0;
    while (done < iSize) {
        ssize_t got = ::pread(iFd, oBuffer + done, iSize - done, static_cast<off_t>(iOffset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::uint16_t Little16(const unsigned char* iBytes) {
    return static_cast<std::uint16_t>(iBytes[0] | (iBytes[1] << 8));
}

std::uint32_t Little32(const unsigned char* iBytes) {
    return static_cast<std::uint32_t>(iBytes[0]) | (static_cast<std::uint32_t>(iBytes[1]) << 8) |
           (static_cast<std::uint32_t>(iBytes[2]) << 16) | (static_cast<std::uint32_t>(iBytes[3]) << 24);
}

// Size of the regular file open on iFd; false for anything else.
bool RegularFileSize(int iFd, std::uint64_t* oSize) {
    struct stat status;
    if (::fstat(iFd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) return false;
    *oSize = static_cast<std::uint64_t>(status.st_size);
    return true;
}

// Offset of the PE signature named by a DOS header; false without a DOS header.
bool PeHeaderOffset(int iFd, std::uint64_t iFileSize, std::uint64_t* oOffset) {
    unsigned char dos[kDosHeaderSize];
    if (iFileSize < kDosHeaderSize || !ReadAt(iFd, 0, dos, sizeof dos)) return false;
    if (dos[0] != 'M' || dos[1] != 'Z') return false;
    *oOffset = Little32(dos + kPeOffsetField);
    return true;
}

// The optional header's magic behind the PE signature at iPeOffset.
bool OptionalHeaderMagic(int iFd, std::uint64_t iFileSize, std::uint64_t iPeOffset, std::uint16_t* oMagic) {
    unsigned char pe[kSignatureSize + kCoffHeaderSize + kMagicSize];
    if (iPeOffset + sizeof pe > iFileSize || !ReadAt(iFd, iPeOffset, pe, sizeof pe)) return false;
    if (pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) return false;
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

KivBinaryType KivGetBinaryType(const KivUnicodeString& iPath) {
    const KivScopedFd file(::open(iPath.ConvertToChar(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    std::uint64_t size = 0;
    std::uint64_t peOffset = 0;
    std::uint16_t magic = 0;
    if (file.Get() < 0 || !RegularFileSize(file.Get(), &size) ||
        !PeHeaderOffset(file.Get(), size, &peOffset) ||
        !OptionalHeaderMagic(file.Get(), size, peOffset, &magic))
        return KivBinaryNotExamined;
    return TypeOfMagic(magic);
}
