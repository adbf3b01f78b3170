// A move between volumes, where no rename can do it.
#ifndef KivMoveByCopy_h
#define KivMoveByCopy_h

#include <string>

// Moves the regular file iFrom to iTo (8-bit texts) on another volume,
// replacing a file or link at iTo (iReplace) or never replacing anything.
// The copy keeps what a move keeps (content, alternate data streams,
// attributes, times) and is made beside iTo; then iFrom is removed, and only then is
// the copy put in place, so a source that cannot be removed leaves iTo as
// it was. A link or any other source is refused before anything changes.
// 0 done, -1 failure.
int KivMoveByCopy(const std::string& iFrom, const std::string& iTo, bool iReplace);

#endif
