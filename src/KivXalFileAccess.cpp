// File access: open, write, close, existence and rights, delete, copy and
// move.
#include "KivXalFile.h"

#include "KivFileSystem.h"
#include "KivXalFileRules.h"

#include <cstring>

using namespace KivXalFileRules;

namespace {

// The bits of Exist's answer for a file, and the access each one asks.
constexpr int kExists = 1;
struct AccessBit {
    KivAccessMode mode;
    int bit;
};
constexpr AccessBit kAccessBits[] = {{KivAccessRead, 2}, {KivAccessWrite, 4}, {KivAccessExecute, 8}};

bool IsAllowed(const KivUnicodeString& iPath, KivAccessMode iMode) {
    return _KivFileAccess(iPath, iMode, 0) >= 0;
}

// The whole path names something (the test the file operations start with).
bool IsPresent(const KivXalFile& iFile) {
    return IsAllowed(iFile.Get(kWholePath), KivAccessExists);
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

int CheckTransfer(const KivXalFile& iSource, KivXalFile& ioTarget, bool iOverwrite) {
    if (!IsPresent(iSource)) return 0;
    if (iSource.GetFDesc() != 0) return -1;
    if (!iSource.Has(kWholePath)) return -1;
    if (iSource.IsEqualTo(ioTarget)) return 0;
    // One file under two names (a link, a hard link, another spelling) is the same path too.
    if (KivIsSameFile(iSource.Get(kWholePath), ioTarget.Get(kWholePath)) == 1)
        return ChangesOnlyLetterCase(iSource, ioTarget) ? kLetterCase : 0;
    if (IsPresent(ioTarget)) {
        if (!iOverwrite) return -1;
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
    const KivUnicodeString& from = iSource.Get(kWholePath);
    const KivUnicodeString through = passage.Get(kWholePath);
    if (_KivRenameFile(from, through, KivKeepTarget) < 0) return -1;
    if (_KivRenameFile(through, iTarget.Get(kWholePath), KivKeepTarget) >= 0) return 1;
    _KivRenameFile(through, from, KivKeepTarget);
    return -1;
}

}  // namespace

int KivXalFile::Open(const char* iMode) {
    unsigned int descriptor = 0;
    if (iMode && KivFOpen(Get(kWholePath), iMode, &descriptor) >= 0 && descriptor != 0) {
        _fDesc = descriptor;
        _fileHolders = std::make_shared<char>();
        return 1;
    }
    _fDesc = 0;
    _fileHolders.reset();
    return 0;
}

std::uint32_t KivXalFile::Write(const char* iBuffer, std::uint32_t iSize) {
    if (_fDesc == 0 || (!iBuffer && iSize > 0)) return 0;
    unsigned int written = 0;
    return KivFWrite(_fDesc, iBuffer, iSize, &written) < 0 ? 0 : written;
}

int KivXalFile::Close() {
    if (_fDesc == 0) return 0;
    const unsigned int descriptor = _fDesc;
    const bool last = !_fileHolders || _fileHolders.use_count() == 1;
    _fDesc = 0;
    _fileHolders.reset();
    if (!last) return 1;
    return KivFClose(descriptor) < 0 ? -1 : 1;
}

int KivXalFile::Exist(int iDesc) const {
    if (iDesc & File) {
        const KivUnicodeString& path = Get(kWholePath);
        if (!IsAllowed(path, KivAccessExists)) return 0;
        int result = kExists;
        for (const AccessBit& access : kAccessBits) {
            if (IsAllowed(path, access.mode)) result |= access.bit;
        }
        return result;
    }
    if ((iDesc & kDirAndName) == Dir) {
        KivListValKivUnicodeString entries;
        return KivListDirectory(_dir, &entries) >= 0 ? 1 : -1;
    }
    return -1;
}

int KivXalFile::Delete(int iDesc) {
    if ((iDesc & kDirAndName) != kDirAndName) return -1;
    Close();
    if (!IsPresent(*this)) return 0;
    return _KivDeleteFile(Get(iDesc)) < 0 ? -1 : 1;
}

int KivXalFile::CopyTo(KivXalFile& ioTarget, bool iOverwrite) {
    const int checked = CheckTransfer(*this, ioTarget, iOverwrite);
    if (checked == kLetterCase) return 0;
    if (checked != kGoOn) return checked;
    return KivFCopy(Get(kWholePath), ioTarget.Get(kWholePath), 1, TargetMode(iOverwrite)) == 0 ? 1 : -1;
}

int KivXalFile::MoveTo(KivXalFile& ioTarget, bool iOverwrite) {
    const int checked = CheckTransfer(*this, ioTarget, iOverwrite);
    if (checked == kLetterCase) return RenameLetterCase(*this, ioTarget);
    if (checked != kGoOn) return checked;
    return _KivRenameFile(Get(kWholePath), ioTarget.Get(kWholePath), TargetMode(iOverwrite)) < 0 ? -1 : 1;
}

KivXalFile::KivXalFileDesc KivXalFile::IsExisting(KivUnicodeString iPath) {
    return KindOf(iPath, Nothing);
}
