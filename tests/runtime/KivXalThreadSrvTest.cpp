/*
 * Checks that the thread checks of KivXalThreadSrv answer false from any of the calling threads,
 * and that a message about them appears only when an environment variable asks for it. The first
 * test runs the checks in several threads at once and gathers wrong answers in counters. The
 * message test starts a child process for each setting, because the variable has to be in place
 * before the program starts, and counts the message in the captured output.
 */
#include "KivXalThreadSrv.h"

#include "RuntimeChild.h"

#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using runtimetest::CountOf;
using runtimetest::RunChildTest;

TEST(KivXalThreadSrv, ChecksAnswerFalseOnEveryThreadAndLeaveTheMark) {
    // Atomic because all the threads add to them; they are compared only after the joins.
    std::atomic<int> flagged{0};
    std::atomic<int> markChanged{0};
    auto checkAll = [&] {
        for (int round = 0; round < 200; ++round) {
            // The mark differs in each round, so a check that stored a fixed value could go
            // unnoticed in one round at most.
            unsigned int mark = 0xC0FFEEu + static_cast<unsigned int>(round);
            const unsigned int before = mark;
            if (KivXalThreadSrv::CheckNotMainThread() || KivXalThreadSrv::CheckNotMainThreadNoMutex() ||
                KivXalThreadSrv::CheckConcurrentUse(mark)) {
                ++flagged;
            }
            if (mark != before) ++markChanged;
            if (KivXalThreadSrv::GetMainThreadId() != 0) ++flagged;
        }
    };
    std::vector<std::thread> threads;
    for (int index = 0; index < 4; ++index) threads.emplace_back(checkAll);
    // The test's own thread runs the same loop beside the other four.
    checkAll();
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(flagged.load(), 0);
    EXPECT_EQ(markChanged.load(), 0);
}

TEST(KivXalThreadSrvChild, Load) {
    SKIP_UNLESS_RUNTIME_CHILD();
    EXPECT_FALSE(KivXalThreadSrv::CheckNotMainThread());
}

constexpr const char* kLoadMessage =
    "[XalThreadTraces] #### XAL_MULTITHREADING : Dump when not main thread : On desactive\n";

// The setting is matched as a substring and without regard to case, so "yes,AllowOutOfMain,more"
// counts, while a missing last letter does not.
TEST(KivXalThreadSrv, LoadMessageOnlyWhenTheSettingContainsAllowOutOfMain) {
    struct Row {
        const char* setting;  // nullptr: unset
        int messages;
    };
    const Row rows[] = {
        {"AllowOutOfMain", 1},          {"allowoutofmain", 1}, {"ALLOWOUTOFMAIN", 1},
        {"yes,AllowOutOfMain,more", 1}, {nullptr, 0},          {"", 0},
        {"Allow Out Of Main", 0},       {"AllowOutOfMai", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setting ? row.setting : "unset");
        std::map<std::string, std::string> set;
        if (row.setting) set["KIV_XAL_MULTITHREADING"] = row.setting;
        // The variable is in the unset list for every row. That only drops an inherited value,
        // since RunChild adds the entries of set afterwards.
        auto child = RunChildTest("KivXalThreadSrvChild.Load", set, {"KIV_XAL_MULTITHREADING"});
        ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
        EXPECT_EQ(CountOf(child.err, kLoadMessage), row.messages) << child.err;
        // The bare tag must occur as often as the full message, which rules out other tagged
        // lines.
        EXPECT_EQ(CountOf(child.err, "XalThreadTraces"), row.messages) << child.err;
        EXPECT_EQ(CountOf(child.out, "XalThreadTraces"), 0) << child.out;
    }
}

}  // namespace
