#include "KivFileSystem.h"
// Placeholder until the Windows file calls land: every call fails.
int KivFOpen(const KivUnicodeString&, const char*, unsigned int*) {
    return -1;
}
int KivFWrite(unsigned int, const char*, unsigned int, unsigned int*) {
    return -1;
}
int KivFClose(unsigned int) {
    return -1;
}
int KivFCopy(const KivUnicodeString&, const KivUnicodeString&, int, KivTargetMode) {
    return -1;
}
int KivFCopy(const KivUnicodeString&, const KivUnicodeString&, int) {
    return -1;
}
int _KivFileAccess(const KivUnicodeString&, int, int) {
    return -1;
}
int _KivDeleteFile(const KivUnicodeString&) {
    return -1;
}
int KivIsSameFile(const KivUnicodeString&, const KivUnicodeString&) {
    return -1;
}
int _KivRenameFile(const KivUnicodeString&, const KivUnicodeString&, KivTargetMode) {
    return -1;
}
int _KivRenameFile(const KivUnicodeString&, const KivUnicodeString&) {
    return -1;
}
int KivFileStat(const KivUnicodeString*, struct stat*, int) {
    return -1;
}
int KivMakePath(const char*, const char*, char* oOut, std::size_t) {
    if (oOut) *oOut = 0;
    return -1;
}
int KivFileSize(const KivUnicodeString&, unsigned long long*, unsigned long long*, unsigned long long*) {
    return -1;
}
