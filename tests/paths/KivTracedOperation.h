// A copy or move, of the path object or of paths as written, run in a
// child process under strace:
// the system calls it makes, and runs of it again with one of them changed
// (killed, or failed with an error).
#ifndef KivTracedOperation_h
#define KivTracedOperation_h
#if !defined(_WIN32)

#include <string>
#include <vector>

namespace kivtest {

// strace runs and may trace here.
bool StraceRuns();

// One system call of the operation: its name, how many calls of that name
// the child made before it, this one included, and its line in the trace.
struct Call {
    std::string name;
    int count;
    std::string line;
};

// The operation a child runs.
struct TracedOperation {
    bool move = false;      // MoveTo, else CopyTo
    bool replace = false;   // with overwrite
    bool asNobody = false;  // the child runs as the user nobody
    std::string from, to;
    bool asWritten = false;  // MovePath or CopyPath, else the path object's
};

// What the child reported: the operation's result (for MovePath and
// CopyPath the Kind of their Outcome) and the reason it recorded or its
// Outcome gave; result -2 when the child said nothing (it was killed).
struct Outcome {
    int result = -2;
    int error = 0;
};

// Runs iOperation in a child under "strace -f -qq iStraceOptions".
Outcome RunTraced(const TracedOperation& iOperation, const std::vector<std::string>& iStraceOptions);

// The calls of iOperation, from a traced run of it (which does it once).
std::vector<Call> CallsOf(const TracedOperation& iOperation, const std::string& iLog);

// strace options that make the call iCall do iAction instead ("signal=KILL",
// "error=EIO").
std::vector<std::string> ChangeOneCall(const Call& iCall, const std::string& iAction);

}  // namespace kivtest

#endif
#endif
