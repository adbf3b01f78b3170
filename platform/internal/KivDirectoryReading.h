// The reading of a whole directory for a walk that tells links apart, and
// the status of one of its entries, asked only when a caller wants it.
#ifndef KivDirectoryReading_h
#define KivDirectoryReading_h

#include "KivDirectory.h"

#include <cstddef>
#include <memory>
#include <vector>

// What a reading does with the links it lists.
enum class KivLinks {
    // Followed: an entry counts as what it leads to. A link of a directory
    // that does not tell kinds is not told from its target (as the search
    // reads).
    Followed,
    // Followed, and every link told as one (IsLink), at one more status
    // query per link where the directory does not tell kinds.
    FollowedAndTold,
    // Not followed: a link is Other, told as a link, and never examined.
    NotFollowed,
};

// KivReadWholeDirectory with iLinks for the links of the directory; on
// failure errno (the Win32 last error on Windows) tells why.
KivLibStatus KivReadWholeDirectory(const char* iPath, std::size_t iLength, KivLinks iLinks,
                                   KivDirectoryEntries* oEntries);

// Size and modification time (since 1970, UTC) of an entry.
struct KivEntryStatus {
    unsigned long long size = 0;
    long long seconds = 0;
    long nanoseconds = 0;
};

// The size and modification time of entry iIndex as its listing told them,
// with no file opened; false where the listing told none (then ask
// KivHeldFolder::StatusOf):
//   Windows: "five" (5 bytes)              => true, 5
//   Windows: a link followed, dangling     => false
//   POSIX, whose listings tell neither     => false
bool KivListedStatus(const KivDirectoryEntries& iEntries, std::size_t iIndex, KivEntryStatus* oStatus);

// A link of a listing whose target could not be examined for another
// reason than its being missing (a dangling link is no failure): the
// entry's index and the system's error.
struct KivEntryFailure {
    std::size_t index;
    int error;
};

// What each system holds of an open folder.
struct KivHeldFolderState;

// A folder held open by a walk. Its subfolders are opened by their own names
// relative to it and its entries examined through it, so that what is read
// is what it listed, whatever another process renames meanwhile. Each call
// that fails leaves the system's error (errno, the Win32 last error).
class KivHeldFolder {
public:
    KivHeldFolder();
    KivHeldFolder(const KivHeldFolder&) = delete;
    KivHeldFolder& operator=(const KivHeldFolder&) = delete;
    KivHeldFolder(KivHeldFolder&& ioOther) noexcept;
    KivHeldFolder& operator=(KivHeldFolder&& ioOther) noexcept;
    ~KivHeldFolder();

    // Opens the folder iPath (iLength bytes, of any length), links on its way
    // followed. With iExpected the folder opened must be that one:
    //   "t/sub", expected t/sub's identity  => true
    //   "t/sub" now a link to "/etc"        => false, ENOENT (ERROR_FILE_NOT_FOUND)
    //   "t/file"                            => false, ENOTDIR (ERROR_DIRECTORY)
    bool OpenPath(const char* iPath, std::size_t iLength, const KivEntryIdentity* iExpected);
    // Opens the subfolder iName of iParent, a link there followed only when
    // iLinks follows links. With iExact the folder must have the identity
    // iListed; else, on iParent's device, iListed's inode unless it is 0 (a
    // folder on another device is a mount point, listed by what it covers):
    //   "sub", listed as its parent listed it       => true
    //   "sub" a link, not followed                  => false, ENOTDIR on Linux
    //                                                  (ERROR_CANT_RESOLVE_FILENAME)
    //   "sub" replaced since the listing            => false, ENOENT (ERROR_FILE_NOT_FOUND)
    bool OpenEntry(const KivHeldFolder& iParent, const char* iName, KivLinks iLinks,
                   const KivEntryIdentity& iListed, bool iExact);
    // Opens the folder above iChild, which must be iExpected; false where the
    // system cannot tell it (Windows), or when it is another folder.
    bool OpenParentOf(const KivHeldFolder& iChild, const KivEntryIdentity& iExpected);
    // Reads the whole listing, links as iLinks says; a link whose target
    // cannot be examined for another reason than its absence goes to
    // oFailures. False on a read error (oEntries is then empty).
    bool Read(KivLinks iLinks, KivDirectoryEntries* oEntries, std::vector<KivEntryFailure>* oFailures) const;
    // The status of the entry iName, links followed unless iLinks is NotFollowed.
    bool StatusOf(const char* iName, std::size_t iLength, KivLinks iLinks, KivEntryStatus* oStatus) const;
    // The identity of the open folder.
    const KivEntryIdentity& Identity() const { return _identity; }
    bool IsOpen() const { return _state != nullptr; }
    // Closes the folder; its identity stays known.
    void Close();

private:
    // iOpened, opened as a subfolder of iParent, is the one OpenEntry was told of.
    static bool IsListed(const KivEntryIdentity& iOpened, const KivEntryIdentity& iParent,
                         const KivEntryIdentity& iListed, bool iExact);
    std::unique_ptr<KivHeldFolderState> _state;
    KivEntryIdentity _identity;
};

// A name is joined to the folder iPath (iLength bytes) without a separator:
// it ends with one ('/' on every system), or on Windows it is a drive alone,
// which names that drive's working folder:
//   "t/", "/" => true; "t" => false; "C:", "C:\\" => true on Windows
bool KivJoinsWithoutSeparator(const char* iPath, std::size_t iLength);

// Processor time the calling thread has used, in seconds: a directory read
// that takes far longer waited for its storage.
double KivThreadCpuSeconds();

// The system takes names that differ only in ASCII letter case for one
// (Windows: true; POSIX: false).
bool KivNamesIgnoreAsciiCase();

#endif
