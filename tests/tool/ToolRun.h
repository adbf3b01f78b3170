// Running the kivxal program as a child, and reading what it printed.
#ifndef ToolRun_h
#define ToolRun_h

#include "KivTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tooltest {

inline kivtest::ChildResult Kivxal(std::vector<std::string> iArgs,
                                   const kivtest::ChildSettings& iSettings = {}) {
    iArgs.insert(iArgs.begin(), KIVXAL_TOOL_PATH);
    return kivtest::RunChildWith(iArgs, iSettings);
}

// The pieces of iText ended by iEnd, sorted (the walk's order is the system's).
inline std::vector<std::string> Sorted(const std::string& iText, char iEnd = '\n') {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < iText.size()) {
        std::size_t end = iText.find(iEnd, start);
        if (end == std::string::npos) end = iText.size();
        pieces.push_back(iText.substr(start, end - start));
        start = end + 1;
    }
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

inline std::string Joined(const std::vector<std::string>& iArgs) {
    std::string line;
    for (const auto& arg : iArgs) line += arg + " ";
    return line;
}

}  // namespace tooltest

#endif
