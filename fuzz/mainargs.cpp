// The argument parser over a vector cut from the input at NUL bytes.
#include "FuzzInput.h"
#include "KivXalMainArgs.h"

#include <vector>

// Registers eight fixed names under fuzzed rules, parses the remaining input as arguments, then
// queries the parser with every token and checks that its answers agree with each other.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
    FuzzInput input(iData, iSize);
    const uint8_t rules = input.TakeByte();
    KivXalMainArgs args;
    const char* names[] = {"a", "b", "ab", "v", "o", "I", "", " "};
    // Bit i gives name i the number i % 3, otherwise 0: rules 0x06 gives "b" 1 and "ab" 2.
    for (int i = 0; i < 8; ++i) args.AddArg(names[i], ((rules >> i) & 1) ? i % 3 : 0);

    std::vector<std::string> tokens{"program"};
    while (!input.IsEmpty() && tokens.size() < 4096) tokens.push_back(input.TakeText());
    std::vector<char*> argv;
    // These pointers lead into the strings of tokens, so tokens must not grow or change from here
    // on.
    for (auto& token : tokens) argv.push_back(token.data());
    argv.push_back(nullptr);
    args.InitializeArgs(static_cast<int>(tokens.size()), argv.data());

    KivListValKivUnicodeString unclassified;
    const bool parsed = args.GetUnclassifiedArgs(unclassified);
    for (const auto& token : tokens) {
        KivUnicodeString name(token.c_str());
        // No list has size -2, so a count left unset fails the comparison below when values are
        // reported.
        int count = -2;
        KivListValKivUnicodeString values;
        const bool given = args.IsArgSet(name, count);
        const bool withValues = args.GetArgValues(name, values);
        if ((given || withValues) && !parsed) __builtin_trap();
        if (withValues && values.Size() != count) __builtin_trap();
        (void)args.DumpArg(name);
    }
    KivXalMainArgs copy(args);
    KivXalMainArgs moved(std::move(copy));
    (void)moved.DumpList(unclassified);
    return 0;
}
