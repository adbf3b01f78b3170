#include "KivBinaryType.h"

#include "KivFullPath.h"
#include "KivScopedHandle.h"
#include "internal/KivPeReader.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace {

// What GetBinaryTypeW says of iPath; false when it does not answer.
bool SystemBinaryType(const std::wstring& iPath, KivBinaryType* oType) {
    DWORD type = 0;
    if (!GetBinaryTypeW(iPath.c_str(), &type)) return false;
    if (type == SCS_32BIT_BINARY)
        *oType = KivBinary32bit;
    else if (type == SCS_64BIT_BINARY)
        *oType = KivBinary64bit;
    else
        *oType = KivBinaryOther;
    return true;
}

// Reads exactly iSize bytes at iOffset; false on error or end of file.
bool ReadAt(HANDLE iFile, std::uint64_t iOffset, unsigned char* oBuffer, std::size_t iSize) {
    std::size_t done = 0;
    while (done < iSize) {
        OVERLAPPED at = {};
        const std::uint64_t offset = iOffset + done;
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (!ReadFile(iFile, oBuffer + done, static_cast<DWORD>(iSize - done), &got, &at) || got == 0)
            return false;
        done += got;
    }
    return true;
}

// Size of the regular (disk) file open on iFile; false for anything else.
bool RegularFileSize(HANDLE iFile, std::uint64_t* oSize) {
    LARGE_INTEGER size;
    if (GetFileType(iFile) != FILE_TYPE_DISK || !GetFileSizeEx(iFile, &size) || size.QuadPart < 0)
        return false;
    *oSize = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}

// The width that the file's own header tells.
KivBinaryType HeaderBinaryType(const std::wstring& iPath) {
    // Folders fail to open without FILE_FLAG_BACKUP_SEMANTICS, as they should.
    const KivScopedHandle file(CreateFileW(iPath.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::uint64_t size = 0;
    if (!file.IsOpen() || !RegularFileSize(file.Get(), &size)) return KivBinaryNotExamined;
    return KivPeImageType([&file](std::uint64_t iOffset, unsigned char* oBuffer,
                                  std::size_t iSize) { return ReadAt(file.Get(), iOffset, oBuffer, iSize); },
                          size);
}

}  // namespace

KivBinaryType KivGetBinaryType(const KivUnicodeString& iPath) {
    std::wstring path;
    if (!KivWin32Path(iPath, &path)) return KivBinaryNotExamined;
    KivBinaryType type = KivBinaryNotExamined;
    if (SystemBinaryType(path, &type)) return type;
    // GetBinaryTypeW refuses every DLL: the header answers for it.
    return HeaderBinaryType(path);
}
