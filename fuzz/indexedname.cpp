// Indexed names from fuzzed prefixes, names, widths and indices.
#include "FuzzInput.h"
#include "KivXalIndexedName.h"

// Builds one name from two strings and another from the first string alone, then formats each at a
// given index, increments it and formats it again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
    FuzzInput input(iData, iSize);
    const unsigned int width = static_cast<unsigned int>(input.TakeInt());
    const int index = input.TakeInt();
    const KivUnicodeString first = input.TakeString();
    const KivUnicodeString second = input.TakeString();
    KivXalIndexedName fromParts(first, second, width);
    // The mask limits this width to 255, while fromParts takes the full 32 bits.
    KivXalIndexedName fromName(first, width & 0xFF);
    for (KivXalIndexedName* name : {&fromParts, &fromName}) {
        (void)name->GetIndexedName(index).ConvertToChar();
        name->Increment();
        (void)name->GetIndexedName();
    }
    // Zero and positive results pass; a negative one aborts.
    if (KivXalIndexedName::IsIndexed(first) < 0) __builtin_trap();
    return 0;
}
