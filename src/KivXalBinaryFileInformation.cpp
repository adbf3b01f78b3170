/*
 * Classifies a path once, at construction, as an existing exe or dll and by its width, and keeps
 * the answer as flags that the queries only test. Later changes to the file on disk are not seen,
 * and copies carry the same answer.
 */
#include "KivXalBinaryFileInformation.h"

#include "KivBinaryType.h"

namespace {

constexpr std::uint32_t kBinary = 1;
constexpr std::uint32_t kBinary32bit = 4;
constexpr std::uint32_t kBinary64bit = 8;

// What Compare answers for two identical texts.
constexpr int kIdentical = 2;

bool HasBinaryExtension(const KivXalFile& iFile) {
    // A copy, because lowering must not touch the file object's own text; "DLL" and "dll" then
    // compare alike.
    KivUnicodeString extension = iFile.Get(KivXalFile::Ext);
    extension.ToLower();
    return extension.Compare("exe") == kIdentical || extension.Compare("dll") == kIdentical;
}

std::uint32_t WidthFlag(KivBinaryType iType) {
    if (iType == KivBinary32bit) return kBinary32bit;
    if (iType == KivBinary64bit) return kBinary64bit;
    return 0;
}

}  // namespace

KivXalBinaryFileInformation::KivXalBinaryFileInformation(KivUnicodeString iPath)
    : _file(iPath), _binaryFlags(0) {
    if (_file.Exist(KivXalFile::Dir | KivXalFile::File | KivXalFile::Ext) == 0) return;
    if (!HasBinaryExtension(_file)) return;
    // kBinary is set even when the width is neither 32 nor 64 bit, so IsBinary can hold while both
    // width queries are false. A 64-bit dll gives 1 | 8 = 9.
    _binaryFlags = kBinary | WidthFlag(KivGetBinaryType(iPath));
}

KivXalBinaryFileInformation::KivXalBinaryFileInformation(const KivXalBinaryFileInformation& iOther) = default;

KivXalBinaryFileInformation& KivXalBinaryFileInformation::operator=(
    const KivXalBinaryFileInformation& iOther) = default;

KivXalBinaryFileInformation::~KivXalBinaryFileInformation() = default;

bool KivXalBinaryFileInformation::IsBinary() const {
    return _binaryFlags != 0;
}

bool KivXalBinaryFileInformation::IsBinary32bit() const {
    return (_binaryFlags & kBinary32bit) != 0;
}

bool KivXalBinaryFileInformation::IsBinary64bit() const {
    return (_binaryFlags & kBinary64bit) != 0;
}
