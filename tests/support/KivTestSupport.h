// Helpers shared by the test programs: a temporary folder that cleans up after
// itself, reading and writing whole files, running a child process with a
// chosen environment and catching standard output. Each operating system has
// its own implementation.
#ifndef KivTestSupport_h
#define KivTestSupport_h

#include <string>

namespace kivtest {

struct ChildResult {
    int exitCode = -1;  // the exit status, or -1 when the child did not exit normally
    std::string out;    // standard output
    std::string err;    // standard error
};

// How RunChildWith runs its child.
struct ChildSettings {
    bool asNobody = false;         // drop to the user nobody before the program starts (POSIX only)
    std::string stdoutPath;        // standard output goes to this file (e.g. /dev/full) instead of a pipe
    bool brokenPipe = false;       // standard output is a pipe nobody reads, and SIGPIPE is ignored
    std::string workingDirectory;  // the child's current directory, when not empty
    int timeLimitSeconds = 60;     // then the child is killed (exitCode -1)
};

}  // namespace kivtest

#if defined(_WIN32)
#include "KivTestSupportWindows.h"
#else
#include "KivTestSupportPosix.h"
#endif

#endif
