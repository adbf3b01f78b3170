// The parts of the directory services that are the same on every system.
#include "KivDirectory.h"

#include "internal/KivDirectoryReading.h"
#include "internal/KivEntryKindOfMode.h"
#include "internal/KivNextEntry.h"

#include <sys/stat.h>

_KivDirectory::~_KivDirectory() {
    Close();
}

bool _KivDirectory::GetIdentity(unsigned long long* oDevice, unsigned long long* oInode) const {
    if (_handle == nullptr) return false;
    if (oDevice != nullptr) *oDevice = _device;
    if (oInode != nullptr) *oInode = _inode;
    return true;
}

bool KivDirectoryEntries::TargetIdentity(std::size_t iIndex, KivEntryIdentity* oIdentity) const {
    const Entry& entry = _entries[iIndex];
    if (!entry.followed || oIdentity == nullptr) return false;
    *oIdentity = entry.target;
    return true;
}

// The inode iParent listed for an entry on its own device tells the folder
// opened, unless it is 0 (none listed) or the folder is on another device.
bool KivHeldFolder::IsListed(const KivEntryIdentity& iOpened, const KivEntryIdentity& iParent,
                             const KivEntryIdentity& iListed, bool iExact) {
    if (iExact) return iOpened == iListed;
    return iListed.inode == 0 || iOpened.device != iParent.device || iOpened.inode == iListed.inode;
}

KivLibStatus KivReadWholeDirectory(const char* iPath, std::size_t iLength, KivDirectoryEntries* oEntries) {
    return KivReadWholeDirectory(iPath, iLength, KivLinks::Followed, oEntries);
}

KivEntryKind KivEntryKindOfMode(mode_t iMode) {
    if ((iMode & S_IFMT) == S_IFDIR) return KivEntryDirectory;
    if ((iMode & S_IFMT) == S_IFREG) return KivEntryRegular;
    return KivEntryOther;
}

int KivReadDirectory(_KivDirectory* ioDirectory, char* oEntry, int* oEnd, KivEntryKind* oKind) {
    if (oEntry == nullptr || oEnd == nullptr) return -1;
    oEntry[0] = '\0';
    if (oKind != nullptr) *oKind = KivEntryUnknown;
    if (ioDirectory == nullptr || ioDirectory->_handle == nullptr) {
        *oEnd = 1;
        return -1;
    }
    const KivNextEntry next = KivReadNextEntry(ioDirectory->_handle, oEntry, oKind);
    *oEnd = next == KivNextEntry::Name ? 0 : 1;
    if (next == KivNextEntry::Name) return 0;
    ioDirectory->Close();
    return next == KivNextEntry::End ? 0 : -1;
}
