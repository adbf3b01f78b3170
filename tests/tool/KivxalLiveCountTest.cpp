// The live count of kivxal find, on a terminal that the test reads.
#include "TerminalRun.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)

namespace {

using tooltest::TerminalChild;

// What the count draws over its line when it goes.
const std::string kClearing = "\r" + std::string(40, ' ') + "\r";

// More files than the count lets pass before it is first drawn.
class KivxalLiveCountTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 300; ++i) ASSERT_TRUE(kivtest::WriteFile(_tree / ("f" + std::to_string(i)), ""));
    }
    kivtest::TempDir _tree;
    kivtest::TempDir _out;
};

TEST_F(KivxalLiveCountTest, DrawnWhenResultsGoToAFileAndClearedAtTheEnd) {
    TerminalChild child({"find", _tree.Path()}, _out / "list.txt", false);
    ASSERT_TRUE(child.Started());
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(child.Drawn(), "\rkivxal: 256 files found" + kClearing);
    EXPECT_EQ(tooltest::Sorted(kivtest::ReadFile(_out / "list.txt")).size(), 300u);
}

// Results on the terminal, or in a pipe to a pager that draws on it: the
// count would be drawn over them.
TEST_F(KivxalLiveCountTest, NotDrawnWhenResultsGoToTheTerminalOrAPipe) {
    for (const char* out : {"", "|"}) {
        SCOPED_TRACE(*out ? "pipe" : "terminal");
        TerminalChild child({"find", _tree.Path()}, out, false);
        ASSERT_TRUE(child.Started());
        child.Wait();
        EXPECT_EQ(child.Drawn().find("files found"), std::string::npos);
    }
}

// The terminal's output is stopped, so the child waits in the write of its
// count: the signals come while the count is being drawn. The line is
// cleared, and the first signal then ends the program as it would have. A
// second signal (timeout sends one to the child and one to its group) comes
// while the first one's clearing waits on the stopped terminal.
TEST_F(KivxalLiveCountTest, ClearedWhenSignalsEndTheRun) {
    const std::vector<std::vector<int>> cases = {{SIGINT}, {SIGTERM}, {SIGINT, SIGINT}, {SIGTERM, SIGINT}};
    for (const std::vector<int>& signals : cases) {
        SCOPED_TRACE(::testing::PrintToString(signals));
        TerminalChild child({"find", _tree.Path()}, _out / "list.txt", true);
        ASSERT_TRUE(child.Started());
        bool waiting = false;
        for (int i = 0; i < 5000 && !waiting; ++i) {
            waiting = child.WritesOnStandardError();
            if (!waiting) ::usleep(1000);
        }
        ASSERT_TRUE(waiting) << "the child never wrote on its terminal";
        for (const int signal : signals) {
            ::kill(child.Pid(), signal);
            ::usleep(50000);
        }
        child.Resume();
        const int status = child.Wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signals.front()) << status;
        const std::string& drawn = child.Drawn();
        ASSERT_GE(drawn.size(), kClearing.size());
        EXPECT_EQ(drawn.substr(drawn.size() - kClearing.size()), kClearing);
    }
}

}  // namespace

#endif
