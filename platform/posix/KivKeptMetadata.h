// What a copy keeps of its source besides the content.
#ifndef KivKeptMetadata_h
#define KivKeptMetadata_h

#include <sys/types.h>

struct stat;

// What a copy keeps: the read, write and execute bits, less the process's
// umask (given when the copy is created, as cp gives them), or everything a
// rename keeps (a move to another file system).
enum class KivKept { Permissions, Everything };

// The mode a copy is created with: the permission bits for a plain copy (the
// system takes the umask off), the owner's read and write alone while a moved
// file is being written (its own mode comes with its owner).
mode_t KivCreationMode(const struct stat& iStatus, KivKept iKept);

// Gives the open copy iOut what a rename would keep of iIn, of status
// iStatus: owner and group, all mode bits, extended attributes (POSIX ACLs,
// file capabilities and the user's attributes among them) and access and
// modification times. What the process may not set (another owner, a
// capability, an attribute the file system does not hold) is no failure:
// the set-user-ID bit then goes with an owner that could not be kept, and
// the set-group-ID bit with such a group, as the system itself would clear
// them. True when done.
bool KivKeepEverything(int iIn, int iOut, const struct stat& iStatus);

// Gives the symbolic link iPath the owner and times of iStatus, where the
// process may set them. True when done.
bool KivKeepLinkMetadata(const char* iPath, const struct stat& iStatus);

#endif
