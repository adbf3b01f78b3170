// File access: open, write, close, existence and rights, delete, copy and
// move.
#include "KivXalFile.h"

#include "KivFileSystem.h"
#include "KivXalFileFailure.h"
#include "KivXalFileRules.h"

#include <cstring>
#include <memory>

using namespace KivXalFileRules;
using KivXalFileFailure::RecordRefusal;
using KivXalFileFailure::RecordSuccess;
using KivXalFileFailure::RecordSystemError;

// The open file of a path object, shared by its copies: the last holder to
// let go of it closes it, and a failure of that close is recorded. Made
// before the file is opened, so that nothing can fail once it is.
class KivXalFile::OpenFile {
public:
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (_fd != 0 && KivFClose(_fd) < 0) RecordSystemError();
    }

    void Take(std::uint32_t iFd) { _fd = iFd; }

private:
    std::uint32_t _fd = 0;
};

namespace {

// Each operation ends by recording its reason: none when it is done (or had
// nothing to do), else the system's error or the refusal.
template <class Result>
Result Done(Result iResult) {
    RecordSuccess();
    return iResult;
}

template <class Result>
Result Failed(Result iResult) {
    RecordSystemError();
    return iResult;
}

template <class Result>
Result Refused(Result iResult, KivRefusal iRefusal) {
    RecordRefusal(iRefusal);
    return iResult;
}

// An answer of the system that the path names nothing is no failure of the
// question; any other error is.
template <class Result>
Result Answered(Result iResult) {
    const int error = KivLastSystemError();
    KivXalFileFailure::Record(KivIsMissingError(error) ? 0 : error);
    return iResult;
}

// The bits of Exist's answer for a file, and the access each one asks.
constexpr int kExists = 1;
struct AccessBit {
    KivAccessMode mode;
    int bit;
};
constexpr AccessBit kAccessBits[] = {{KivAccessRead, 2}, {KivAccessWrite, 4}, {KivAccessExecute, 8}};

bool IsAllowed(const KivUnicodeString& iPath, KivAccessMode iMode, KivAccessLinks iLinks = KivFollowLinks) {
    return _KivFileAccess(iPath, iMode, iLinks) >= 0;
}

// What the existence test the file operations start with answers: Unknown
// when the system refuses to tell (EACCES on the way, EIO, ENOMEM).
enum class Presence { Present, Absent, Unknown };

// Presence of what the whole path names; with KivLinkItself a link is
// present itself, dangling or not, as rm and mv see it.
Presence PresenceOf(const KivXalFile& iFile, KivAccessLinks iLinks) {
    if (IsAllowed(iFile.Get(kWholePath), KivAccessExists, iLinks)) return Presence::Present;
    return KivIsMissingError(KivLastSystemError()) ? Presence::Absent : Presence::Unknown;
}

// The answer of an operation whose file is not there: 0 when it is absent,
// -1 when the system refused to tell; the reason recorded either way.
int NotThere(Presence iPresence) {
    return Failed(iPresence == Presence::Absent ? 0 : -1);
}

// The folder of a path object as the file calls take it.
KivUnicodeString FolderOf(const KivXalFile& iFile) {
    return iFile.Has(KivXalFile::Dir) ? iFile.Get(KivXalFile::Dir) : DotText();
}

// iFolder can be read and lists no entry named exactly iName.
bool LacksExactName(const KivUnicodeString& iFolder, const KivUnicodeString& iName) {
    KivDirectoryEntries entries;
    if (KivReadWholeDirectory(iFolder.ConvertToChar(), iFolder.GetLengthInBytes(), &entries) != 0)
        return false;
    const std::size_t length = iName.GetLengthInBytes();
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        if (entries.NameLength(i) == length &&
            std::memcmp(entries.Name(i), iName.ConvertToChar(), length) == 0)
            return false;
    }
    return true;
}

// The target, one file with the source, names the source's own entry under
// a name in other letter case: the names differ in case only, both lie in
// one folder, and that folder lists no entry of exactly the target's name
// (the file system found the source's entry by ignoring case; where case
// counts, such names are two links of one file). A folder that cannot be
// read tells nothing: the two stay the same path.
bool ChangesOnlyLetterCase(const KivXalFile& iSource, const KivXalFile& iTarget) {
    // A copy: FolderOf(iTarget) below overwrites what Get returned.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const KivUnicodeString name = iTarget.Get(kNameAndExt);
    if (iSource.Get(kNameAndExt).Compare(name) != 1) return false;
    const KivUnicodeString folder = FolderOf(iTarget);
    return KivIsSameFile(FolderOf(iSource), folder) == 1 && LacksExactName(folder, name);
}

// What CopyTo and MoveTo check before acting: kGoOn when they may act,
// kLetterCase when the target is the source's own entry under its name in
// other letter case (a move renames it, a copy has nothing to do).
constexpr int kGoOn = 2;
constexpr int kLetterCase = 3;

// A source that is absent gives 0 with the system's reason; a refusal -1
// with its own; the same path 0 with none. iLinks tells what a link as the
// source is: a copy reads what it leads to, a move moves the link.
int CheckTransfer(const KivXalFile& iSource, KivXalFile& ioTarget, bool iOverwrite, KivAccessLinks iLinks) {
    const Presence source = PresenceOf(iSource, iLinks);
    if (source != Presence::Present) return NotThere(source);
    if (iSource.GetFDesc() != 0) return Refused(-1, KivRefusal::Busy);
    if (!iSource.Has(kWholePath)) return Refused(-1, KivRefusal::InvalidArgument);
    if (iSource.IsEqualTo(ioTarget)) return Done(0);
    // One file under two names (a link, a hard link, another spelling) is the same path too.
    if (KivIsSameFile(iSource.Get(kWholePath), ioTarget.Get(kWholePath)) == 1)
        return ChangesOnlyLetterCase(iSource, ioTarget) ? kLetterCase : Done(0);
    const Presence target = PresenceOf(ioTarget, KivFollowLinks);
    if (target == Presence::Unknown) return Failed(-1);
    if (target == Presence::Present) {
        if (!iOverwrite) return Refused(-1, KivRefusal::AlreadyExists);
        // The old target stays until a complete copy replaces it.
        ioTarget.Close();
    }
    return kGoOn;
}

// A target that appears after the existence test is still not replaced
// without overwrite.
KivTargetMode TargetMode(bool iOverwrite) {
    return iOverwrite ? KivReplaceTarget : KivKeepTarget;
}

// Renames the source's entry to the target's name, which differs in letter
// case only, through a fresh name in the same folder: a direct rename may
// keep the old name (Wine's reports success and changes nothing). The old
// name comes back when the second step fails.
int RenameLetterCase(const KivXalFile& iSource, const KivXalFile& iTarget) {
    KivXalFile passage(iSource);
    passage.Set(KivXalFile::File, KivUnicodeString(".kiv-") + KivXalFile::CreateNewUUID());
    passage.Set(KivXalFile::Ext, KivUnicodeString("tmp"));
    // Every path is made before the first rename: nothing is allocated between the two.
    const KivUnicodeString& from = iSource.Get(kWholePath);
    const KivUnicodeString through = passage.Get(kWholePath);
    const KivUnicodeString& to = iTarget.Get(kWholePath);
    if (_KivRenameFile(from, through, KivKeepTarget) < 0) return Failed(-1);
    if (_KivRenameFile(through, to, KivKeepTarget) >= 0) return Done(1);
    const int error = KivLastSystemError();
    _KivRenameFile(through, from, KivKeepTarget);
    KivXalFileFailure::Record(error);
    return -1;
}

}  // namespace

// Opening again lets go of the file open before.
int KivXalFile::Open(const char* iMode) {
    auto holder = std::make_shared<OpenFile>();
    unsigned int descriptor = 0;
    if (KivFOpen(Get(kWholePath), iMode, &descriptor) < 0 || descriptor == 0) {
        _fDesc = 0;
        _file.reset();
        return Failed(0);
    }
    holder->Take(descriptor);
    _fDesc = descriptor;
    _file = std::move(holder);
    return Done(1);
}

std::uint32_t KivXalFile::Write(const char* iBuffer, std::uint32_t iSize) {
    if (_fDesc == 0) return Refused(0u, KivRefusal::NotOpen);
    if (!iBuffer && iSize > 0) return Refused(0u, KivRefusal::InvalidArgument);
    unsigned int written = 0;
    // A failed write still tells the bytes that reached the file before it.
    if (KivFWrite(_fDesc, iBuffer, iSize, &written) < 0) return Failed(written);
    return Done(written);
}

// A copy that still holds the file keeps it open; the last holder closes it
// and records a failure.
int KivXalFile::Close() {
    RecordSuccess();
    if (_fDesc == 0) return 0;
    _fDesc = 0;
    _file.reset();
    return KivXalFileFailure::Error() == 0 ? 1 : -1;
}

int KivXalFile::Exist(int iDesc) const {
    if (iDesc & File) {
        const KivUnicodeString& path = Get(kWholePath);
        if (!IsAllowed(path, KivAccessExists)) return Answered(0);
        int result = kExists;
        for (const AccessBit& access : kAccessBits) {
            if (IsAllowed(path, access.mode)) result |= access.bit;
        }
        return Done(result);
    }
    if ((iDesc & kDirAndName) == Dir) {
        KivListValKivUnicodeString entries;
        return KivListDirectory(_dir, &entries) >= 0 ? Done(1) : Answered(-1);
    }
    return Refused(-1, KivRefusal::InvalidArgument);
}

int KivXalFile::Delete(int iDesc) {
    if ((iDesc & kDirAndName) != kDirAndName) return Refused(-1, KivRefusal::InvalidArgument);
    Close();
    const Presence file = PresenceOf(*this, KivLinkItself);
    if (file != Presence::Present) return NotThere(file);
    return _KivDeleteFile(Get(iDesc)) < 0 ? Failed(-1) : Done(1);
}

int KivXalFile::CopyTo(KivXalFile& ioTarget, bool iOverwrite) {
    const int checked = CheckTransfer(*this, ioTarget, iOverwrite, KivFollowLinks);
    if (checked == kLetterCase) return Done(0);
    if (checked != kGoOn) return checked;
    return KivFCopy(Get(kWholePath), ioTarget.Get(kWholePath), 1, TargetMode(iOverwrite)) == 0 ? Done(1)
                                                                                               : Failed(-1);
}

int KivXalFile::MoveTo(KivXalFile& ioTarget, bool iOverwrite) {
    const int checked = CheckTransfer(*this, ioTarget, iOverwrite, KivLinkItself);
    if (checked == kLetterCase) return RenameLetterCase(*this, ioTarget);
    if (checked != kGoOn) return checked;
    const int moved = _KivRenameFile(Get(kWholePath), ioTarget.Get(kWholePath), TargetMode(iOverwrite));
    if (moved < 0) return Failed(-1);
    // Moved, but the old target stays under a hidden name: the reason tells why.
    return moved == 1 ? Failed(1) : Done(1);
}

KivXalFile::KivXalFileDesc KivXalFile::IsExisting(KivUnicodeString iPath) {
    return KindOf(iPath, Nothing);
}
