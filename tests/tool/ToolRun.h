// Running the kivxal program as a child, and reading what it printed.
#ifndef ToolRun_h
#define ToolRun_h

#include "KivTestSupport.h"

#include "KivXalFile.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tooltest {

// The program: where the build put it, or on Windows beside the test program
// (the build's path is a Linux one when the test runs under Wine).
inline std::string ToolPath() {
#if defined(_WIN32)
    return kivtest::SelfFolder() + "\\" + KIVXAL_TOOL_NAME;
#else
    return KIVXAL_TOOL_PATH;
#endif
}

inline kivtest::ChildResult Kivxal(std::vector<std::string> iArgs,
                                   const kivtest::ChildSettings& iSettings = {}) {
    iArgs.insert(iArgs.begin(), ToolPath());
    return kivtest::RunChildWith(iArgs, iSettings);
}

// iPath with each "/" made the system's separator.
inline std::string Native(std::string iPath) {
    std::replace(iPath.begin(), iPath.end(), '/', KivXalFile::GetOSDirectorySeparator()[0]);
    return iPath;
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
