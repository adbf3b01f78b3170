// A move between file systems, where no rename can do it.
#ifndef KivMoveByCopy_h
#define KivMoveByCopy_h

// Moves iFrom to iTo on another file system, replacing a file or link at iTo
// (iReplace) or never replacing anything. A symbolic link moves as a link,
// as a rename would move it; a regular file is copied with what a rename
// keeps, written through to the disk before it is placed, and the target's
// folder synced before iFrom is removed; any other source is refused before
// anything changes (EXDEV, as the rename said). 0 done; 1 done, but the old
// target, kept aside until iFrom was gone, could not be removed and stays
// under a hidden name beside iTo (errno tells why); -1 failure.
int KivMoveByCopy(const char* iFrom, const char* iTo, bool iReplace);

#endif
