// Copying the bytes of one open regular file into another, holes kept.
#ifndef KivCopyContent_h
#define KivCopyContent_h

#include "KivScopedFd.h"

#include <sys/stat.h>

// Opens iPath for reading as the source of a copy: non-blocking, so that a
// FIFO never waits for a writer, and checked on the open descriptor, so that
// only a regular file is accepted (a FIFO, socket, device or directory fails
// before anything is read). iFollowLinks false refuses a symbolic link.
// *oStatus is the status of the open file. True when opened.
bool KivOpenCopySource(const char* iPath, bool iFollowLinks, KivScopedFd* oFd, struct stat* oStatus);

// Copies the whole content of iIn (whose status is iStatus) into the empty
// file iOut. A clone is tried first; else the data extents are copied and the
// holes between them left as holes; files that report no extents (pseudo
// files of size 0) are read to their end. True when done.
bool KivCopyContent(int iIn, int iOut, const struct stat& iStatus);

#endif
