// A copy written beside its target before it is put in place.
#ifndef KivPendingCopy_h
#define KivPendingCopy_h

#include "KivScopedHandle.h"

#include <windows.h>

#include <string>

// What a copy keeps of its source besides the content: the read-only
// attribute only, or also the creation, access and write times, as a move
// does.
enum class KivKept { Attributes, Everything };

// Opens iPath (a wide path) for reading as the source of a copy; only a
// regular file on a disk is accepted (a directory, device or pipe fails
// before anything is read). iFollowLinks false refuses a reparse point (a
// symbolic link, a junction). *oInfo is the information of the open file.
// True when opened.
bool KivOpenCopySource(const std::wstring& iPath, bool iFollowLinks, KivScopedHandle* oIn,
                       BY_HANDLE_FILE_INFORMATION* oInfo);

// A complete copy under a hidden temporary name in the target's folder, not
// yet seen under the target's name. Until it is placed the file is marked
// for removal, so that a process killed part-way leaves nothing; a copy that
// is not put in place is removed with the object.
class KivPendingCopy {
public:
    KivPendingCopy() = default;
    KivPendingCopy(const KivPendingCopy&) = delete;
    KivPendingCopy& operator=(const KivPendingCopy&) = delete;
    ~KivPendingCopy();

    // Writes a copy of the open file iIn, of information iInfo, beside
    // iTarget (8-bit text). True when the copy is complete.
    bool Write(HANDLE iIn, const BY_HANDLE_FILE_INFORMATION& iInfo, const std::string& iTarget,
               KivKept iKept);
    // Puts the written copy under iTarget (a wide path), replacing a file or
    // link there (iReplace; never a directory, nor a read-only file), or
    // failing when anything is there. True when placed.
    bool Place(const std::wstring& iTarget, bool iReplace);
    // Moves the written copy to iPath on another volume, replacing nothing.
    bool PlaceOnOtherVolume(const std::wstring& iPath);

private:
    bool Create(const std::string& iTarget);
    bool Finish();
    bool Move(const std::wstring& iTarget, DWORD iFlags);

    KivScopedHandle _out;
    std::wstring _temporary;  // empty before Write and once placed
    DWORD _attributes = 0;    // the source's read-only attribute
    bool _complete = false;   // written whole (and, once closed, closed well)
};

#endif
