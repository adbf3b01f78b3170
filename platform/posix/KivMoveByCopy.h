// A move between file systems, where no rename can do it.
#ifndef KivMoveByCopy_h
#define KivMoveByCopy_h

// Moves iFrom to iTo on another file system, replacing a file or link at iTo
// (iReplace) or never replacing anything. A symbolic link moves as a link,
// as a rename would move it; a regular file is copied with what a rename
// keeps; any other source is refused before anything changes. 0 done, -1
// failure.
int KivMoveByCopy(const char* iFrom, const char* iTo, bool iReplace);

#endif
