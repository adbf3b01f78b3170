// kivxal size BYTES...: each byte count in its largest fitting unit.
#include "CommandLine.h"
#include "SizeText.h"
#include "ToolCommands.h"
#include "ToolOutput.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A whole number of bytes in decimal digits, 0 to 2^64-1 (never wrapped).
bool ReadBytes(const KivUnicodeString& iText, unsigned long long& oBytes) {
    const char* text = iText.ConvertToChar();
    const std::size_t size = iText.GetLengthInBytes();
    if (size == 0 || size != std::strlen(text)) return false;
    unsigned long long bytes = 0;
    for (const char* digit = text; *digit != '\0'; ++digit) {
        const unsigned value = static_cast<unsigned>(*digit - '0');
        if (value > 9 || bytes > (ULLONG_MAX - value) / 10) return false;
        bytes = bytes * 10 + value;
    }
    oBytes = bytes;
    return true;
}

}  // namespace

// Every operand is read before any is printed: a bad one prints nothing.
int RunSize(CommandLine& ioLine, ToolOutput& ioOut) {
    const KivListValKivUnicodeString& operands = ioLine.Operands();
    std::vector<unsigned long long> sizes;
    for (int i = 1; i <= operands.Size(); ++i) {
        sizes.emplace_back();
        if (!ReadBytes(operands[i], sizes.back()))
            return UsageError(std::string("not a whole number of bytes from 0 to ") +
                              std::to_string(ULLONG_MAX) + ": " + operands[i].ConvertToChar());
    }
    for (const unsigned long long bytes : sizes) ioOut.Line(SizeText(bytes));
    return ExitDone;
}
