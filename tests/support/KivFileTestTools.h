// What the file-system tests look at and make, on each system's own calls:
// the names in a folder, what stands at a path, chains of folders deeper
// than the system's path limit, the process's open descriptors, and bodies
// run in a child process.
#ifndef KivFileTestTools_h
#define KivFileTestTools_h

#include "KivTestSupport.h"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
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

// The \\?\ form of an absolute drive path, which has no length limit.
inline std::wstring LongForm(const std::string& iPath) {
    return L"\\\\?\\" + Wide(iPath);
}

// A chain of iLevels folders named iName below iTop, a file "f" holding
// "xyz" in each; made through the \\?\ form, so that the chain may be
// longer than MAX_PATH.
inline bool MakeChain(const std::string& iTop, const std::string& iName, int iLevels) {
    std::string at = iTop;
    for (int level = 0; level < iLevels; ++level) {
        if (!WriteFile("\\\\?\\" + at + "\\f", "xyz")) return false;
        at += "\\" + iName;
        if (!CreateDirectoryW(LongForm(at).c_str(), nullptr)) return false;
    }
    return true;
}

// Removes what MakeChain made, deepest first: the temporary folder's
// removal does not reach below MAX_PATH.
inline void RemoveChain(const std::string& iTop, const std::string& iName, int iLevels) {
    std::string deepest = iTop;
    for (int level = 0; level < iLevels; ++level) deepest += "\\" + iName;
    for (std::string at = deepest; at.size() > iTop.size(); at.resize(at.size() - iName.size() - 1)) {
        RemoveDirectoryW(LongForm(at).c_str());
        DeleteFileW(LongForm(at.substr(0, at.size() - iName.size()) + "f").c_str());
    }
}

// Open handles of the process.
inline int OpenDescriptorCount() {
    DWORD count = 0;
    return GetProcessHandleCount(GetCurrentProcess(), &count) ? static_cast<int>(count) : -1;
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

// A chain of iLevels folders named iName below iTop, a file "f" holding
// "xyz" in each, made relative to the parent's descriptor so that it may go
// deeper than the longest path the system opens.
inline bool MakeChain(const std::string& iTop, const std::string& iName, int iLevels) {
    int at = ::open(iTop.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; at >= 0 && level < iLevels; ++level) {
        const int file = ::openat(at, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const bool made = file >= 0 && ::write(file, "xyz", 3) == 3 && ::close(file) == 0 &&
                          ::mkdirat(at, iName.c_str(), 0755) == 0;
        const int next = made ? ::openat(at, iName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(at);
        at = next;
    }
    if (at < 0) return false;
    ::close(at);
    return true;
}

// Open descriptors of the process, -1 without /proc.
inline int OpenDescriptorCount() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    int count = 0;
    while (::readdir(dir) != nullptr) ++count;
    ::closedir(dir);
    return count;
}

// Root passes every permission test: in a child, the process becomes the
// user nobody. False when it cannot.
inline bool BecomeNobody() {
    return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
}

// The process may open iCount descriptors at most.
inline bool LimitDescriptors(rlim_t iCount) {
    const rlimit limit{iCount, iCount};
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// Runs iBody in a child process that the alarm kills after iSeconds: a call
// that would hang fails the test instead. The child's exit code, -1 when it
// did not exit by itself. What the parent's standard output holds is written
// first, so that the child does not write it again.
template <class Body>
int InChild(Body iBody, unsigned int iSeconds = 10) {
    std::cout.flush();
    std::fflush(stdout);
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

#if defined(__linux__)
// Exchanges two names (renameat2 with RENAME_EXCHANGE) again and again, on a
// thread of its own, while it lives.
class Renamer {
public:
    // Returns once the thread has exchanged the names (or tried long without
    // success), so that the race is on from the caller's first step.
    Renamer(std::string iFirst, std::string iSecond)
        : _first(std::move(iFirst)), _second(std::move(iSecond)), _thread([this] { Run(); }) {
        while (_exchanges == 0 && _tries < 100000) std::this_thread::yield();
    }
    Renamer(const Renamer&) = delete;
    Renamer& operator=(const Renamer&) = delete;
    ~Renamer() {
        _stop = true;
        _thread.join();
    }
    long Exchanges() const { return _exchanges; }
    // The file system of iFirst and iSecond exchanges names (both are left
    // as they were).
    static bool CanExchange(const std::string& iFirst, const std::string& iSecond) {
        return Exchange(iFirst, iSecond) && Exchange(iFirst, iSecond);
    }

private:
    static bool Exchange(const std::string& iFirst, const std::string& iSecond) {
        return ::renameat2(AT_FDCWD, iFirst.c_str(), AT_FDCWD, iSecond.c_str(), RENAME_EXCHANGE) == 0;
    }
    void Run() {
        for (; !_stop; ++_tries)
            if (Exchange(_first, _second)) ++_exchanges;
    }
    const std::string _first, _second;
    std::atomic<bool> _stop{false};
    std::atomic<long> _exchanges{0}, _tries{0};
    std::thread _thread;
};
#endif

// InChild for a body that tells its success as a bool: true when it
// returned true.
template <class Body>
bool SucceedsInChild(Body iBody, unsigned int iSeconds = 10) {
    return InChild([&iBody] { return iBody() ? 0 : 1; }, iSeconds) == 0;
}

#endif

// Something, a dangling link included, stands at iPath.
inline bool Exists(const std::string& iPath) {
    return EntryAt(iPath).kind != Kind::None;
}

}  // namespace kivtest

#endif
