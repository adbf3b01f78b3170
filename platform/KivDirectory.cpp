// Directory listing and path joining of KivFileSystem.h.
#include "KivFileSystem.h"

#include "internal/KivSystemPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

DIR* AsDir(void* iHandle) {
    return static_cast<DIR*>(iHandle);
}

KivEntryKind KindOf(unsigned char iType) {
    switch (iType) {
        case DT_DIR:
            return KivEntryDirectory;
        case DT_REG:
            return KivEntryRegular;
        case DT_LNK:
        case DT_UNKNOWN:
            return KivEntryUnknown;
        default:
            return KivEntryOther;
    }
}

int OpenDirectoryFd(const KivUnicodeString& iPath) {
    const char* path = KivSystemPath(iPath);
    if (path == nullptr) return -1;
    int fd;
    do fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

_KivDirectory::~_KivDirectory() {
    Close();
}

void _KivDirectory::Close() {
    if (_handle != nullptr) ::closedir(AsDir(_handle));
    _handle = nullptr;
    _device = 0;
    _inode = 0;
}

bool _KivDirectory::GetIdentity(unsigned long long* oDevice, unsigned long long* oInode) const {
    if (_handle == nullptr) return false;
    if (oDevice != nullptr) *oDevice = _device;
    if (oInode != nullptr) *oInode = _inode;
    return true;
}

int KivListDirectory(const KivUnicodeString& iPath, KivListValKivUnicodeString*) {
    int fd = OpenDirectoryFd(iPath);
    if (fd < 0) return -1;
    ::close(fd);
    return 0;
}

KivLibStatus KivOpenDirectory(const KivUnicodeString& iPath, _KivDirectory* oDirectory) {
    if (oDirectory == nullptr) return -1;
    oDirectory->Close();
    int fd = OpenDirectoryFd(iPath);
    struct stat status;
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    DIR* handle = ::fdopendir(fd);
    if (handle == nullptr) {
        ::close(fd);
        return -1;
    }
    oDirectory->_handle = handle;
    oDirectory->_device = static_cast<unsigned long long>(status.st_dev);
    oDirectory->_inode = static_cast<unsigned long long>(status.st_ino);
    return 0;
}

// Names that do not fit KivMaxEntryName are skipped: a cut name would
// name another file. (Linux names are at most 255 bytes.)
int KivReadDirectory(_KivDirectory* ioDirectory, char* oEntry, int* oEnd, KivEntryKind* oKind) {
    if (oEntry == nullptr || oEnd == nullptr) return -1;
    oEntry[0] = '\0';
    if (oKind != nullptr) *oKind = KivEntryUnknown;
    if (ioDirectory == nullptr || ioDirectory->_handle == nullptr) {
        *oEnd = 1;
        return -1;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(AsDir(ioDirectory->_handle));
        if (entry == nullptr) {
            int error = errno;
            ioDirectory->Close();
            *oEnd = 1;
            return error == 0 ? 0 : -1;
        }
        std::size_t length = std::strlen(entry->d_name);
        if (length >= KivMaxEntryName) continue;
        std::memcpy(oEntry, entry->d_name, length + 1);
        if (oKind != nullptr) *oKind = KindOf(entry->d_type);
        *oEnd = 0;
        return 0;
    }
}

int KivMakePath(const char* iDirectory, const char* iName, char* oOut, std::size_t iOutSize) {
    if (oOut == nullptr || iOutSize == 0) return -1;
    const char* directory = iDirectory != nullptr ? iDirectory : "";
    const char* name = iName != nullptr ? iName : "";
    std::size_t directoryLength = std::strlen(directory);
    std::size_t nameLength = std::strlen(name);
    bool separator = directoryLength == 0 ? nameLength == 0 : directory[directoryLength - 1] != '/';
    std::size_t total = directoryLength + (separator ? 1 : 0) + nameLength;
    if (total >= iOutSize) {
        oOut[0] = '\0';
        return -1;
    }
    std::memcpy(oOut, directory, directoryLength);
    if (separator) oOut[directoryLength] = '/';
    std::memcpy(oOut + directoryLength + (separator ? 1 : 0), name, nameLength);
    oOut[total] = '\0';
    return 0;
}
