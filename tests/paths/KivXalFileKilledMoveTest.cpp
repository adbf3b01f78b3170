// A move to another file system killed at each of its system calls: the
// whole file is always under the source's name or the target's.
#if !defined(_WIN32)

#include "KivXalFile.h"

#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kivtest::ReadFile;
using kivtest::RunChild;
using kivtest::SelfPath;
using kivtest::TempDir;
using kivtest::WriteFile;

// The child marks the start and the end of the move with these names, so
// that its trace shows which calls belong to the move.
constexpr const char* kBegins = "kiv-move-begins";
constexpr const char* kEnds = "kiv-move-ends";

// Runs only as a child of MoveKilledAtEachCall, which names its paths.
TEST(KilledMoveChild, Moves) {
    const char* from = std::getenv("KIV_MOVE_FROM");
    const char* to = std::getenv("KIV_MOVE_TO");
    ASSERT_TRUE(from && to);
    const bool replace = std::getenv("KIV_MOVE_REPLACE") != nullptr;
    KivXalFile source{KivUnicodeString(from)}, target{KivUnicodeString(to)};
    (void)::access(kBegins, F_OK);
    const int moved = source.MoveTo(target, replace);
    (void)::access(kEnds, F_OK);
    EXPECT_EQ(moved, 1);
}

bool StraceRuns() {
    return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0;
}

// One system call of the move: its name and how many calls of that name the
// child made before it, this one included.
struct Call {
    std::string name;
    int count;
};

// The calls between the two marks of a traced run, from its log (one line
// per call: "PID name(arguments) = result").
std::vector<Call> CallsOfTheMove(const std::string& iLog) {
    std::ifstream log(iLog);
    std::map<std::string, int> counts;
    std::vector<Call> calls;
    std::string line, markPid;
    bool inside = false;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        std::string pid, rest;
        fields >> pid;
        std::getline(fields, rest);
        const std::size_t open = rest.find('(');
        if (open == std::string::npos || rest.find("+++") != std::string::npos) continue;
        const std::string name = rest.substr(1, open - 1);
        if (!markPid.empty() && pid != markPid) continue;
        if (rest.find(kBegins) != std::string::npos) {
            markPid = pid;
            inside = true;
        } else if (rest.find(kEnds) != std::string::npos) {
            break;
        }
        const int count = ++counts[name];
        if (inside && rest.find(kBegins) == std::string::npos) calls.push_back({name, count});
    }
    return calls;
}

class KilledMove : public ::testing::Test {
protected:
    void SetUp() override {
        if (!StraceRuns()) GTEST_SKIP() << "strace is not installed or may not trace here";
        if (!kivtest::SecondFileSystemIsThere()) GTEST_SKIP() << kivtest::kNoSecondFileSystem;
        ASSERT_FALSE(_other.Path().empty());
    }

    // Runs the child's move under strace with iOptions; true when it ran.
    kivtest::ChildResult Run(const std::vector<std::string>& iOptions, bool iReplace) {
        std::vector<std::string> argv{"/usr/bin/strace", "-f", "-qq"};
        argv.insert(argv.end(), iOptions.begin(), iOptions.end());
        argv.insert(argv.end(), {SelfPath(), "--gtest_filter=KilledMoveChild.Moves"});
        std::map<std::string, std::string> set{{"KIV_MOVE_FROM", From()}, {"KIV_MOVE_TO", To()}};
        if (iReplace) set["KIV_MOVE_REPLACE"] = "1";
        // LeakSanitizer refuses to run under ptrace.
        const char* asan = std::getenv("ASAN_OPTIONS");
        set["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":detect_leaks=0";
        return RunChild(argv, set);
    }
    std::string From() const { return _tmp / "from"; }
    std::string To() const { return _other / "to"; }

    TempDir _tmp;
    TempDir _other{"/dev/shm"};
};

TEST_F(KilledMove, WholeFileIsAlwaysUnderOneOfItsNames) {
    const std::string bytes(3 * 1024 * 1024 + 7, 'm');
    const std::string old = "old target";
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replacing a file" : "onto a free name");
        const auto prepare = [&] {
            (void)!std::system(
                ("rm -f '" + To() + "' '" + _other.Path() + "'/.kiv-* '" + _tmp.Path() + "'/*").c_str());
            ASSERT_TRUE(WriteFile(From(), bytes));
            if (replace) {
                ASSERT_TRUE(WriteFile(To(), old));
            }
        };
        prepare();
        const std::string log = _tmp.Path() + ".log";
        const kivtest::ChildResult traced = Run({"-o", log}, replace);
        ASSERT_EQ(traced.exitCode, 0) << traced.err;
        const std::vector<Call> calls = CallsOfTheMove(log);
        std::remove(log.c_str());
        ASSERT_GT(calls.size(), 5u) << "the trace shows no move";
        EXPECT_EQ(ReadFile(To()), bytes);
        for (const Call& call : calls) {
            SCOPED_TRACE("killed at " + call.name + " #" + std::to_string(call.count));
            prepare();
            Run({"-o", "/dev/null", "-e", "trace=" + call.name, "-e",
                 "inject=" + call.name + ":signal=KILL:when=" + std::to_string(call.count)},
                replace);
            const std::string source = ReadFile(From()), target = ReadFile(To());
            EXPECT_TRUE(source == bytes || target == bytes) << "the file is under neither name";
            EXPECT_TRUE(source == bytes || source.empty()) << "the source is changed";
            EXPECT_TRUE(target == bytes || target == (replace ? old : "")) << "the target is half written";
        }
    }
}

}  // namespace

#endif
