// Moves across file systems, for _KivRenameFile.
#include "KivMoveByCopy.h"

#include "KivCopyContent.h"
#include "KivKeptMetadata.h"
#include "KivPendingCopy.h"
#include "KivPlacing.h"
#include "KivScopedFd.h"
#include "KivUndo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <string>
#include <utility>

namespace {

// The text of the link iPath; false when it is not a link.
bool ReadLink(const char* iPath, std::string* oText) {
    std::string text(PATH_MAX, '\0');
    ssize_t length = ::readlink(iPath, &text[0], text.size());
    if (length < 0 || static_cast<std::size_t>(length) >= text.size()) return false;
    text.resize(static_cast<std::size_t>(length));
    *oText = std::move(text);
    return true;
}

// The names a move needs once its entry is placed, made before it is, so
// that nothing is allocated between the placing and the source's removal.
struct MoveNames {
    explicit MoveNames(const char* iTo)
        : to(iTo), folder(KivFolderOf(iTo)), spare(KivTemporaryNameBeside(iTo)) {}

    const char* to;
    std::string folder;  // synced before the source goes
    std::string spare;   // keeps the old target where no exchange is offered
    std::string former;  // the entry's hidden name, once handed over
};

// Where the old target is kept once the entry is placed; null for none.
const char* KeptAt(KivAside iAside, const MoveNames& iNames) {
    if (iAside == KivAside::AtFrom) return iNames.former.c_str();
    return iAside == KivAside::AtSpare ? iNames.spare.c_str() : nullptr;
}

// Undoes the placing of iPlaced when the move cannot go on: the old target
// back from iKept, or the placed entry taken off a name that was free.
void Unplace(const char* iTo, const char* iKept, const KivFileIdentity& iPlaced) {
    KivKeepingErrno([&] {
        if (iKept != nullptr)
            ::rename(iKept, iTo);
        else if (iPlaced.IsAt(iTo))
            ::unlink(iTo);
    });
}

// The last steps once the entry iPlaced is at the target: the target's
// folder reaches the disk, the source goes, then the old target kept at
// iKept (null: none). A failure before the source is gone puts the target
// back as it was. 0, 1 or -1 as KivMoveByCopy says.
int Commit(const char* iFrom, const MoveNames& iNames, const char* iKept, const KivFileIdentity& iPlaced) {
    if (KivSyncFolder(iNames.folder.c_str()) != 0 || ::unlink(iFrom) != 0) {
        Unplace(iNames.to, iKept, iPlaced);
        return -1;
    }
    return iKept == nullptr || ::unlink(iKept) == 0 ? 0 : 1;
}

// Puts the entry under the hidden name ioHidden at the target, the old
// target kept aside, and ends the move. The hidden name is handed over into
// the names (swapped: nothing is allocated) once the entry is placed.
template <class Entry>
int PlaceAsideAndCommit(const char* iFrom, Entry& ioEntry, MoveNames& ioNames) {
    KivAside aside = KivAside::Nothing;
    if (KivPlaceAside(ioEntry.HiddenName().c_str(), ioNames.to, ioNames.spare.c_str(), &aside) != 0)
        return -1;
    ioEntry.GiveUpName(&ioNames.former);
    return Commit(iFrom, ioNames, KeptAt(aside, ioNames), ioEntry.Identity());
}

// A link made again under a hidden name beside the target, removed unless
// placed.
class PendingLink {
public:
    explicit PendingLink(const char* iTarget) : _temporary(KivTemporaryNameBeside(iTarget)) {}
    PendingLink(const PendingLink&) = delete;
    PendingLink& operator=(const PendingLink&) = delete;
    ~PendingLink() {
        if (!_temporary.empty()) KivKeepingErrno([&] { ::unlink(_temporary.c_str()); });
    }

    bool Make(const std::string& iText, const struct stat& iStatus) {
        struct stat made;
        if (::symlink(iText.c_str(), _temporary.c_str()) != 0 ||
            !KivKeepLinkMetadata(_temporary.c_str(), iStatus) || ::lstat(_temporary.c_str(), &made) != 0)
            return false;
        _identity.Take(made);
        return true;
    }
    const std::string& HiddenName() const { return _temporary; }
    void GiveUpName(std::string* ioName) { ioName->swap(_temporary); }
    const KivFileIdentity& Identity() const { return _identity; }

private:
    std::string _temporary;
    KivFileIdentity _identity;
};

// Move of a symbolic link across file systems: the link is made again
// beside iTo with the owner and times of iFrom, put in place, and iFrom
// removed last.
int MoveLinkByCopy(const char* iFrom, const struct stat& iStatus, const char* iTo, bool iReplace) {
    std::string text;
    PendingLink link(iTo);
    MoveNames names(iTo);
    if (!KivMayBeReplaced(iTo) || !ReadLink(iFrom, &text) || !link.Make(text, iStatus)) return -1;
    if (iReplace) return PlaceAsideAndCommit(iFrom, link, names);
    if (KivRenameNoReplace(link.HiddenName().c_str(), iTo) != 0) return -1;
    link.GiveUpName(&names.former);
    return Commit(iFrom, names, nullptr, link.Identity());
}

// Move of a regular file across file systems, as mv makes it: the complete
// copy, on the disk, is put in place first and the source removed last, so
// that a process killed at any step, or a power cut, leaves the whole file
// under one of the two names, and a move that fails leaves the source as it
// was.
int MoveFileByCopy(const char* iFrom, const char* iTo, bool iReplace) {
    KivScopedFd in;
    struct stat status;
    KivPendingCopy copy;
    MoveNames names(iTo);
    if (!KivMayBeReplaced(iTo) || !KivOpenCopySource(iFrom, false, &in, &status) ||
        !copy.Write(in.Get(), status, iTo, KivKept::Everything) || !copy.Seal(true))
        return -1;
    if (iReplace) return copy.Hide(iTo) ? PlaceAsideAndCommit(iFrom, copy, names) : -1;
    return copy.Place(iTo, false) ? Commit(iFrom, names, nullptr, copy.Identity()) : -1;
}

}  // namespace

int KivMoveByCopy(const char* iFrom, const char* iTo, bool iReplace) {
    struct stat status;
    if (::lstat(iFrom, &status) != 0) return -1;
    if (S_ISLNK(status.st_mode)) return MoveLinkByCopy(iFrom, status, iTo, iReplace);
    if (S_ISREG(status.st_mode)) return MoveFileByCopy(iFrom, iTo, iReplace);
    errno = EXDEV;
    return -1;
}
