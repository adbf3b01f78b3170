// Running the kivxal program with standard error on a pseudo-terminal
// (POSIX only), for what the program draws there.
#ifndef TerminalRun_h
#define TerminalRun_h

#if !defined(_WIN32)

#include "ToolRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <string>
#include <vector>

namespace tooltest {

// A child whose standard error is a terminal and standard output the file
// iOutPath (or, empty, the terminal too, or "|" a pipe nobody reads).
class TerminalChild {
public:
    TerminalChild(std::vector<std::string> iArgs, const std::string& iOutPath, bool iStopped) {
        _master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (_master < 0 || ::grantpt(_master) != 0 || ::unlockpt(_master) != 0) return;
        const int slave = ::open(::ptsname(_master), O_RDWR | O_NOCTTY);
        if (slave < 0) return;
        termios modes{};
        ::tcgetattr(slave, &modes);
        modes.c_iflag |= IXON;
        ::tcsetattr(slave, TCSANOW, &modes);
        // Output stopped (as by Ctrl-S): the child's first write on the
        // terminal waits until Resume.
        if (iStopped) Write("\x13");
        int pipeEnds[2] = {-1, -1};
        if (iOutPath == "|" && ::pipe(pipeEnds) != 0) return;
        iArgs.insert(iArgs.begin(), ToolPath());
        _pid = ::fork();
        if (_pid == 0) {
            int out = slave;
            if (iOutPath == "|")
                out = pipeEnds[1];
            else if (!iOutPath.empty())
                out = ::open(iOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(slave, STDERR_FILENO);
            std::vector<char*> argv;
            for (auto& arg : iArgs) argv.push_back(&arg[0]);
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(slave);
        if (pipeEnds[0] >= 0) {
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
        }
    }
    ~TerminalChild() {
        if (_pid > 0 && !_waited) ::kill(_pid, SIGKILL), Wait();
        if (_master >= 0) ::close(_master);
    }
    TerminalChild(const TerminalChild&) = delete;
    TerminalChild& operator=(const TerminalChild&) = delete;

    bool Started() const { return _pid > 0; }
    pid_t Pid() const { return _pid; }
    void Write(const char* iBytes) {
        const ssize_t written = ::write(_master, iBytes, std::char_traits<char>::length(iBytes));
        static_cast<void>(written);
    }
    // Output goes on (as by Ctrl-Q).
    void Resume() { Write("\x11"); }
    // The child waits in a write on its standard error: its system call,
    // as the system shows it, is write (1 on x86-64 and arm64: 64) on 2.
    bool WritesOnStandardError() const {
        const std::string call = kivtest::ReadFile("/proc/" + std::to_string(_pid) + "/syscall");
        return call.rfind("1 0x2 ", 0) == 0 || call.rfind("64 0x2 ", 0) == 0;
    }
    // Everything drawn on the terminal until the child ends; its wait status.
    int Wait() {
        char buffer[4096];
        for (ssize_t got; (got = ::read(_master, buffer, sizeof buffer)) > 0;) _drawn.append(buffer, got);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _waited = true;
        return status;
    }
    const std::string& Drawn() const { return _drawn; }

private:
    int _master = -1;
    pid_t _pid = -1;
    bool _waited = false;
    std::string _drawn;
};

}  // namespace tooltest

#endif
#endif
