// Moves across volumes, for _KivRenameFile.
#include "KivMoveByCopy.h"

#include "KivFullPath.h"
#include "KivPendingCopy.h"

#include <windows.h>

namespace {

bool WidePath(const std::string& iPath, std::wstring* oWide) {
    return KivWin32Path(iPath.c_str(), iPath.size(), oWide);
}

// Nothing that forbids the move is at iTo: never a directory, and nothing at
// all unless iReplace.
bool TargetAllowsMove(const std::wstring& iTo, bool iReplace) {
    const DWORD attributes = GetFileAttributesW(iTo.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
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
    if (readOnly) SetFileAttributesW(iFrom.c_str(), iAttributes);
    return false;
}

}  // namespace

int KivMoveByCopy(const std::string& iFrom, const std::string& iTo, bool iReplace) {
    std::wstring from, to;
    BY_HANDLE_FILE_INFORMATION info;
    KivPendingCopy copy;
    if (!WidePath(iFrom, &from) || !WidePath(iTo, &to) || !TargetAllowsMove(to, iReplace) ||
        !KivExamineCopySource(from, false, &info) || !copy.Write(from, info, iTo, KivKept::Everything))
        return -1;
    if (!RemoveSource(from, info.dwFileAttributes)) return -1;
    if (copy.Place(to, iReplace)) return 0;
    // The last step failed: the copy goes back under the source's name.
    const DWORD error = GetLastError();
    copy.PlaceOnOtherVolume(from);
    SetLastError(error);
    return -1;
}
