// What the file-system tests look at, on each system's own calls: the names
// in a folder and what stands at a path.
#ifndef KivFileTestTools_h
#define KivFileTestTools_h

#include "KivTestSupport.h"

#include <set>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kivtest {

// What stands at a path, links not followed.
enum class Kind { None, File, Directory, Link, Other };

// The kind of an entry and the file it is (inode or file index), 0 for none.
struct Entry {
    Kind kind = Kind::None;
    unsigned long long id = 0;
    bool operator==(const Entry& iOther) const { return kind == iOther.kind && id == iOther.id; }
};

#if defined(_WIN32)

// Names in a folder, "." and ".." left out, as UTF-16.
inline std::set<std::wstring> WideNamesIn(const std::wstring& iDirectory) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((iDirectory + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

inline std::set<std::string> NamesIn(const std::string& iDirectory) {
    std::set<std::string> names;
    for (const std::wstring& name : WideNamesIn(Wide(iDirectory))) names.insert(Narrow(name));
    return names;
}

inline Entry EntryAt(const std::wstring& iPath) {
    const DWORD attributes = GetFileAttributesW(iPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    Entry entry;
    entry.kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? Kind::Link
                 : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? Kind::Directory
                                                                  : Kind::File;
    HANDLE handle = CreateFileW(
        iPath.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    if (handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info))
        entry.id = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return entry;
}

inline Entry EntryAt(const std::string& iPath) {
    return EntryAt(Wide(iPath));
}

#else

inline std::set<std::string> NamesIn(const std::string& iDirectory) {
    std::set<std::string> names;
    DIR* dir = ::opendir(iDirectory.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    ::closedir(dir);
    return names;
}

inline Entry EntryAt(const std::string& iPath) {
    struct stat status;
    if (::lstat(iPath.c_str(), &status) != 0) return {};
    const Kind kind = S_ISLNK(status.st_mode)   ? Kind::Link
                      : S_ISDIR(status.st_mode) ? Kind::Directory
                      : S_ISREG(status.st_mode) ? Kind::File
                                                : Kind::Other;
    return {kind, static_cast<unsigned long long>(status.st_ino)};
}

// Runs iBody in a child process that the alarm kills after iSeconds: a call
// that would hang fails the test instead. The child's exit code, -1 when it
// did not exit by itself.
template <class Body>
int InChild(Body iBody, unsigned int iSeconds = 10) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(iSeconds);
        ::_exit(iBody());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Kills the child iPid as soon as it holds a file of iDirectory open, and
// reaps it; false when it ended before (it is reaped then too).
inline bool KillWhenWritingInto(pid_t iPid, const std::string& iDirectory) {
    const std::string fds = "/proc/" + std::to_string(iPid) + "/fd";
    for (;;) {
        if (::waitpid(iPid, nullptr, WNOHANG) != 0) return false;
        for (const std::string& fd : NamesIn(fds)) {
            char link[4096] = {};
            const ssize_t length = ::readlink((fds + "/" + fd).c_str(), link, sizeof link - 1);
            if (length > 0 && std::string(link).rfind(iDirectory + "/", 0) == 0) {
                ::kill(iPid, SIGKILL);
                ::waitpid(iPid, nullptr, 0);
                return true;
            }
        }
    }
}

#endif

// Something, a dangling link included, stands at iPath.
inline bool Exists(const std::string& iPath) {
    return EntryAt(iPath).kind != Kind::None;
}

}  // namespace kivtest

#endif
