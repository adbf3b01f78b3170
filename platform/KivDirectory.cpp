// The parts of the directory services that are the same on every system.
#include "KivDirectory.h"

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
