// Copies written beside their target and moved into place.
#include "KivPendingCopy.h"

#include "KivFileInfo.h"
#include "KivUuid.h"
#include "KivWideText.h"

#include <vector>

namespace {

constexpr DWORD kCopyChunk = 1 << 20;

bool IsSeparator(char iCharacter) {
    return iCharacter == '\\' || iCharacter == '/';
}

// A fresh hidden name in the folder of iTarget (".kiv-<uuid>.tmp"): the
// folder part of iTarget, up to its last separator (or the drive of "C:x").
std::string TemporaryNameBeside(const std::string& iTarget) {
    std::size_t end = iTarget.size();
    while (end > 0 && !IsSeparator(iTarget[end - 1])) --end;
    if (end == 0 && iTarget.size() >= 2 && iTarget[1] == ':') end = 2;
    char uuid[40];
    KivUuid().UUID_to_chaine(uuid, 0);
    return iTarget.substr(0, end) + ".kiv-" + uuid + ".tmp";
}

bool WriteWhole(HANDLE iOut, const char* iBuffer, DWORD iSize) {
    DWORD done = 0;
    while (done < iSize) {
        DWORD written = 0;
        if (WriteFile(iOut, iBuffer + done, iSize - done, &written, nullptr) == FALSE || written == 0)
            return false;
        done += written;
    }
    return true;
}

// Copies iIn from where it stands to its end into iOut.
bool CopyContent(HANDLE iIn, HANDLE iOut) {
    std::vector<char> buffer(kCopyChunk);
    for (;;) {
        DWORD got = 0;
        if (ReadFile(iIn, buffer.data(), kCopyChunk, &got, nullptr) == FALSE) return false;
        if (got == 0) return true;
        if (!WriteWhole(iOut, buffer.data(), got)) return false;
    }
}

// Marks the open file to be removed when its handle closes, as it is when
// the process dies, or takes the mark back.
bool MarkForRemoval(HANDLE iFile, bool iRemove) {
    FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(iRemove)};
    return SetFileInformationByHandle(iFile, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

}  // namespace

bool KivOpenCopySource(const std::wstring& iPath, bool iFollowLinks, KivScopedHandle* oIn,
                       BY_HANDLE_FILE_INFORMATION* oInfo) {
    const DWORD flags = FILE_FLAG_SEQUENTIAL_SCAN | (iFollowLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    // Opened without following, a link shows as a reparse point.
    const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | (iFollowLinks ? 0 : FILE_ATTRIBUTE_REPARSE_POINT);
    oIn->Reset(
        CreateFileW(iPath.c_str(), GENERIC_READ, kKivShareAll, nullptr, OPEN_EXISTING, flags, nullptr));
    return oIn->IsOpen() && GetFileType(oIn->Get()) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(oIn->Get(), oInfo) != FALSE && (oInfo->dwFileAttributes & refused) == 0;
}

KivPendingCopy::~KivPendingCopy() {
    // While it is written the file goes by itself with its handle.
    _out.Close();
    if (_temporary.empty()) return;
    if ((_attributes & FILE_ATTRIBUTE_READONLY) != 0)
        SetFileAttributesW(_temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(_temporary.c_str());
}

bool KivPendingCopy::Write(HANDLE iIn, const BY_HANDLE_FILE_INFORMATION& iInfo, const std::string& iTarget,
                           KivKept iKept) {
    if (!Create(iTarget) || !MarkForRemoval(_out.Get(), true) || !CopyContent(iIn, _out.Get())) return false;
    if (iKept == KivKept::Everything && SetFileTime(_out.Get(), &iInfo.ftCreationTime,
                                                    &iInfo.ftLastAccessTime, &iInfo.ftLastWriteTime) == FALSE)
        return false;
    _attributes = iInfo.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
    _complete = true;
    return true;
}

bool KivPendingCopy::Place(const std::wstring& iTarget, bool iReplace) {
    if (iReplace && KivIsReadOnlyFile(iTarget)) return false;
    return Move(iTarget, MOVEFILE_WRITE_THROUGH | (iReplace ? MOVEFILE_REPLACE_EXISTING : 0));
}

bool KivPendingCopy::PlaceOnOtherVolume(const std::wstring& iPath) {
    return Move(iPath, MOVEFILE_WRITE_THROUGH | MOVEFILE_COPY_ALLOWED);
}

bool KivPendingCopy::Create(const std::string& iTarget) {
    const std::string name = TemporaryNameBeside(iTarget);
    std::wstring temporary;
    if (!KivWin32Path(name.c_str(), name.size(), &temporary)) return false;
    _out.Reset(CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!_out.IsOpen()) return false;
    _temporary = std::move(temporary);
    return true;
}

// The removal mark is taken back and the file closed (first: some file
// systems report write errors only at close), then it gets its attribute.
bool KivPendingCopy::Finish() {
    if (!_complete || !_out.IsOpen()) return _complete;
    _complete = MarkForRemoval(_out.Get(), false) && _out.Close() &&
                (_attributes == 0 || SetFileAttributesW(_temporary.c_str(), _attributes) != FALSE);
    return _complete;
}

bool KivPendingCopy::Move(const std::wstring& iTarget, DWORD iFlags) {
    if (_temporary.empty() || !Finish() || MoveFileExW(_temporary.c_str(), iTarget.c_str(), iFlags) == FALSE)
        return false;
    _temporary.clear();
    return true;
}
