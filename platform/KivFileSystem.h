/// @file
/// File and directory services of the platform. Paths are KivUnicodeString;
/// their 8-bit text is handed to the system unchanged. A path holding a NUL
/// character is refused (the system would act on the part before it).
/// Results below 0 mean failure, and the system's reason is then left for
/// the caller: in errno on POSIX, as the thread's last error (GetLastError)
/// on Windows. A call refused before the system is asked leaves the error
/// the system gives for the same (a path holding a NUL EINVAL, on Windows
/// ERROR_INVALID_NAME; a mode that is none EINVAL or ERROR_INVALID_PARAMETER).
///
/// On Windows the 8-bit text is UTF-8 (WTF-8, so that a name holding a lone
/// surrogate has a text of its own) and becomes UTF-16 at each wide call,
/// each slash a backslash (after \\?\ as well: a slash is never part of a
/// name). A name is what its folder lists: a path holding a name that ends
/// with a dot or a space ("a.", "b "), which the classic calls would take
/// for "a" and "b", or ending with a name that they take for a device
/// ("nul", "aux.txt", "com1 "), is given in the \\?\ form of its full path,
/// made with that name kept; a \\.\ path of a drive ("\\.\C:\d\a.") too. A path too long for the classic
/// calls is given in its
/// \\?\ form, so absolute paths longer than MAX_PATH work; one longer than
/// the 32,767 units that the system takes, in that form, fails at once.
/// Where Windows differs, each call says so below.
///
/// An interrupted system call (EINTR) is made again, close excepted (its
/// descriptor is gone after EINTR on Linux), so EINTR is never the reason.
/// Memory: a call taking a path may let std::bad_alloc through when the
/// process runs out of memory (for the path's 8-bit text, a hidden name, on
/// POSIX a link's text and extended attributes, on Windows the path's UTF-16
/// text, PATHEXT and KivFOpen's entry in its table of descriptors); nothing
/// on disk has changed then: KivFOpen allocates before it opens, KivFCopy
/// and _KivRenameFile before their first change, and what they made before
/// it (an unplaced copy) goes as they unwind.
#ifndef KivFileSystem_h
#define KivFileSystem_h

#include "KivCollections.h"
#include "KivDirectory.h"
#include "KivExport.h"
#include "KivUnicodeString.h"

#include <cstddef>

// The system's status record (<sys/stat.h>), for KivFileStat.
struct stat;

/// Opens iPath with a C open-mode text ("r", "w", "a", "r+", "w+", "a+", each
/// optionally with "b", and "x" for exclusive creation). On success *oFd is a
/// non-zero descriptor and the result is 0; -1 otherwise (*oFd untouched).
/// Descriptors are not inherited by child processes. On Windows the file is
/// opened with CreateFileW sharing read, write and delete with other
/// programs, and the descriptor is a C runtime descriptor of that handle;
/// KivFWrite and KivFClose take only descriptors that KivFOpen gave (the
/// runtime may end the process on one it does not know).
KIVXAL_EXPORT int KivFOpen(const KivUnicodeString& iPath, const char* iMode, unsigned int* oFd);
/// Writes iSize bytes; *oWritten receives the bytes written. 0 done, -1 failure.
KIVXAL_EXPORT int KivFWrite(unsigned int iFd, const char* iBuffer, unsigned int iSize,
                            unsigned int* oWritten);
/// 0 closed, -1 failure (unknown descriptor included).
KIVXAL_EXPORT int KivFClose(unsigned int iFd);

/// What KivFCopy and _KivRenameFile do when something is already at the
/// target. Either way only a file or a link at the target is replaced.
///   target absent                     => done, both modes
///   target a file or link, Replace    => replaced (a link is not followed)
///   target a file or link, Keep       => -1, target untouched
///   target a dangling link, Keep      => -1, link untouched
///   target a directory                => -1, both modes
///   target a device, FIFO or socket   => -1, both modes (POSIX)
/// With KivKeepTarget the test and the placing are one step: a target that
/// appears while the copy is written is not replaced either. Any other value
/// fails.
enum KivTargetMode { KivReplaceTarget = 0, KivKeepTarget = 1 };

/// Copies the regular file iFrom (links followed) to iTo, with its read,
/// write and execute bits less the process's umask (no set-user-id,
/// set-group-id or sticky bit), as cp gives them, and its holes. A FIFO,
/// socket, device or directory fails at once, before anything is read or
/// created. The copy is written as an unnamed file beside iTo and linked into
/// place, so iTo is never seen half-written and a failed copy leaves nothing
/// behind. It is closed (and the close checked) before it takes its name: a
/// failure reported at close leaves iTo as it was, and a copy that stands at
/// iTo is never reported as failed. A killed copy leaves nothing either,
/// except a hidden ".kiv-<uuid>.tmp" beside iTo: where the file system has
/// no unnamed files, or /proc/self/fd is not mounted and the process lacks
/// CAP_DAC_READ_SEARCH, the copy is written under that name, which a kill
/// while writing leaves partial; and, when a target is replaced, the
/// complete copy has that name between its linking and its rename over iTo.
/// The copy is not flushed to disk. iReserved is unused. 0 done, -1 failure.
///
/// On Windows the copy keeps what Windows' own copy keeps: it is written by
/// CopyFileExW (which a file server may carry out on its side), with the
/// last-write time, the read-only, hidden, system and archive attributes
/// and, where the file system has them, the alternate data streams; holes
/// are kept as far as that copy keeps them. It is written under a hidden
/// name (".kiv-<uuid>.tmp") in the target's folder, removed again when the
/// copy fails (a process killed part-way may leave it), and moved into place
/// with MoveFileExW (write-through; replacing only with KivReplaceTarget). A
/// device or pipe fails like a FIFO. A read-only target is not replaced
/// (Windows refuses to delete one).
KIVXAL_EXPORT int KivFCopy(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, int iReserved,
                           KivTargetMode iMode);
/// KivFCopy with KivReplaceTarget.
KIVXAL_EXPORT int KivFCopy(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, int iReserved);

/// The modes of _KivFileAccess; read, write and execute may be or-ed.
enum KivAccessMode { KivAccessExists = 0, KivAccessRead = 4, KivAccessWrite = 2, KivAccessExecute = 1 };
/// What _KivFileAccess asks about a symbolic link: what it leads to, or the
/// link itself (a dangling link or a loop of links exists).
enum KivAccessLinks { KivFollowLinks = 0, KivLinkItself = 1 };

/// Access test: iMode a KivAccessMode (0 exists, 4 read, 2 write, 1 execute;
/// may be or-ed), iLinks a KivAccessLinks. 0 allowed, -1 not, errno telling
/// why (ENOENT absent, EACCES a folder on the way that may not be searched,
/// ...). On Windows ERROR_FILE_NOT_FOUND and ERROR_PATH_NOT_FOUND tell that
/// nothing is there, any other error (ERROR_ACCESS_DENIED, ...) that the
/// system would not say; with KivLinkItself a symbolic link or junction is
/// opened itself (FILE_FLAG_OPEN_REPARSE_POINT), so a dangling one exists;
/// and:
///   exists   the path opens for its attributes
///   read     it opens for reading
///   write    it opens for writing and is no file with the read-only
///            attribute (Windows ignores the attribute on a directory)
///   execute  a directory that can be entered, or a file that opens for
///            execution and whose extension is listed in PATHEXT (".COM;
///            .EXE;.BAT;.CMD" when unset), compared without ASCII case:
///            "tool.exe", "run.Cmd" yes; "notes.txt", "tool" no
KIVXAL_EXPORT int _KivFileAccess(const KivUnicodeString& iPath, int iMode, int iLinks);
/// Removes a file; a link is removed itself, not what it leads to. 0 done,
/// -1 failure. On Windows a symbolic link to a directory and a junction are
/// removed as links too, a directory is refused (ERROR_ACCESS_DENIED), and a
/// file with the read-only attribute is not removed, as Windows itself
/// refuses.
KIVXAL_EXPORT int _KivDeleteFile(const KivUnicodeString& iPath);
/// iFirst and iSecond name one file (same device and inode, links followed):
/// a link to it, a hard link of it or another spelling of its path.
/// 1 one file, 0 two files, -1 when either cannot be examined. On Windows
/// the volume serial number and the file index stand for device and inode.
KIVXAL_EXPORT int KivIsSameFile(const KivUnicodeString& iFirst, const KivUnicodeString& iSecond);
/// Renames iFrom to iTo; iMode as for KivFCopy (a directory replaces nothing
/// either). Across file systems a regular file is copied with what mv keeps:
/// its mode bits, access and modification times, holes, extended attributes
/// and ACLs, and, where the process may set them, its owner and group (the
/// set-user-id and set-group-id bits only with the owner and group they
/// belong to) and file capability; a symbolic link is made again as a link
/// with its owner and times; any other source (a directory) fails with
/// EXDEV before anything changes. The complete copy is written through to
/// the disk (fsync), put in place, the target's folder synced, and iFrom
/// removed last, so a process killed at any step, or a power cut, leaves the
/// whole file under one of the two names. The old target is kept aside
/// until iFrom is gone: exchanged with the copy in one step
/// (RENAME_EXCHANGE), or, where the file system cannot, kept under a hard
/// link; a target that cannot be kept aside (the link refused, as
/// fs.protected_hardlinks refuses it to a user who does not own the target)
/// is not replaced and the move fails. A move that fails leaves iFrom and
/// iTo as they were. A killed move can leave the old target, or the copy,
/// under a hidden ".kiv-<uuid>.tmp" beside iTo. 0 done, -1 failure; 1 done,
/// but the old target, once iFrom was gone, could not be removed and stays
/// in iTo's folder as ".kiv-<uuid>.tmp" (errno tells why). A rename on one
/// file system syncs nothing.
///
/// On Windows the rename is MoveFileExW (write-through); across volumes a
/// regular file is copied as KivFCopy copies it, keeping its creation and
/// access times too (a read-only source is removed, as a move on one volume
/// moves it), with the same all-or-nothing order: the old target is
/// renamed to its hidden name just before the copy takes the target's name
/// (between the two renames no file has that name). On one volume a link or
/// junction is moved itself, dangling or not; across volumes it is refused
/// (making links needs a privilege there). A read-only target is not
/// replaced.
KIVXAL_EXPORT int _KivRenameFile(const KivUnicodeString& iFrom, const KivUnicodeString& iTo,
                                 KivTargetMode iMode);
/// _KivRenameFile with KivReplaceTarget.
KIVXAL_EXPORT int _KivRenameFile(const KivUnicodeString& iFrom, const KivUnicodeString& iTo);
/// Status of iPath, following links. 0 done, -1 failure. iReserved is unused.
/// On Windows st_mode is S_IFDIR or S_IFREG with read for everyone, write
/// unless the file is read-only and execute as _KivFileAccess tells it (the
/// owner's bits repeated for group and others); st_size, st_nlink, st_dev
/// (the volume serial number) and the times (st_ctime the creation time)
/// are set, the rest is 0: st_ino is too narrow for a file index (ask
/// KivFileSize). A file too large for st_size fails; a device or pipe fails.
KIVXAL_EXPORT int KivFileStat(const KivUnicodeString* iPath, struct stat* oStat, int iReserved);

/// Joins iDirectory and iName with the system's separator into oOut, which
/// holds iOutSize bytes. Two empty texts give the separator alone. POSIX:
///   ("", "")        => "/"
///   ("/usr", "lib") => "/usr/lib"
///   ("/usr/", "lib")=> "/usr/lib"
///   ("", "lib")     => "lib"
/// Windows, where a folder ending with either separator gets none more:
///   ("", "")              => "\\"
///   ("C:\\Users", "me")   => "C:\\Users\\me"
///   ("C:\\Users\\", "me") => "C:\\Users\\me"
///   ("C:/Users/", "me")   => "C:/Users/me"
///   ("", "lib")           => "lib"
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
/// On Windows device and inode are the volume serial number and the file
/// index.
KIVXAL_EXPORT int KivFileSize(const KivUnicodeString& iPath, unsigned long long* oSize,
                              unsigned long long* oDevice = nullptr, unsigned long long* oInode = nullptr);

#endif
