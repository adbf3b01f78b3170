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

/// Copies iFrom to iTo byte for byte, keeping iFrom's permission bits. The copy
/// is written under a temporary name beside iTo and renamed into place, so iTo
/// is never seen half-written; a failed copy leaves no temporary file. An
/// existing iTo is replaced (a link at iTo is replaced, not followed). Only the
/// read, write and execute bits are kept (no set-user-id, set-group-id or
/// sticky bit). The copy is not flushed to disk. iReserved is unused.
/// 0 done, -1 failure.
KIVXAL_EXPORT int KivFCopy(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, int iReserved);

/// Access test: iMode 0 exists, 4 read, 2 write, 1 execute (may be or-ed).
/// 0 allowed, -1 not. iReserved is unused.
KIVXAL_EXPORT int _KivFileAccess(const KivUnicodeString& iPath, int iMode, int iReserved);
/// Removes a file. 0 done, -1 failure.
KIVXAL_EXPORT int _KivDeleteFile(const KivUnicodeString& iPath);
/// Renames iFrom to iTo, replacing iTo; across file systems it copies (files
/// only), then removes iFrom. A move across file systems is all or nothing:
/// the copy is made beside iTo, iFrom removed, and only then is the copy put in
/// place, so a source that cannot be removed leaves iTo as it was.
/// 0 done, -1 failure.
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

#endif
