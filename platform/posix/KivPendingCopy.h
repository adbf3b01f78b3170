// A copy written beside its target before it is put in place.
#ifndef KivPendingCopy_h
#define KivPendingCopy_h

#include "KivScopedFd.h"

#include <sys/stat.h>
#include <string>

// What a copy keeps of its source besides the content: the read, write and
// execute bits only, or also owner, group (where the process may set them)
// and access and modification times, as a rename does.
enum class KivKept { Permissions, Everything };

// A complete copy not yet seen under its target's name: an unnamed file in
// the target's directory where the file system offers one (a process killed
// part-way leaves nothing), else a hidden temporary name. A copy that is not
// put in place goes with the object.
class KivPendingCopy {
public:
    KivPendingCopy() = default;
    KivPendingCopy(const KivPendingCopy&) = delete;
    KivPendingCopy& operator=(const KivPendingCopy&) = delete;
    ~KivPendingCopy();

    // Writes a copy of the open regular file iIn, of status iStatus, beside
    // iTarget. True when the copy is complete.
    bool Write(int iIn, const struct stat& iStatus, const std::string& iTarget, KivKept iKept);
    // Puts the written copy under iTarget, replacing what is there (never a
    // directory), or with iReplace false failing when anything is there, a
    // dangling link included. True when placed.
    bool Place(const std::string& iTarget, bool iReplace);

private:
    bool Create(const std::string& iTarget);
    bool PlaceUnnamed(const std::string& iTarget, bool iReplace) const;

    KivScopedFd _fd;
    std::string _temporary;  // the hidden name, empty for an unnamed file or once placed
};

#endif
