// Number printing with arbitrary format texts, for every value type.
#include "FuzzInput.h"

#include <cstring>
#include <limits>

// Reads a selector byte, a NUL-ended format and a four-byte value, then prints numbers derived
// from them through integer and floating types, all with the same format and string object.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
    FuzzInput input(iData, iSize);
    const uint8_t pick = input.TakeByte();
    std::string format = input.TakeText();
    const int value = input.TakeInt();
    // The top bit picks a null format, and the whole byte also picks the doubles: 131 gives null,
    // then index 131 % 5 = 1 and index 26 % 5 = 1.
    const char* text = (pick & 0x80) ? nullptr : format.c_str();
    KivUnicodeString out;
    out.BuildFromNum(value, text);
    out.BuildFromNum(static_cast<unsigned int>(value), text);
    out.BuildFromNum(static_cast<long>(value), text);
    out.BuildFromNum(static_cast<unsigned long>(value), text);
    // The product stays near 2.1e15 at most, so the signed multiplication cannot overflow.
    out.BuildFromNum(static_cast<long long>(value) * 1000003LL, text);
    out.BuildFromNum(std::numeric_limits<unsigned long long>::max() - static_cast<unsigned>(value), text);
    const double specials[] = {static_cast<double>(value) / 7.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), -1e308, 1e-320};
    out.BuildFromNum(specials[pick % 5], text);
    out.BuildFromNum(static_cast<long double>(specials[(pick / 5) % 5]) * 1e300L, text);
    (void)out.ConvertToChar();
    return 0;
}
