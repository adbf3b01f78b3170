// The child that runs a traced operation, and the reading of its trace.
#if !defined(_WIN32)

#include "KivTracedOperation.h"

#include "KivXalFile.h"

#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// The child marks the start and the end of the operation with these
// names, so that its trace shows which calls belong to it.
constexpr const char* kBegins = "kiv-operation-begins";
constexpr const char* kEnds = "kiv-operation-ends";
// Shared by the child, which prints it before its two numbers, and by OutcomeIn, which searches
// the output for it.
constexpr const char* kOutcome = "kiv-outcome";

// Runs only as a child of RunTraced, which names its operation.
TEST(TracedOperationChild, Runs) {
    const char* from = std::getenv("KIV_OPERATION_FROM");
    const char* to = std::getenv("KIV_OPERATION_TO");
    ASSERT_TRUE(from && to);
    if (std::getenv("KIV_OPERATION_AS_NOBODY") != nullptr) {
        // Groups go first and the user last: once setuid has given up root, the process may no
        // longer change its groups.
        ASSERT_TRUE(::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0);
    }
    // The mere presence of a variable turns a flag on, whatever its value, so RunTraced leaves it
    // out for false.
    const bool move = std::getenv("KIV_OPERATION_MOVE") != nullptr;
    const bool replace = std::getenv("KIV_OPERATION_REPLACE") != nullptr;
    const bool asWritten = std::getenv("KIV_OPERATION_AS_WRITTEN") != nullptr;
    KivXalFile source{KivUnicodeString(from)}, target{KivUnicodeString(to)};
    (void)::access(kBegins, F_OK);
    int result = 0, error = 0;
    if (asWritten) {
        const KivXalFile::Outcome outcome =
            move ? KivXalFile::MovePath(from, to, replace) : KivXalFile::CopyPath(from, to, replace);
        result = outcome.GetKind();
        error = outcome.Error();
    } else {
        result = move ? source.MoveTo(target, replace) : source.CopyTo(target, replace);
        error = KivXalFile::GetLastSystemError();
    }
    (void)::access(kEnds, F_OK);
    std::printf("%s %d %d\n", kOutcome, result, error);
}

// Picks the child's line out of the surrounding test output: "kiv-outcome -1 17" gives result -1
// and error 17. Without that line the defaults stay, and result -2 tells callers that the child
// never reported.
kivtest::Outcome OutcomeIn(const std::string& iOutput) {
    kivtest::Outcome outcome;
    const std::size_t at = iOutput.find(kOutcome);
    if (at != std::string::npos)
        std::istringstream(iOutput.substr(at + std::strlen(kOutcome))) >> outcome.result >> outcome.error;
    return outcome;
}

}  // namespace

namespace kivtest {

bool StraceRuns() {
    // The shell also returns a nonzero status when strace is not installed, so one comparison
    // covers both a missing and a forbidden strace.
    return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0;
}

// Starts this same test program again under strace, filtered down to the one child test, and
// passes the operation through environment variables.
Outcome RunTraced(const TracedOperation& iOperation, const std::vector<std::string>& iStraceOptions) {
    std::vector<std::string> argv{"/usr/bin/strace", "-f", "-qq"};
    // These must precede the program's path, since strace hands everything after it to the
    // program.
    argv.insert(argv.end(), iStraceOptions.begin(), iStraceOptions.end());
    argv.insert(argv.end(), {SelfPath(), "--gtest_filter=TracedOperationChild.Runs"});
    std::map<std::string, std::string> set{{"KIV_OPERATION_FROM", iOperation.from},
                                           {"KIV_OPERATION_TO", iOperation.to}};
    if (iOperation.move) set["KIV_OPERATION_MOVE"] = "1";
    if (iOperation.replace) set["KIV_OPERATION_REPLACE"] = "1";
    if (iOperation.asNobody) set["KIV_OPERATION_AS_NOBODY"] = "1";
    if (iOperation.asWritten) set["KIV_OPERATION_AS_WRITTEN"] = "1";
    // LeakSanitizer refuses to run under ptrace.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Appended last so that options already set are kept while this one overrides an earlier
    // detect_leaks.
    set["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":detect_leaks=0";
    return OutcomeIn(RunChild(argv, set).out);
}

// The calls between the two marks of a traced run, from its log (one line
// per call: "PID name(arguments) = result").
std::vector<Call> CallsOf(const TracedOperation& iOperation, const std::string& iLog) {
    if (RunTraced(iOperation, {"-o", iLog}).result == -2) return {};
    std::ifstream log(iLog);
    std::map<std::string, int> counts;
    std::vector<Call> calls;
    std::string line, markPid;
    bool inside = false;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        std::string pid, rest;
        fields >> pid;
        // strace pads the process number to five places.
        std::getline(fields >> std::ws, rest);
        const std::size_t open = rest.find('(');
        // Drops lines that are no calls, such as "+++ exited with 0 +++".
        if (open == std::string::npos || rest.find("+++") != std::string::npos) continue;
        const std::string name = rest.substr(0, open);
        if (!markPid.empty() && pid != markPid) continue;
        if (rest.find(kBegins) != std::string::npos) {
            markPid = pid;
            inside = true;
        } else if (rest.find(kEnds) != std::string::npos) {
            break;
        }
        // Counting starts before the opening mark because strace's "when=" also counts from the
        // start of the process. If openat ran twice during startup, the operation's first openat
        // gets 3.
        const int count = ++counts[name];
        if (inside && rest.find(kBegins) == std::string::npos) calls.push_back({name, count, rest});
    }
    std::remove(iLog.c_str());
    return calls;
}

// For the second rename and "error=EIO" this gives "inject=rename:error=EIO:when=2". It hits the
// intended call only if the new run makes the same calls of that name up to that point.
std::vector<std::string> ChangeOneCall(const Call& iCall, const std::string& iAction) {
    return {"-o", "/dev/null",
            "-e", "trace=" + iCall.name,
            "-e", "inject=" + iCall.name + ":" + iAction + ":when=" + std::to_string(iCall.count)};
}

}  // namespace kivtest

#endif
