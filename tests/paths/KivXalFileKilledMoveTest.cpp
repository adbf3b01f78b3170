// A move to another file system killed at each of its system calls: the
// whole file is always under the source's name or the target's.
#if !defined(_WIN32)

#include "KivTestSupport.h"
#include "KivTracedOperation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using kivtest::ReadFile;
using kivtest::TempDir;
using kivtest::WriteFile;

class KilledMove : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kivtest::StraceRuns()) GTEST_SKIP() << "strace is not installed or may not trace here";
        if (!kivtest::SecondFileSystemIsThere()) GTEST_SKIP() << kivtest::kNoSecondFileSystem;
        ASSERT_FALSE(_other.Path().empty());
    }

    std::string From() const { return _tmp / "from"; }
    std::string To() const { return _other / "to"; }

    TempDir _tmp;
    TempDir _other{"/dev/shm"};
};

TEST_F(KilledMove, WholeFileIsAlwaysUnderOneOfItsNames) {
    // The content is 3,145,735 bytes of one letter, so a copy cut off part-way is shorter and
    // can't compare equal to the whole.
    const std::string bytes(3 * 1024 * 1024 + 7, 'm');
    const std::string old = "old target";
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replacing a file" : "onto a free name");
        // A killed run can leave either file and hidden .kiv-* names behind, so this clears both
        // folders and writes the starting files again. Without it, a leftover of one kill could
        // pass for the result of the next.
        const auto prepare = [&] {
            (void)!std::system(
                ("rm -f '" + To() + "' '" + _other.Path() + "'/.kiv-* '" + _tmp.Path() + "'/*").c_str());
            ASSERT_TRUE(WriteFile(From(), bytes));
            if (replace) {
                ASSERT_TRUE(WriteFile(To(), old));
            }
        };
        prepare();
        const kivtest::TracedOperation move{true, replace, false, From(), To()};
        // The first run is not disturbed and yields the calls to kill at. Its log lies beside the
        // temporary folder, not in it, so the cleanup doesn't remove it.
        const std::vector<kivtest::Call> calls = kivtest::CallsOf(move, _tmp.Path() + ".log");
        ASSERT_GT(calls.size(), 5u) << "the trace shows no move";
        EXPECT_EQ(ReadFile(To()), bytes);
        for (const kivtest::Call& call : calls) {
            SCOPED_TRACE("killed at " + call.name + " #" + std::to_string(call.count));
            prepare();
            kivtest::RunTraced(move, kivtest::ChangeOneCall(call, "signal=KILL"));
            const std::string source = ReadFile(From()), target = ReadFile(To());
            EXPECT_TRUE(source == bytes || target == bytes) << "the file is under neither name";
            EXPECT_TRUE(source == bytes || source.empty()) << "the source is changed";
            // An empty read counts as an absent name. A free target must therefore be whole or
            // missing, and a replaced one must hold all of the old bytes or all of the new.
            EXPECT_TRUE(target == bytes || target == (replace ? old : "")) << "the target is half written";
        }
    }
}

}  // namespace

#endif
