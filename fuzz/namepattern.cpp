// The walk's name pattern against a plain matcher over every split: both
// must agree on every pattern and name, whatever the case rule.
#include "FuzzInput.h"
#include "KivXalFileWalkPattern.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The length of the character at iAt, as the pattern's rule counts it.
std::size_t CharacterAt(const std::string& iName, std::size_t iAt) {
    return KivXalNameCharacterLength(iName.data(), iName.size(), iAt);
}

char Lower(char iByte) {
    return iByte >= 'A' && iByte <= 'Z' ? static_cast<char>(iByte - 'A' + 'a') : iByte;
}

// Whether the pattern from p matches the name from n: every choice tried,
// each answer kept in a table.
bool Reference(const std::string& iPattern, const std::string& iName, bool iIgnoreCase) {
    const std::size_t width = iName.size() + 1;
    std::vector<char> known((iPattern.size() + 1) * width, -1);
    std::function<bool(std::size_t, std::size_t)> match = [&](std::size_t p, std::size_t n) -> bool {
        char& answer = known[p * width + n];
        if (answer >= 0) return answer != 0;
        bool matches;
        if (p == iPattern.size()) {
            matches = n == iName.size();
        } else if (iPattern[p] == '*') {
            matches = match(p + 1, n) || (n < iName.size() && match(p, n + CharacterAt(iName, n)));
        } else if (n == iName.size()) {
            matches = false;
        } else if (iPattern[p] == '?') {
            matches = match(p + 1, n + CharacterAt(iName, n));
        } else {
            const bool same =
                iPattern[p] == iName[n] || (iIgnoreCase && Lower(iPattern[p]) == Lower(iName[n]));
            matches = same && match(p + 1, n + 1);
        }
        answer = matches ? 1 : 0;
        return matches;
    };
    return match(0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
    FuzzInput input(iData, iSize);
    const bool ignoreCase = (input.TakeByte() & 1) != 0;
    const std::string pattern = input.TakeText();
    const std::string name = input.TakeText();
    if (pattern.size() > 64 || name.size() > 255) return 0;
    const bool matches =
        KivXalNameMatches(pattern.data(), pattern.size(), name.data(), name.size(), ignoreCase);
    if (matches != Reference(pattern, name, ignoreCase)) __builtin_trap();
    return 0;
}
