// Copy, move and delete of files named by path texts as written, each with
// its outcome as a value.
#include "KivXalFile.h"

#include "KivXalFileTransfer.h"
#include "internal/KivInternedText.h"
#include "internal/KivSystemError.h"

using namespace KivXalFileTransfer;

namespace {

// The checks of CopyPath and MovePath before they act, in order: the texts
// name paths, the source is there and is a file, the target is another one.
// iLinks tells what a link as the source is: a copy reads what it leads to,
// a move moves the link.
Check CheckPathTransfer(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, bool iOverwrite,
                        KivAccessLinks iLinks, Placing* oPlacing) {
    if (iFrom.IsEmpty() || iTo.IsEmpty()) return Refusal(Outcome::Refused, KivRefusal::InvalidArgument);
    if (Check source = CheckSource(iFrom, iLinks)) return source;
    if (Check file = CheckIsFile(iFrom, iLinks)) return file;
    if (iFrom == iTo) return Outcome(Outcome::SameFile, 0);
    return CheckTarget(iFrom, iTo, iOverwrite, oPlacing);
}

}  // namespace

// The texts of the system's errors are few: each is kept once.
KivXalFile::Outcome::Outcome(Kind iKind, int iError)
    : _kind(iKind), _error(iError), _text(iError == 0 ? "" : KivInternText(KivSystemErrorText(iError))) {}

// A copy onto the source's own entry in other letter case has nothing to do.
KivXalFile::Outcome KivXalFile::CopyPath(const KivUnicodeString& iFrom, const KivUnicodeString& iTo,
                                         bool iOverwrite) {
    Placing placing = Placing::Fresh;
    if (Check checked = CheckPathTransfer(iFrom, iTo, iOverwrite, KivFollowLinks, &placing)) return *checked;
    if (placing == Placing::LetterCase) return Outcome(Outcome::SameFile, 0);
    return Copy(iFrom, iTo, iOverwrite);
}

KivXalFile::Outcome KivXalFile::MovePath(const KivUnicodeString& iFrom, const KivUnicodeString& iTo,
                                         bool iOverwrite) {
    Placing placing = Placing::Fresh;
    if (Check checked = CheckPathTransfer(iFrom, iTo, iOverwrite, KivLinkItself, &placing)) return *checked;
    return placing == Placing::LetterCase ? RenameLetterCase(iFrom, iTo) : Move(iFrom, iTo, iOverwrite);
}

KivXalFile::Outcome KivXalFile::DeletePath(const KivUnicodeString& iPath) {
    if (iPath.IsEmpty()) return Refusal(Outcome::Refused, KivRefusal::InvalidArgument);
    if (Check source = CheckSource(iPath, KivLinkItself)) return *source;
    if (Check file = CheckIsFile(iPath, KivLinkItself)) return *file;
    return Remove(iPath);
}
