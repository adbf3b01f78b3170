/*
 * Joins a directory and a name into a caller's buffer as one zero-terminated path, adding a
 * separator unless the directory already ends in one of the given ending characters. Null inputs
 * count as empty, and a result that does not fit gives -1 and an empty string.
 */
#include "internal/KivJoinPath.h"

#include <cstring>

namespace {

bool NeedsSeparator(const char* iDirectory, std::size_t iLength, bool iNameEmpty, const char* iEndings) {
    // Two empty parts give the separator alone; an empty directory before a name adds none.
    if (iLength == 0) return iNameEmpty;
    return std::strchr(iEndings, iDirectory[iLength - 1]) == nullptr;
}

}  // namespace

int KivJoinPath(const char* iDirectory, const char* iName, char* oOut, std::size_t iOutSize, char iSeparator,
                const char* iEndings) {
    if (oOut == nullptr || iOutSize == 0) return -1;
    const char* directory = iDirectory != nullptr ? iDirectory : "";
    const char* name = iName != nullptr ? iName : "";
    const std::size_t directoryLength = std::strlen(directory);
    const std::size_t nameLength = std::strlen(name);
    const std::size_t separator =
        NeedsSeparator(directory, directoryLength, nameLength == 0, iEndings) ? 1 : 0;
    const std::size_t total = directoryLength + separator + nameLength;
    // The terminator needs room too: "a" and "b" make a total of 3 and need a size of 4.
    if (total >= iOutSize) {
        oOut[0] = '\0';
        return -1;
    }
    std::memcpy(oOut, directory, directoryLength);
    if (separator != 0) oOut[directoryLength] = iSeparator;
    std::memcpy(oOut + directoryLength + separator, name, nameLength);
    oOut[total] = '\0';
    return 0;
}
