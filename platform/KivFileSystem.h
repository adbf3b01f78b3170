/// @file
/// File and directory services of the platform. Paths are KivUnicodeString;
/// their 8-bit text is handed to the system unchanged. A path holding a NUL
/// character is refused (the system would act on the part before it).
/// Results below 0 mean failure; the system's error values are not passed on.
#ifndef KivFileSystem_h
#define KivFileSystem_h

#include "KivCollections.h"
#include "KivDirectory.h"
#include "KivExport.h"
#include "KivUnicodeString.h"

#include <sys/stat.h>
#include <cstddef>

/// Opens iPath with a C open-mode text ("r", "w", "a", "r+", "w+", "a+", each
/// optionally with "b", and "x" for exclusive creation). On success *oFd is a
/// non-zero descriptor and the result is 0; -1 otherwise (*oFd untouched).
KIVXAL_EXPORT int KivFOpen(const KivUnicodeString& iPath, const char* iMode, unsigned int* oFd);
/// Writes iSize bytes; *oWritten receives the bytes written. 0 done, -1 failure.
KIVXAL_EXPORT int KivFWrite(unsigned int iFd, const char* iBuffer, unsigned int iSize,
                            unsigned int* oWritten);
/// 0 closed, -1 failure (unknown descriptor included).
KIVXAL_EXPORT int KivFClose(unsigned int iFd);

/// What KivFCopy and _KivRenameFile do when something is already at the
/// target. Either way a directory at the target is never replaced.
///   target absent                     => done, both modes
///   target a file or link, Replace    => replaced (a link is not followed)
///   target a file or link, Keep       => -1, target untouched
///   target a dangling link, Keep      => -1, link untouched
///   target a directory                => -1, both modes
/// With KivKeepTarget the test and the placing are one step: a target that
/// appears while the copy is written is not replaced either. Any other value
/// fails.
enum KivTargetMode { KivReplaceTarget = 0, KivKeepTarget = 1 };

/// Copies the regular file iFrom (links followed) to iTo, keeping its read,
/// write and execute bits (no set-user-id, set-group-id or sticky bit) and its
/// holes. A FIFO, socket, device or directory fails at once, before anything
/// is read or created. The copy is written as an unnamed file beside iTo and
/// linked into place (a named hidden temporary where the file system has no
/// unnamed files), so iTo is never seen half-written and a failed or killed
/// copy leaves nothing behind. The copy is not flushed to disk. iReserved is
/// unused. 0 done, -1 failure.
KIVXAL_EXPORT int KivFCopy(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, int iReserved,
                           KivTargetMode iMode);
/// KivFCopy with KivReplaceTarget.
KIVXAL_EXPORT int KivFCopy(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, int iReserved);

/// The modes of _KivFileAccess; read, write and execute may be or-ed.
enum KivAccessMode { KivAccessExists = 0, KivAccessRead = 4, KivAccessWrite = 2, KivAccessExecute = 1 };

/// Access test: iMode a KivAccessMode (0 exists, 4 read, 2 write, 1 execute,
/// or-ed). 0 allowed, -1 not. iReserved is unused.
KIVXAL_EXPORT int _KivFileAccess(const KivUnicodeString& iPath, int iMode, int iReserved);
/// Removes a file. 0 done, -1 failure.
KIVXAL_EXPORT int _KivDeleteFile(const KivUnicodeString& iPath);
/// iFirst and iSecond name one file (same device and inode, links followed):
/// a link to it, a hard link of it or another spelling of its path.
/// 1 one file, 0 two files, -1 when either cannot be examined.
KIVXAL_EXPORT int KivIsSameFile(const KivUnicodeString& iFirst, const KivUnicodeString& iSecond);
/// Renames iFrom to iTo; iMode as for KivFCopy (a directory replaces nothing
/// either). Across file systems a regular file is copied, keeping its read,
/// write and execute bits, its access and modification times, its holes and,
/// where the process may set them, its owner and group, then removed; a
/// symbolic link is made again as a link; any other source fails before
/// anything changes. Such a move is all or nothing: the copy is made beside
/// iTo, iFrom removed, and only then is the copy put in place, so a source
/// that cannot be removed leaves iTo as it was. 0 done, -1 failure.
KIVXAL_EXPORT int _KivRenameFile(const KivUnicodeString& iFrom, const KivUnicodeString& iTo,
                                 KivTargetMode iMode);
/// _KivRenameFile with KivReplaceTarget.
KIVXAL_EXPORT int _KivRenameFile(const KivUnicodeString& iFrom, const KivUnicodeString& iTo);
/// Status of iPath, following links. 0 done, -1 failure. iReserved is unused.
KIVXAL_EXPORT int KivFileStat(const KivUnicodeString* iPath, struct stat* oStat, int iReserved);

/// Joins iDirectory and iName with the system's separator into oOut, which
/// holds iOutSize bytes. Two empty texts give the separator alone:
///   ("", "")        => "/"
///   ("/usr", "lib") => "/usr/lib"
///   ("/usr/", "lib")=> "/usr/lib"
///   ("", "lib")     => "lib"
/// Returns 0, or -1 when the result does not fit (oOut then holds "").
KIVXAL_EXPORT int KivMakePath(const char* iDirectory, const char* iName, char* oOut, std::size_t iOutSize);

/// Size in bytes of what iPath names, following links, and when asked the
/// device and inode that tell it from every other file. 0 done (the outputs
/// given are set), -1 failure (none is touched); each output may be null:
///   a regular file of 20000 bytes        => 0, size 20000
///   a link to that file                  => 0, size 20000, the file's device and inode
///   an empty file                        => 0, size 0
///   a directory                          => 0, the size the system gives it
///   a missing path, a dangling link      => -1
///   a path holding a NUL                 => -1
KIVXAL_EXPORT int KivFileSize(const KivUnicodeString& iPath, unsigned long long* oSize,
                              unsigned long long* oDevice = nullptr, unsigned long long* oInode = nullptr);

#endif
