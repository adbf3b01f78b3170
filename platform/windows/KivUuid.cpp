#include "KivUuid.h"
#include <cstring>
// Placeholder until the Windows random source lands.
KivUuid::KivUuid() {
    std::memset(_bytes, 0, sizeof _bytes);
}
int KivUuid::UUID_to_chaine(char* oText, int) const {
    if (oText) *oText = 0;
    return 0;
}
