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
// temporary name (".kiv-<uuid>.tmp"), which a process killed while writing
// it leaves behind, partial. A copy that is not put in place goes with the
// object, and errno stays that of the failure that left it unplaced.
class KivPendingCopy {
public:
    KivPendingCopy() = default;
    KivPendingCopy(const KivPendingCopy&) = delete;
    KivPendingCopy& operator=(const KivPendingCopy&) = delete;
    ~KivPendingCopy();

    // Writes a copy of the open regular file iIn, of status iStatus, beside
    // iTarget. True when the copy is complete.
    bool Write(int iIn, const struct stat& iStatus, const std::string& iTarget, KivKept iKept);
    // Ends the written copy: written through to the disk first (iSync), then
    // its descriptor closed and checked, as some file systems report write
    // errors only at close, so that no failure comes after it is placed.
    // True when done; Place and Hide take only a sealed copy.
    bool Seal(bool iSync);
    // Puts the sealed copy under iTarget, replacing what is there (never a
    // directory), or with iReplace false failing when anything is there, a
    // dangling link included. An unnamed copy replaces a target through a
    // hidden name that it has for a moment. True when placed.
    bool Place(const std::string& iTarget, bool iReplace);
    // Gives the sealed copy a hidden name beside iTarget, HiddenName() (an
    // unnamed copy is linked to a fresh one). True when done.
    bool Hide(const std::string& iTarget);
    const std::string& HiddenName() const { return _temporary; }
    // The hidden name is no longer the copy's: it is swapped into the empty
    // *ioName, so nothing is allocated, and stays when the object goes.
    void GiveUpName(std::string* ioName) { ioName->swap(_temporary); }
    // The written copy, once Write is done.
    const KivFileIdentity& Identity() const { return _identity; }

private:
    enum class Naming { Proc, Descriptor, Hidden };

    bool Create(const std::string& iTarget, mode_t iMode);
    bool CreateHidden(const std::string& iTarget, mode_t iMode);
    bool RecordIdentity();
    bool Link(const std::string& iName) const;
    bool LinkedOrNamedAgain(const std::string& iName, const std::string& iTarget);
    bool PlaceHidden(const std::string& iTarget, bool iReplace);
    bool NameAgain(const std::string& iTarget);

    KivScopedFd _fd;
    Naming _naming = Naming::Hidden;
    bool _sync = false;      // a copy written again is synced too
    bool _sealed = false;    // written, synced when asked, checked at close
    std::string _temporary;  // the hidden name, empty for an unnamed file or once placed
    KivFileIdentity _identity;
};

#endif
