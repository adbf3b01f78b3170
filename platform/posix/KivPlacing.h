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
// device, a FIFO or a socket is never replaced (errno EEXIST); a path that
// cannot be examined keeps the system's errno (EACCES, ENOMEM, ...).
bool KivMayBeReplaced(const char* iPath);

// The folder that holds iPath: "/a/b" => "/a", "/b" => "/", "b" => ".".
std::string KivFolderOf(const std::string& iPath);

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
// KivMayBeReplaced allows) or never replacing it. 0 done, -1 failure.
int KivPutInPlace(const char* iFrom, const char* iTo, bool iReplace);

// Where KivPlaceAside kept what stood at the target.
enum class KivAside {
    Nothing,  // the target's name was free
    AtFrom,   // exchanged: the old target is under the entry's former name
    AtSpare,  // under the spare name, a hard link made before the target was touched
};

// Puts the entry iFrom (beside iTo) at iTo and keeps the file or link that
// stood there aside, so that it can be put back: exchanged with iFrom in one
// step where the file system can, else kept under iSpare by a hard link
// (which fails before iTo is touched when the system refuses the link, as
// fs.protected_hardlinks does to a user who does not own the target). What
// may not be replaced is refused (EEXIST) and left in place. 0 done,
// *oAside telling where the old target is; -1 failure, nothing changed.
int KivPlaceAside(const char* iFrom, const char* iTo, const char* iSpare, KivAside* oAside);

// Writes the open file iFd through to the disk, retried when interrupted.
// 0 done, -1 failure.
int KivSyncFile(int iFd);
// The same for the entries of the folder iFolder. 0 done, -1 failure.
int KivSyncFolder(const char* iFolder);

#endif
