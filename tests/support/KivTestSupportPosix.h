// The POSIX side of the test programs' helpers (see KivTestSupport.h).
#ifndef KivTestSupportPosix_h
#define KivTestSupportPosix_h

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace kivtest {

// Gives the owner back every right on iPath and, below it, on every folder
// (not followed through links), so that all of it can be listed and removed.
inline void OpenUpFolders(const std::string& iPath) {
    if (::chmod(iPath.c_str(), 0700) != 0) return;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(iPath, error)) {
        if (entry.is_directory(error) && !entry.is_symlink(error)) OpenUpFolders(entry.path().string());
    }
}

// A fresh folder under iParent (/tmp unless told), removed with its content
// on destruction, whatever a test left in it: a folder that a failed
// assertion left unreadable goes too. Path() is empty when none could be made.
class TempDir {
public:
    explicit TempDir(const std::string& iParent = "/tmp") {
        std::string templ = iParent + "/kivxal-test-XXXXXX";
        const char* made = mkdtemp(&templ[0]);
        _path = made ? made : "";
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        if (_path.empty()) return;
        OpenUpFolders(_path);
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& iName) const { return _path + "/" + iName; }

private:
    std::string _path;
};

// Writes iContent into iPath; true when done.
inline bool WriteFile(const std::string& iPath, const std::string& iContent) {
    int fd = ::open(iPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool done = ::write(fd, iContent.data(), iContent.size()) == static_cast<ssize_t>(iContent.size());
    return ::close(fd) == 0 && done;
}

// The whole content of iPath, empty when it cannot be read.
inline std::string ReadFile(const std::string& iPath) {
    std::string content;
    int fd = ::open(iPath.c_str(), O_RDONLY);
    if (fd < 0) return content;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    return content;
}

// Pointers to the texts of ioTexts, ended by a null pointer (for exec).
inline std::vector<char*> PointersTo(std::vector<std::string>& ioTexts) {
    std::vector<char*> pointers;
    for (auto& text : ioTexts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Opens the pipes of a child's standard output and error; false (none left
// open) when the system refuses.
inline bool OpenPipes(int (&oOut)[2], int (&oErr)[2]) {
    if (pipe(oOut) != 0) return false;
    if (pipe(oErr) == 0) return true;
    close(oOut[0]);
    close(oOut[1]);
    return false;
}

// Reads the child's standard output and error (fds[0], fds[1]; -1 for one
// not read) until both end; after iTimeLimitSeconds (0: none) the child is
// killed. True when it was killed.
inline bool DrainChild(pollfd (&ioFds)[2], int iOpen, ChildResult& ioResult, pid_t iPid,
                       int iTimeLimitSeconds) {
    std::string* sinks[2] = {&ioResult.out, &ioResult.err};
    const time_t deadline = time(nullptr) + iTimeLimitSeconds;
    bool killed = false;
    while (iPid > 0 && iOpen > 0 && !killed) {
        if (poll(ioFds, 2, 1000) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (ioFds[i].fd < 0 || !(ioFds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            ssize_t got = read(ioFds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
                continue;
            }
            ioFds[i].fd = -1;
            --iOpen;
        }
        if (iTimeLimitSeconds > 0 && time(nullptr) > deadline) killed = kill(iPid, SIGKILL) == 0;
    }
    return killed;
}

// Runs iArgv (iArgv[0] is the program's path) with the current environment,
// less the variables named in iUnset, plus iSet; collects both outputs.
inline ChildResult RunChild(const std::vector<std::string>& iArgv,
                            const std::map<std::string, std::string>& iSet = {},
                            const std::vector<std::string>& iUnset = {}) {
    ChildResult result;
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool drop = iSet.count(name) > 0;
        for (const auto& u : iUnset) drop = drop || u == name;
        if (!drop) envText.push_back(entry);
    }
    for (const auto& [name, value] : iSet) envText.push_back(name + "=" + value);
    std::vector<char*> env = PointersTo(envText);
    std::vector<std::string> argText = iArgv;
    std::vector<char*> argv = PointersTo(argText);

    int outPipe[2], errPipe[2];
    if (!OpenPipes(outPipe, errPipe)) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    DrainChild(fds, 2, result, spawned == 0 ? pid : -1, 0);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

// Path of the running test program, for tests that run it again as a child
// (for instance with --gtest_filter naming one child-only test).
inline std::string SelfPath() {
    char buffer[4096];
    ssize_t got = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
}

// Runs iArgv (iArgv[0] is the program's path) with the current environment
// as iSettings say; collects standard output (unless redirected) and error.
inline ChildResult RunChildWith(const std::vector<std::string>& iArgv, const ChildSettings& iSettings) {
    ChildResult result;
    std::vector<std::string> argText = iArgv;
    std::vector<char*> argv = PointersTo(argText);
    int outPipe[2], errPipe[2];
    if (!OpenPipes(outPipe, errPipe)) return result;
    const int outFile = iSettings.stdoutPath.empty() ? -1 : ::open(iSettings.stdoutPath.c_str(), O_WRONLY);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    if (iSettings.brokenPipe) {
        close(outPipe[0]);  // before the child starts: its first write fails
        fds[0].fd = -1;
        open = 1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (iSettings.brokenPipe) signal(SIGPIPE, SIG_IGN);
        dup2(outFile >= 0 ? outFile : outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        bool ready = iSettings.workingDirectory.empty() || chdir(iSettings.workingDirectory.c_str()) == 0;
        if (iSettings.asNobody)
            ready = ready && setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
        if (ready) execv(argv[0], argv.data());
        _exit(127);
    }
    if (outFile >= 0) close(outFile);
    close(outPipe[1]);
    close(errPipe[1]);
    const bool killed = DrainChild(fds, open, result, pid, iSettings.timeLimitSeconds);
    if (!iSettings.brokenPipe) close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && !killed)
        result.exitCode = WEXITSTATUS(status);
    return result;
}

// The user nobody can run iArgv (a program that exits 0) in iFolder: false
// where a folder above the build shuts it out (a clone below /root, mode
// 0700), so that tests needing nobody skip instead of failing.
inline bool NobodyCanRun(const std::vector<std::string>& iArgv, const std::string& iFolder = std::string()) {
    ChildSettings nobody;
    nobody.asNobody = true;
    nobody.workingDirectory = iFolder;
    return RunChildWith(iArgv, nobody).exitCode == 0;
}

// A folder at iPath; true when made.
inline bool MakeDirectory(const std::string& iPath) {
    return ::mkdir(iPath.c_str(), 0755) == 0;
}

// A symbolic link iLink leading to iTarget; true when made.
inline bool MakeSymbolicLink(const std::string& iTarget, const std::string& iLink) {
    return ::symlink(iTarget.c_str(), iLink.c_str()) == 0;
}

// A second name iLink of the file iExisting; true when made.
inline bool MakeHardLink(const std::string& iExisting, const std::string& iLink) {
    return ::link(iExisting.c_str(), iLink.c_str()) == 0;
}

// /tmp and /dev/shm are separate file systems (on most machines): the tests
// of moves to another file system use them.
inline bool SecondFileSystemIsThere() {
    struct stat tmp, shm;
    return ::stat("/tmp", &tmp) == 0 && ::stat("/dev/shm", &shm) == 0 && tmp.st_dev != shm.st_dev;
}
constexpr const char* kNoSecondFileSystem = "/tmp and /dev/shm are not on different devices";

// Only Windows programs run under Wine.
inline bool RunningUnderWine() {
    return false;
}

// Standard output written while the object lives.
class CoutCapture {
public:
    CoutCapture() : _previous(std::cout.rdbuf(_text.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(_previous); }
    std::string Text() const { return _text.str(); }

private:
    std::ostringstream _text;
    std::streambuf* _previous;
};

}  // namespace kivtest

#endif
