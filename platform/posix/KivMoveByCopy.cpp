// Moves across file systems, for _KivRenameFile.
#include "KivMoveByCopy.h"

#include "KivCopyContent.h"
#include "KivPendingCopy.h"
#include "KivPlacing.h"
#include "KivScopedFd.h"

#include <sys/stat.h>
#include <unistd.h>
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

// Move of a symbolic link across file systems: the link is made again
// beside iTo, iFrom removed, and the new link renamed into place.
int MoveLinkByCopy(const char* iFrom, const char* iTo, bool iReplace) {
    std::string text;
    const std::string temporary = KivTemporaryNameBeside(iTo);
    if (KivIsDirectoryEntry(iTo) || !ReadLink(iFrom, &text) ||
        ::symlink(text.c_str(), temporary.c_str()) != 0)
        return -1;
    const bool removed = ::unlink(iFrom) == 0;
    if (removed && KivPutInPlace(temporary.c_str(), iTo, iReplace) == 0) return 0;
    if (removed) (void)!::symlink(text.c_str(), iFrom);
    ::unlink(temporary.c_str());
    return -1;
}

// Puts the source back after a move whose last step failed, from the still
// open source file; never over something that took its name meanwhile.
void RestoreSource(int iIn, const struct stat& iStatus, const char* iFrom) {
    KivPendingCopy back;
    if (back.Write(iIn, iStatus, iFrom, KivKept::Everything)) back.Place(iFrom, false);
}

// Move of a regular file across file systems: the copy is made beside iTo
// first, keeping what a rename keeps, then the source is removed, and only
// then is the copy put in place. A source that cannot be removed thus leaves
// both files as they were.
int MoveFileByCopy(const char* iFrom, const char* iTo, bool iReplace) {
    KivScopedFd in;
    struct stat status;
    KivPendingCopy copy;
    if (KivIsDirectoryEntry(iTo) || !KivOpenCopySource(iFrom, false, &in, &status) ||
        !copy.Write(in.Get(), status, iTo, KivKept::Everything) || ::unlink(iFrom) != 0)
        return -1;
    if (copy.Place(iTo, iReplace)) return 0;
    RestoreSource(in.Get(), status, iFrom);
    return -1;
}

}  // namespace

int KivMoveByCopy(const char* iFrom, const char* iTo, bool iReplace) {
    struct stat status;
    if (::lstat(iFrom, &status) != 0) return -1;
    return S_ISLNK(status.st_mode) ? MoveLinkByCopy(iFrom, iTo, iReplace)
                                   : MoveFileByCopy(iFrom, iTo, iReplace);
}
