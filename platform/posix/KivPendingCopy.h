// A copy written beside its target before it is put in place.
#ifndef KivPendingCopy_h
#define KivPendingCopy_h

#include "KivKeptMetadata.h"
#include "KivPlacing.h"
#include "KivScopedFd.h"

#include <sys/stat.h>
#include <string>

// A complete copy not yet seen under its target's name. It is an unnamed
// file in the target's directory where the file system offers one and the
// process can link it later, through /proc/self/fd or, without /proc, by
// its descriptor (which takes the CAP_DAC_READ_SEARCH capability): a process
// killed while writing it leaves nothing. Otherwise it is a hidden
// temporary name (".kiv-<uuid>.tmp"), which a killed process leaves behind.
// A copy that is not put in place goes with the object.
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
    // dangling link included. An unnamed copy replaces a target through a
    // hidden name that it has for a moment. True when placed.
    bool Place(const std::string& iTarget, bool iReplace);
    // The written copy, once Write is done.
    const KivFileIdentity& Identity() const { return _identity; }

private:
    enum class Naming { Proc, Descriptor, Hidden };

    bool Create(const std::string& iTarget, mode_t iMode);
    bool CreateHidden(const std::string& iTarget, mode_t iMode);
    bool RecordIdentity();
    bool Link(const std::string& iName) const;
    bool PlaceUnnamed(const std::string& iTarget, bool iReplace) const;
    bool PlaceHidden(const std::string& iTarget, bool iReplace);
    bool NameAgain(const std::string& iTarget);

    KivScopedFd _fd;
    Naming _naming = Naming::Hidden;
    std::string _temporary;  // the hidden name, empty for an unnamed file or once placed
    KivFileIdentity _identity;
};

#endif
