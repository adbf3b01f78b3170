// Putting a finished file under its final name.
#ifndef KivPlacing_h
#define KivPlacing_h

#include <sys/types.h>
#include <string>

struct stat;

// One file, told from every other by its device and inode.
struct KivFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    void Take(const struct stat& iStatus);
    // The file is what stands at iPath (links not followed).
    bool IsAt(const char* iPath) const;
};

// Nothing but a directory is at iPath (a link to one is not followed).
bool KivIsDirectoryEntry(const char* iPath);

// What stands at iPath may be replaced by a file: nothing, a regular file
// or a symbolic link (replaced as a name, never followed). A directory, a
// device, a FIFO or a socket is never replaced.
bool KivMayBeReplaced(const char* iPath);

// A fresh hidden name in the directory of iTarget (".kiv-<uuid>.tmp"). The
// random part keeps it from being guessed in advance; create it with O_EXCL
// all the same.
std::string KivTemporaryNameBeside(const std::string& iTarget);

// Renames iFrom to iTo only when nothing is at iTo, a dangling link
// included: atomically with RENAME_NOREPLACE, else by a hard link and the
// removal of iFrom where the file system offers them. 0 done, -1 failure
// (errno tells why: EEXIST, EXDEV, ...).
int KivRenameNoReplace(const char* iFrom, const char* iTo);

// Renames iFrom to iTo, replacing what is at iTo (iReplace; only what
// KivMayBeReplaced allows, else EEXIST) or never replacing it. 0 done, -1
// failure.
int KivPutInPlace(const char* iFrom, const char* iTo, bool iReplace);

#endif
