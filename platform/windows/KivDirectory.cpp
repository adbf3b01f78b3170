#include "KivDirectory.h"
// Placeholder until the Windows directory calls land: every call fails.
KivEntryKind KivEntryKindOfPath(const KivUnicodeString&) {
    return KivEntryUnknown;
}
KivEntryKind KivEntryKindOfMode(mode_t) {
    return KivEntryOther;
}
int KivListDirectory(const KivUnicodeString&, KivListValKivUnicodeString*) {
    return -1;
}
_KivDirectory::~_KivDirectory() = default;
void _KivDirectory::Close() {}
bool _KivDirectory::GetIdentity(unsigned long long*, unsigned long long*) const {
    return false;
}
KivLibStatus KivOpenDirectory(const KivUnicodeString&, _KivDirectory*) {
    return -1;
}
int KivReadDirectory(_KivDirectory*, char* oEntry, int* oEnd, KivEntryKind*) {
    if (oEntry) *oEntry = 0;
    if (oEnd) *oEnd = 1;
    return -1;
}
bool KivDirectoryEntries::TargetIdentity(std::size_t, KivEntryIdentity*) const {
    return false;
}
KivLibStatus KivReadWholeDirectory(const char*, std::size_t, KivDirectoryEntries*) {
    return -1;
}
KivLibStatus KivIdentifyDirectory(const char*, std::size_t, KivEntryIdentity*) {
    return -1;
}
