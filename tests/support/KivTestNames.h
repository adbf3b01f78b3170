// Lists of found names and paths as the search and walk tests compare them.
#ifndef KivTestNames_h
#define KivTestNames_h

#include "KivXalFile.h"

#include <algorithm>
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

}  // namespace kivtest

#endif
