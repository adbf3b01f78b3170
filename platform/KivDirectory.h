/// @file
/// Directory services of the platform: the listing test, the entry-by-entry
/// reading of an open directory, and the reading of a whole directory in one
/// go that the recursive search uses.
#ifndef KivDirectory_h
#define KivDirectory_h

#include "KivCollections.h"
#include "KivExport.h"
#include "KivUnicodeString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Status of the directory calls: 0 done, -1 failure.
using KivLibStatus = int;

/// Longest entry name that KivReadDirectory writes, terminator included.
constexpr std::size_t KivMaxEntryName = 1024;

/// Kind of a directory entry. Unknown: the directory does not tell it (links,
/// file systems without entry types); ask KivFileStat.
enum KivEntryKind { KivEntryUnknown = 0, KivEntryDirectory = 1, KivEntryRegular = 2, KivEntryOther = 3 };

/// The kind of what iPath names, links followed:
///   a directory, or a link to one      => KivEntryDirectory
///   a regular file, or a link to one   => KivEntryRegular
///   a FIFO, socket or device           => KivEntryOther
///   missing, a dangling link, a path
///   holding a NUL, not examinable      => KivEntryUnknown
KIVXAL_EXPORT KivEntryKind KivEntryKindOfPath(const KivUnicodeString& iPath);

/// Tells whether iPath is a directory that can be read. oEntries is not filled
/// (the test does not read the directory). 0 yes, -1 no, the system's error
/// then left in errno (POSIX) or as the last error (Windows, GetLastError).
KIVXAL_EXPORT int KivListDirectory(const KivUnicodeString& iPath, KivListValKivUnicodeString* oEntries);

/// An open directory listing. The handle is released when the listing ends
/// (KivReadDirectory reports the end) or when the object is destroyed.
class KIVXAL_EXPORT _KivDirectory {
public:
    /// No directory open.
    _KivDirectory() = default;
    /// The handle has one owner: no copies.
    /// @{
    _KivDirectory(const _KivDirectory&) = delete;
    _KivDirectory& operator=(const _KivDirectory&) = delete;
    /// @}
    /// Releases a handle still held.
    ~_KivDirectory();

    /// Releases the handle; nothing happens when none is held.
    void Close();
    /// A handle is held.
    bool IsOpen() const { return _handle != nullptr; }
    /// Device and inode of the open directory; false when none is open.
    bool GetIdentity(unsigned long long* oDevice, unsigned long long* oInode) const;

private:
    friend KivLibStatus KivOpenDirectory(const KivUnicodeString&, _KivDirectory*);
    friend int KivReadDirectory(_KivDirectory*, char*, int*, KivEntryKind*);
    void* _handle = nullptr;
    unsigned long long _device = 0;
    unsigned long long _inode = 0;
};

/// Opens a directory for reading (an open one is closed first). 0 done, -1
/// failure, the system's reason then in errno on both systems (on Windows
/// told from the Win32 code: EACCES, ENOTDIR, ENOMEM, else ENOENT).
KIVXAL_EXPORT KivLibStatus KivOpenDirectory(const KivUnicodeString& iPath, _KivDirectory* oDirectory);
/// Writes the next entry name, terminated, into oEntry (KivMaxEntryName bytes)
/// and returns 0. After the last entry the call writes the empty name, sets
/// *oEnd to 1, releases the handle and returns 0. A read error does the same
/// but returns -1. oKind, when given, receives the entry's kind as far as the
/// directory tells it. Entries "." and ".." are delivered like the others.
/// A name longer than KivMaxEntryName - 1 bytes is skipped, never cut.
KIVXAL_EXPORT int KivReadDirectory(_KivDirectory* ioDirectory, char* oEntry, int* oEnd,
                                   KivEntryKind* oKind = nullptr);

/// What tells one directory from another: its device and inode (on Windows
/// its volume serial number and file index).
struct KivEntryIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const KivEntryIdentity& iOther) const {
        return device == iOther.device && inode == iOther.inode;
    }
};

/// The entries of one directory, read whole by KivReadWholeDirectory: each
/// name with its kind after following links, in the order the system lists
/// them, "." and ".." left out. Reading again reuses the storage.
class KIVXAL_EXPORT KivDirectoryEntries {
public:
    /// Number of entries.
    std::size_t Size() const { return _entries.size(); }
    /// The name of entry iIndex (0-based), terminated; valid until the next read.
    const char* Name(std::size_t iIndex) const { return _names.data() + _entries[iIndex].offset; }
    /// Its length in bytes.
    std::size_t NameLength(std::size_t iIndex) const { return _entries[iIndex].length; }
    /// Directory, Regular or Other: a link counts as what it leads to, a
    /// dangling link (or one whose target cannot be examined) as Other.
    KivEntryKind Kind(std::size_t iIndex) const { return _entries[iIndex].kind; }
    /// The inode the directory lists for the entry (for a directory on which
    /// another file system is mounted, that of the directory it covers); 0
    /// on Windows from KivReadWholeDirectory, whose search tells no file
    /// index.
    unsigned long long Inode(std::size_t iIndex) const { return _entries[iIndex].inode; }
    /// For an entry whose kind the status query told (a link, or a kind the
    /// directory does not tell), the identity of what it leads to; false for
    /// the others.
    bool TargetIdentity(std::size_t iIndex, KivEntryIdentity* oIdentity) const;
    /// The entry is a symbolic link (on Windows a name-surrogate reparse
    /// point), as far as the reading told: always when it did not follow
    /// links; when it followed them, where the directory tells kinds.
    bool IsLink(std::size_t iIndex) const { return _entries[iIndex].link; }

private:
    friend class KivDirectoryEntriesReader;
    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;
        KivEntryKind kind;
        bool followed;
        bool link;
        unsigned long long inode;
        KivEntryIdentity target;
    };
    // The names, each terminated; on Windows each followed by the size and
    // time its listing told.
    std::string _names;
    std::vector<Entry> _entries;
};

/// Reads the whole directory iPath (terminated 8-bit text of iLength bytes)
/// into oEntries and closes it again before returning, so that a caller
/// walking a tree holds no descriptor between two reads: one open, the reads
/// of its names and a status query for each link or entry of unknown kind.
/// A path longer than the system's limit is opened piece by piece, each
/// piece relative to the directory the previous one opened (two descriptors
/// at most at a time); on Windows through its \\?\ form. 0 done; -1 when
/// the directory cannot be opened or read (oEntries is then empty), errno
/// (on Windows the last error, GetLastError) then telling why:
///   missing                         => ENOENT (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND)
///   not a directory                 => ENOTDIR (ERROR_DIRECTORY)
///   not readable                    => EACCES (ERROR_ACCESS_DENIED)
///   a path holding a NUL byte       => EINVAL (ERROR_INVALID_NAME)
KIVXAL_EXPORT KivLibStatus KivReadWholeDirectory(const char* iPath, std::size_t iLength,
                                                 KivDirectoryEntries* oEntries);
/// The identity of the directory iPath (as for KivReadWholeDirectory), by the
/// status query of the open directory. 0 done, -1 failure.
KIVXAL_EXPORT KivLibStatus KivIdentifyDirectory(const char* iPath, std::size_t iLength,
                                                KivEntryIdentity* oIdentity);

#endif
