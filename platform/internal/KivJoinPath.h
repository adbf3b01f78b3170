// Joining a directory and a name with a system's separator.
#ifndef KivJoinPath_h
#define KivJoinPath_h

#include <cstddef>

// Joins iDirectory and iName into oOut (iOutSize bytes) with iSeparator,
// which is left out when iDirectory is empty or already ends with one of
// iEndings; two empty texts give the separator alone. Null texts count as
// empty. 0 done, -1 when the result does not fit (oOut then holds "").
int KivJoinPath(const char* iDirectory, const char* iName, char* oOut, std::size_t iOutSize, char iSeparator,
                const char* iEndings);

#endif
