// Development-path splitting with fuzzed paths, elements and part masks.
#include "FuzzInput.h"
#include "KivXalStringSplitter.h"

// Splits one fuzzed path with a fuzzed element and mask; the result is only converted, not
// compared.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
    FuzzInput input(iData, iSize);
    // The remainder keeps its sign: -128 % 3 is -2, so element runs from -2 to 2.
    const int element = input.TakeSmallInt() % 3;
    const int parts = input.TakeByte();
    const KivUnicodeString path = input.TakeString();
    const KivUnicodeString result =
        KivXalStringSplitter::SplitDevPath(path, static_cast<KivXalDevPathElement>(element), parts);
    (void)result.ConvertToChar();
    return 0;
}
