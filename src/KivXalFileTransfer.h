// The steps of copying, moving and deleting the file that a whole path text
// names, shared by the path object's CopyTo, MoveTo and Delete and by the
// operations on paths as written (CopyPath, MovePath, DeletePath). The texts
// go to the platform as they are. A check gives the outcome that ends the
// operation, or nothing when it may go on.
#ifndef KivXalFileTransfer_h
#define KivXalFileTransfer_h

#include "KivFileSystem.h"
#include "KivUnicodeString.h"
#include "KivXalFile.h"
#include "internal/KivSystemError.h"

#include <optional>

namespace KivXalFileTransfer {

using Outcome = KivXalFile::Outcome;
using Check = std::optional<Outcome>;

// The outcome of the library's refusal iRefusal, with the system's error for it.
Outcome Refusal(Outcome::Kind iKind, KivRefusal iRefusal);

// The source names something (with KivLinkItself a link is there itself,
// dangling or not): nothing to say. Else SourceAbsent when the system says
// it is missing, Refused or Failed when it refuses to tell (EACCES on the
// way, EIO, ENOMEM).
Check CheckSource(const KivUnicodeString& iFrom, KivAccessLinks iLinks);

// iPath is a regular file, or cannot be examined: nothing to say. A
// directory, device, FIFO or socket is NotAFile, links followed; with
// KivLinkItself a link is a file whatever it leads to (a move or removal
// acts on the link, as mv and rm do).
Check CheckIsFile(const KivUnicodeString& iPath, KivAccessLinks iLinks);

// How the target of a copy or move that may go on is placed.
enum class Placing {
    Fresh,       // nothing is at the target
    Replacing,   // a file at the target is replaced
    LetterCase,  // the target is the source's own entry under its name in other letter case
};

// SameFile when iFrom and iTo name one file (a link, a hard link, another
// spelling) that is no mere change of letter case; TargetExists when
// something is at iTo and iOverwrite is false, or a directory is there;
// Refused or Failed when the system refuses to tell whether iTo is there.
Check CheckTarget(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, bool iOverwrite,
                  Placing* oPlacing);

// The platform's copy, move and removal, with the system's reason when
// they fail. A move done whose old target could not be removed afterwards
// (it stays beside iTo as ".kiv-<uuid>.tmp") is Done with the reason.
Outcome Copy(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, bool iOverwrite);
Outcome Move(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, bool iOverwrite);
Outcome Remove(const KivUnicodeString& iPath);

// Renames iFrom to iTo, which names its entry in other letter case, through
// a fresh name in its folder: a direct rename may keep the old name (Wine's
// reports success and changes nothing). The old name comes back when the
// second step fails.
Outcome RenameLetterCase(const KivUnicodeString& iFrom, const KivUnicodeString& iTo);

}  // namespace KivXalFileTransfer

#endif
