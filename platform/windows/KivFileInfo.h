// Examining what a path names: its identity, size, times and attributes.
#ifndef KivFileInfo_h
#define KivFileInfo_h

#include "KivScopedHandle.h"

#include <windows.h>

#include <string>

// Every sharing mode: other programs may read, write and delete the file
// while it is open here.
constexpr DWORD kKivShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What a path ending in a symbolic link or junction names: what the link
// leads to, or the link itself (which exists, dangling or not).
enum class KivLinkUse { Follow, Itself };

// Opens the file or directory that iPath (a wide path of KivWin32Path)
// names, with iAccess only. True when opened.
bool KivOpenExisting(const std::wstring& iPath, DWORD iAccess, KivScopedHandle* oHandle,
                     KivLinkUse iLinks = KivLinkUse::Follow);

// The information of what iPath names (volume serial number and file index
// tell it from every other file). False when it cannot be examined or is no
// file on a disk (a device, a pipe).
bool KivFileInformation(const std::wstring& iPath, BY_HANDLE_FILE_INFORMATION* oInfo,
                        KivLinkUse iLinks = KivLinkUse::Follow);

// The entry that iHandle holds, opened with KivLinkUse::Itself:
//   a symbolic link (to a file or a directory), a junction => Link
//   a directory                                            => Directory
//   a file                                                 => File
// Another kind of reparse point is the file or directory itself. False when
// it cannot be examined.
enum class KivEntryType { File, Directory, Link };
bool KivEntryTypeOf(HANDLE iHandle, KivEntryType* oKind);

// A file (not a directory) with the read-only attribute is at iPath.
// Windows refuses to delete or replace one; the library asks before it
// replaces, for file systems (Wine's among them) that would not refuse.
bool KivIsReadOnlyFile(const std::wstring& iPath);

// The size that iInfo gives, in bytes.
unsigned long long KivSizeOf(const BY_HANDLE_FILE_INFORMATION& iInfo);
// The file index of iInfo as one number.
unsigned long long KivFileIndexOf(const BY_HANDLE_FILE_INFORMATION& iInfo);

// The name's extension is one of those PATHEXT lists (".COM;.EXE;.BAT;.CMD"
// when unset), compared without regard to ASCII case.
bool KivHasExecutableExtension(const std::string& iPath);

#endif
