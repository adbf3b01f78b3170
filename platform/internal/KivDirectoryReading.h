// The reading of a whole directory for a walk that tells links apart, and
// the status of one of its entries, asked only when a caller wants it.
#ifndef KivDirectoryReading_h
#define KivDirectoryReading_h

#include "KivDirectory.h"

#include <cstddef>

// What a reading does with the links it lists.
enum class KivLinks {
    // Followed: an entry counts as what it leads to. A link of a directory
    // that does not tell kinds is not told from its target (as the search
    // reads).
    Followed,
    // Followed, and every link told as one (IsLink), at one more status
    // query per link where the directory does not tell kinds.
    FollowedAndTold,
    // Not followed: a link is Other, told as a link, and never examined.
    NotFollowed,
};

// KivReadWholeDirectory with iLinks for the links of the directory; on
// failure errno (the Win32 last error on Windows) tells why.
KivLibStatus KivReadWholeDirectory(const char* iPath, std::size_t iLength, KivLinks iLinks,
                                   KivDirectoryEntries* oEntries);

// Size and modification time (since 1970, UTC) of what iPath names.
struct KivEntryStatus {
    unsigned long long size = 0;
    long long seconds = 0;
    long nanoseconds = 0;
};

// The status of iPath (terminated 8-bit text of iLength bytes, of any
// length), links followed unless iLinks is NotFollowed. 0 done, -1 failure.
KivLibStatus KivStatusOfEntry(const char* iPath, std::size_t iLength, KivLinks iLinks,
                              KivEntryStatus* oStatus);

// The system takes names that differ only in ASCII letter case for one
// (Windows: true; POSIX: false).
bool KivNamesIgnoreAsciiCase();

#endif
