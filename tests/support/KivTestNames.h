// Lists of found names and paths as the search and walk tests compare them.
#ifndef KivTestNames_h
#define KivTestNames_h

#include "KivXalFile.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace kivtest {

using Names = std::vector<std::string>;

inline Names Sorted(Names iNames) {
    std::sort(iNames.begin(), iNames.end());
    return iNames;
}

// The separator that found paths join their names with.
inline std::string Sep() {
    return KivXalFile::GetOSDirectorySeparator();
}

#if !defined(_WIN32)
// What `find ARGUMENTS -print0` lists, in its order (names may hold line ends).
inline Names FindLists(const std::string& iArguments) {
    Names names;
    FILE* pipe = ::popen(("find " + iArguments + " -print0 2>/dev/null").c_str(), "r");
    if (!pipe) return names;
    std::string name;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\0') {
            name += static_cast<char>(c);
            continue;
        }
        names.push_back(name);
        name.clear();
    }
    ::pclose(pipe);
    return names;
}
#endif

}  // namespace kivtest

#endif
