// The steps of copying, moving and deleting a file named by a whole path text.
#include "KivXalFileTransfer.h"

#include "KivDirectory.h"
#include "KivFileSystem.h"
#include "KivXalFileRules.h"
#include "KivXalPathSyntax.h"
#include "internal/KivLinkItself.h"

#include <cstring>

using KivXalPathSyntax::FindLastName;

namespace {

using KivXalFileTransfer::Outcome;

// What a failure the system reported is: something already at the target,
// a request the system refuses, or a failure of the operation.
Outcome SystemFailure(int iError) {
    if (KivIsExistsError(iError)) return Outcome(Outcome::TargetExists, iError);
    return Outcome(KivIsDenialError(iError) ? Outcome::Refused : Outcome::Failed, iError);
}

Outcome LastSystemFailure() {
    return SystemFailure(KivLastSystemError());
}

bool IsPresent(const KivUnicodeString& iPath, KivAccessLinks iLinks) {
    return _KivFileAccess(iPath, KivAccessExists, iLinks) >= 0;
}

// Why an existence test said no: nothing when the path is missing, else the
// failure that kept the system from telling.
KivXalFileTransfer::Check Unanswered(int iError) {
    if (KivIsMissingError(iError)) return std::nullopt;
    return SystemFailure(iError);
}

// A target that appears after the existence test is still not replaced
// without overwrite.
KivTargetMode TargetMode(bool iOverwrite) {
    return iOverwrite ? KivReplaceTarget : KivKeepTarget;
}

// The folder before a path's last name, as the file calls take it.
KivUnicodeString FolderOf(const KivUnicodeString& iPath, const KivXalPathSyntax::LastName& iLast) {
    return iLast.folderEnd == 0 ? KivXalFileRules::DotText() : iPath.SubString(0, iLast.folderEnd);
}

KivUnicodeString NameOf(const KivUnicodeString& iPath, const KivXalPathSyntax::LastName& iLast) {
    return iPath.SubString(iLast.nameStart, iPath.GetLengthInChar() - iLast.nameStart);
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
bool ChangesOnlyLetterCase(const KivUnicodeString& iFrom, const KivUnicodeString& iTo) {
    const KivXalPathSyntax::LastName from = FindLastName(iFrom);
    const KivXalPathSyntax::LastName to = FindLastName(iTo);
    const KivUnicodeString name = NameOf(iTo, to);
    if (NameOf(iFrom, from).Compare(name) != 1) return false;
    const KivUnicodeString folder = FolderOf(iTo, to);
    return KivIsSameFile(FolderOf(iFrom, from), folder) == 1 && LacksExactName(folder, name);
}

}  // namespace

namespace KivXalFileTransfer {

Outcome Refusal(Outcome::Kind iKind, KivRefusal iRefusal) {
    return Outcome(iKind, KivRefusalError(iRefusal));
}

Check CheckSource(const KivUnicodeString& iFrom, KivAccessLinks iLinks) {
    if (IsPresent(iFrom, iLinks)) return std::nullopt;
    const int error = KivLastSystemError();
    if (Check failure = Unanswered(error)) return failure;
    return Outcome(Outcome::SourceAbsent, error);
}

Check CheckIsFile(const KivUnicodeString& iPath, KivAccessLinks iLinks) {
    if (iLinks == KivLinkItself && KivIsSymbolicLink(iPath) == 1) return std::nullopt;
    switch (KivEntryKindOfPath(iPath)) {
        case KivEntryDirectory:
            return Refusal(Outcome::NotAFile, KivRefusal::IsDirectory);
        case KivEntryOther:
            return Refusal(Outcome::NotAFile, KivRefusal::NotRegular);
        default:
            return std::nullopt;
    }
}

Check CheckTarget(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, bool iOverwrite,
                  Placing* oPlacing) {
    *oPlacing = Placing::Fresh;
    if (KivIsSameFile(iFrom, iTo) == 1) {
        if (!ChangesOnlyLetterCase(iFrom, iTo)) return Outcome(Outcome::SameFile, 0);
        *oPlacing = Placing::LetterCase;
        return std::nullopt;
    }
    if (!IsPresent(iTo, KivFollowLinks)) return Unanswered(KivLastSystemError());
    // The old target stays until a complete copy replaces it; a directory is never replaced.
    if (!iOverwrite || KivEntryKindOfPath(iTo) == KivEntryDirectory)
        return Refusal(Outcome::TargetExists, KivRefusal::AlreadyExists);
    *oPlacing = Placing::Replacing;
    return std::nullopt;
}

Outcome Copy(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, bool iOverwrite) {
    if (KivFCopy(iFrom, iTo, 1, TargetMode(iOverwrite)) != 0) return LastSystemFailure();
    return Outcome(Outcome::Done, 0);
}

Outcome Move(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, bool iOverwrite) {
    const int moved = _KivRenameFile(iFrom, iTo, TargetMode(iOverwrite));
    if (moved < 0) return LastSystemFailure();
    // Moved, but the old target stays under a hidden name: the error tells why.
    return Outcome(Outcome::Done, moved == 1 ? KivLastSystemError() : 0);
}

Outcome Remove(const KivUnicodeString& iPath) {
    if (_KivDeleteFile(iPath) < 0) return LastSystemFailure();
    return Outcome(Outcome::Done, 0);
}

Outcome RenameLetterCase(const KivUnicodeString& iFrom, const KivUnicodeString& iTo) {
    const KivUnicodeString through = iFrom.SubString(0, FindLastName(iFrom).nameStart) +
                                     KivUnicodeString(".kiv-") + KivXalFile::CreateNewUUID() +
                                     KivUnicodeString(".tmp");
    if (_KivRenameFile(iFrom, through, KivKeepTarget) < 0) return LastSystemFailure();
    if (_KivRenameFile(through, iTo, KivKeepTarget) >= 0) return Outcome(Outcome::Done, 0);
    const int error = KivLastSystemError();
    _KivRenameFile(through, iFrom, KivKeepTarget);
    return SystemFailure(error);
}

}  // namespace KivXalFileTransfer
