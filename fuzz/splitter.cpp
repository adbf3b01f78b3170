// The splitter's static operations and its object form.
#include "FuzzInput.h"
#include "KivXalStringSplitter.h"

// Decodes a separator, a text and a search text from the input, in that order, and runs them
// through the static splitter calls and the object form. Results that contradict each other trap,
// which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
    QuietChecks();
    FuzzInput input(iData, iSize);
    const KivUnicodeChar separator(static_cast<char>(input.TakeByte()));
    const KivUnicodeString text = input.TakeString();
    const KivUnicodeString sub = input.TakeString();
    KivListValKivUnicodeString pieces;
    const int count = KivXalStringSplitter::SeperateStrings(text, separator, &pieces);
    if (count != pieces.Size() || count != KivXalStringSplitter::SeperateStrings(text, separator, nullptr))
        __builtin_trap();
    KivUnicodeString before, after;
    KivXalStringSplitter::SplitAfterLast(text, sub, &before, &after);
    KivXalStringSplitter::Contains(text, sub);
    const int containing = KivXalStringSplitter::CountPositions(text, separator, sub);
    const int first = KivXalStringSplitter::FindPosition(text, separator, sub);
    // A position of 0 must go with a count of 0, and neither result may exceed the number of
    // pieces.
    if (first < 0 || first > count || containing > count || (first == 0) != (containing == 0))
        __builtin_trap();
    KivXalStringSplitter object(text, separator);
    KivXalStringSplitter copy(object);
    if (!(copy._pieces == pieces)) __builtin_trap();
    return 0;
}
