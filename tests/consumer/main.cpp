// Splits a text with the installed library; exits with 0 when the pieces are right.
#include "KivXalStringSplitter.h"
#include "KivXalVersion.h"

#include <cstdio>
#include <cstring>

int main() {
    KivListValKivUnicodeString pieces;
    const int count = KivXalStringSplitter::SeperateStrings("usr,,local,lib", ',', &pieces);
    const bool right =
        count == 3 && pieces.Size() == 3 && std::strcmp(pieces[2].ConvertToChar(), "local") == 0;
    std::printf("kivxal consumer of KivXal %s: %s\n", KIVXAL_VERSION_STRING, right ? "ok" : "wrong pieces");
    return right ? 0 : 1;
}
