// Moves across volumes, for _KivRenameFile.
#include "KivMoveByCopy.h"

#include "KivFileInfo.h"
#include "KivFullPath.h"
#include "KivPendingCopy.h"
#include "internal/KivSystemError.h"

#include <windows.h>

namespace {

bool WidePath(const std::string& iPath, std::wstring* oWide) {
    return KivWin32Path(iPath.c_str(), iPath.size(), oWide);
}

// Nothing that forbids the move is at iTo: never a directory, and nothing at
// all unless iReplace. A target the system refuses to examine forbids it.
bool TargetAllowsMove(const std::wstring& iTo, bool iReplace) {
    const DWORD attributes = GetFileAttributesW(iTo.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return KivIsMissingError(KivLastSystemError());
    if (iReplace && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return true;
    SetLastError(iReplace ? ERROR_ACCESS_DENIED : ERROR_ALREADY_EXISTS);
    return false;
}

// Removes the source as a move on one volume would: a read-only file goes
// too. The attribute is put back when the removal fails.
bool RemoveSource(const std::wstring& iFrom, DWORD iAttributes) {
    const bool readOnly = (iAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (readOnly && SetFileAttributesW(iFrom.c_str(), iAttributes & ~FILE_ATTRIBUTE_READONLY) == FALSE)
        return false;
    if (DeleteFileW(iFrom.c_str()) != FALSE) return true;
    const DWORD error = GetLastError();
    if (readOnly) SetFileAttributesW(iFrom.c_str(), iAttributes);
    SetLastError(error);
    return false;
}

// The old target of a move, kept under a hidden name in its folder from
// before the copy takes its name until the source is gone: put back when
// the object goes first (the move failed), removed by Drop (it is done).
class OldTarget {
public:
    OldTarget() = default;
    OldTarget(const OldTarget&) = delete;
    OldTarget& operator=(const OldTarget&) = delete;
    ~OldTarget() {
        if (_kept.empty()) return;
        const DWORD error = GetLastError();
        MoveFileExW(_kept.c_str(), _target.c_str(), MOVEFILE_WRITE_THROUGH);
        SetLastError(error);
    }

    // Moves what is at iTarget (a wide path; iText its 8-bit text) aside. A
    // read-only file is not replaced. True when it is aside or nothing is
    // there.
    bool SetAside(const std::wstring& iTarget, const std::string& iText) {
        if (KivIsReadOnlyFile(iTarget)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        // Every name is made before the target is touched: nothing is allocated after.
        const std::string hidden = KivHiddenNameBeside(iText);
        std::wstring kept, target = iTarget;
        if (!WidePath(hidden, &kept)) return false;
        if (MoveFileExW(iTarget.c_str(), kept.c_str(), MOVEFILE_WRITE_THROUGH) == FALSE)
            return GetLastError() == ERROR_FILE_NOT_FOUND;
        _target.swap(target);
        _kept.swap(kept);
        return true;
    }
    // Removes the old target once the move is done. False when it stays
    // under its hidden name, the last error telling why.
    bool Drop() {
        const bool removed = _kept.empty() || DeleteFileW(_kept.c_str()) != FALSE;
        _kept.clear();
        return removed;
    }

private:
    std::wstring _target, _kept;
};

}  // namespace

// Steps: the copy is written beside iTo; the old target goes aside; the copy
// takes iTo's name; the source is removed; the old target is removed. A
// process killed at any step leaves the whole file under iFrom or iTo.
// Each name is made before the target or the source is touched, so that
// std::bad_alloc leaves both as they were (a written copy goes as the stack
// unwinds).
int KivMoveByCopy(const std::string& iFrom, const std::string& iTo, bool iReplace) {
    std::wstring from, to;
    BY_HANDLE_FILE_INFORMATION info;
    KivPendingCopy copy;
    OldTarget old;
    if (!WidePath(iFrom, &from) || !WidePath(iTo, &to) || !TargetAllowsMove(to, iReplace) ||
        !KivExamineCopySource(from, false, &info) || !copy.Write(from, info, iTo, KivKept::Everything) ||
        (iReplace && !old.SetAside(to, iTo)) || !copy.Place(to, false))
        return -1;
    if (!RemoveSource(from, info.dwFileAttributes)) {
        KivRemoveFile(to);
        return -1;
    }
    return old.Drop() ? 0 : 1;
}
