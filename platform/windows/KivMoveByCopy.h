// A move between volumes, where no rename can do it.
#ifndef KivMoveByCopy_h
#define KivMoveByCopy_h

#include <string>

// Moves the regular file iFrom to iTo (8-bit texts) on another volume,
// replacing a file or link at iTo (iReplace) or never replacing anything.
// The copy keeps what a move keeps (content, alternate data streams,
// attributes, times) and is made beside iTo; it takes iTo's name (the old
// target kept aside meanwhile) before iFrom is removed, so that a process
// killed at any step leaves the whole file under one of the two names, and
// a source that cannot be removed leaves iTo as it was. A link or any other
// source is refused before anything changes. 0 done, -1 failure, the last
// error that of the step that failed; 1 done, but the old target could not
// be removed at the end and stays under its hidden name (the last error
// tells why).
int KivMoveByCopy(const std::string& iFrom, const std::string& iTo, bool iReplace);

#endif
