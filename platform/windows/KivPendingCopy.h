// A copy written beside its target before it is put in place.
#ifndef KivPendingCopy_h
#define KivPendingCopy_h

#include <windows.h>

#include <string>

// What a copy keeps of its source: what Windows' own copy keeps (content,
// alternate data streams, last-write time, the read-only, hidden, system
// and archive attributes), or also the creation and access times, as a move
// does.
enum class KivKept { WhatCopiesKeep, Everything };

// Examines iPath (a wide path) as the source of a copy; only a regular file
// on a disk that opens for reading is accepted (a directory, device or pipe
// fails before anything is read). iFollowLinks false refuses a reparse
// point (a symbolic link, a junction). *oInfo is the information of the
// file. True when it may be copied.
bool KivExamineCopySource(const std::wstring& iPath, bool iFollowLinks, BY_HANDLE_FILE_INFORMATION* oInfo);

// A fresh hidden name in the folder of iTarget (8-bit text):
//   "C:\\d\\f.txt" => "C:\\d\\.kiv-<uuid>.tmp"   "C:f" => "C:.kiv-<uuid>.tmp"
std::string KivHiddenNameBeside(const std::string& iTarget);

// Removes the file iPath (a wide path), read-only or not; the last error
// stays as it was.
void KivRemoveFile(const std::wstring& iPath);

// A complete copy under a hidden temporary name in the target's folder, not
// yet seen under the target's name. It is written by the system's copy
// (CopyFileExW, which a file server may carry out on its side); a copy that
// fails or is not put in place is removed, read-only or not.
class KivPendingCopy {
public:
    KivPendingCopy() = default;
    KivPendingCopy(const KivPendingCopy&) = delete;
    KivPendingCopy& operator=(const KivPendingCopy&) = delete;
    ~KivPendingCopy();

    // Writes a copy of iSource (a wide path), of information iInfo, beside
    // iTarget (8-bit text). True when the copy is complete.
    bool Write(const std::wstring& iSource, const BY_HANDLE_FILE_INFORMATION& iInfo,
               const std::string& iTarget, KivKept iKept);
    // Puts the written copy under iTarget (a wide path), replacing a file or
    // link there (iReplace; never a directory, nor a read-only file), or
    // failing when anything is there. True when placed.
    bool Place(const std::wstring& iTarget, bool iReplace);
    // Moves the written copy to iPath on another volume, replacing nothing.
    bool PlaceOnOtherVolume(const std::wstring& iPath);

private:
    bool Move(const std::wstring& iTarget, DWORD iFlags);

    std::wstring _temporary;  // empty before Write and once placed
    DWORD _attributes = 0;    // the source's attributes that the copy has
};

#endif
