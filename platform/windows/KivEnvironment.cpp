#include "KivEnvironment.h"
// Placeholder until the Windows environment calls land.
const char* KivGetEnv(const char*) {
    return nullptr;
}
bool KivGetEnvU(const char*, KivUnicodeString* oValue) {
    if (oValue) *oValue = "";
    return false;
}
int KivGetTempDirectory(KivUnicodeString** oDirectory) {
    if (oDirectory) *oDirectory = nullptr;
    return -1;
}
