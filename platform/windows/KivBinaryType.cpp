#include "KivBinaryType.h"
// Placeholder until GetBinaryTypeW lands.
KivBinaryType KivGetBinaryType(const KivUnicodeString&) {
    return KivBinaryNotExamined;
}
