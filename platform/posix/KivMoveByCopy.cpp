// Moves across file systems, for _KivRenameFile.
#include "KivMoveByCopy.h"

#include "KivCopyContent.h"
#include "KivKeptMetadata.h"
#include "KivPendingCopy.h"
#include "KivPlacing.h"
#include "KivScopedFd.h"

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

// What stood at the target before a move replaced it, kept under a hidden
// second name until the source is removed, so that a move whose source
// cannot be removed puts it back. A file system without hard links keeps
// nothing: such a failed move then leaves the copy in place of the target.
class FormerTarget {
public:
    FormerTarget(const char* iTarget, bool iReplace) : _target(iTarget) {
        if (!iReplace) return;
        std::string backup = KivTemporaryNameBeside(iTarget);
        if (::linkat(AT_FDCWD, iTarget, AT_FDCWD, backup.c_str(), 0) == 0)
            _backup = std::move(backup);
        else
            _absent = errno == ENOENT;
    }
    FormerTarget(const FormerTarget&) = delete;
    FormerTarget& operator=(const FormerTarget&) = delete;
    ~FormerTarget() {
        if (!_backup.empty()) ::unlink(_backup.c_str());
    }

    // Undoes the placing of the copy iPlaced.
    void Restore(const KivFileIdentity& iPlaced) {
        if (!_backup.empty()) {
            if (::rename(_backup.c_str(), _target) == 0) _backup.clear();
        } else if (_absent && iPlaced.IsAt(_target)) {
            ::unlink(_target);
        }
    }

private:
    const char* _target;
    std::string _backup;
    bool _absent = true;  // nothing stood at the target
};

// The last step of a move, once its copy is in place: the source goes, or,
// when it cannot, the target is as it was and the move fails.
int RemoveSource(const char* iFrom, FormerTarget& ioFormer, const KivFileIdentity& iPlaced) {
    if (::unlink(iFrom) == 0) return 0;
    const int error = errno;
    ioFormer.Restore(iPlaced);
    errno = error;
    return -1;
}

// A link made again beside the target, removed unless placed.
class PendingLink {
public:
    explicit PendingLink(const char* iTarget) : _temporary(KivTemporaryNameBeside(iTarget)) {}
    PendingLink(const PendingLink&) = delete;
    PendingLink& operator=(const PendingLink&) = delete;
    ~PendingLink() {
        if (!_temporary.empty()) ::unlink(_temporary.c_str());
    }

    bool Make(const std::string& iText, const struct stat& iStatus) {
        struct stat made;
        if (::symlink(iText.c_str(), _temporary.c_str()) != 0 ||
            !KivKeepLinkMetadata(_temporary.c_str(), iStatus) || ::lstat(_temporary.c_str(), &made) != 0)
            return false;
        _identity.Take(made);
        return true;
    }
    bool Place(const char* iTarget, bool iReplace) {
        if (KivPutInPlace(_temporary.c_str(), iTarget, iReplace) != 0) return false;
        _temporary.clear();
        return true;
    }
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
    if (!KivMayBeReplaced(iTo) || !ReadLink(iFrom, &text) || !link.Make(text, iStatus)) return -1;
    FormerTarget former(iTo, iReplace);
    if (!link.Place(iTo, iReplace)) return -1;
    return RemoveSource(iFrom, former, link.Identity());
}

// Move of a regular file across file systems, as mv makes it: the complete
// copy is put in place first and the source removed last, so that a process
// killed at any step leaves the whole file under one of the two names, and
// a move that fails leaves the source as it was.
int MoveFileByCopy(const char* iFrom, const char* iTo, bool iReplace) {
    KivScopedFd in;
    struct stat status;
    KivPendingCopy copy;
    if (!KivMayBeReplaced(iTo) || !KivOpenCopySource(iFrom, false, &in, &status) ||
        !copy.Write(in.Get(), status, iTo, KivKept::Everything))
        return -1;
    FormerTarget former(iTo, iReplace);
    if (!copy.Place(iTo, iReplace)) return -1;
    return RemoveSource(iFrom, former, copy.Identity());
}

}  // namespace

int KivMoveByCopy(const char* iFrom, const char* iTo, bool iReplace) {
    struct stat status;
    if (::lstat(iFrom, &status) != 0) return -1;
    return S_ISLNK(status.st_mode) ? MoveLinkByCopy(iFrom, status, iTo, iReplace)
                                   : MoveFileByCopy(iFrom, iTo, iReplace);
}
