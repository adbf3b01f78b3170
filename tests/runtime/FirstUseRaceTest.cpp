// The library's caches are filled by the first call that needs them. Several
// threads making those first calls together must all see the same values, and
// ThreadSanitizer must find no race (it makes the child exit non-zero).
#include "KivXalDebugOptions.h"
#include "KivXalOS.h"

#include "RuntimeChild.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;

struct FirstAnswers {
    const KivXalOS* current = nullptr;
    const KivXalOS* byName = nullptr;
    std::string dump;
    const char* osDir = nullptr;
    int mode = -1;
    int classMode = -1;
    std::string options;
};

void AskOS(FirstAnswers& oAnswers) {
    oAnswers.current = KivXalOS::GetOS(0);
    oAnswers.byName = KivXalOS::GetOS(KivUnicodeString("linux"));
    oAnswers.dump = KivXalOS::Dump().ConvertToChar();
    oAnswers.osDir = KivXalOS::GetCurrentOSDir();
}

void AskDebugOptions(FirstAnswers& oAnswers) {
    oAnswers.options = DumpDebugOptions();
    oAnswers.mode = GetDebugOptions(KivUnicodeString());
    oAnswers.classMode = GetDebugOptions(KivUnicodeString("Widget"));
}

// Half of the threads start with the OS table, half with the debug options,
// so that every cache meets concurrent first calls of each kind.
FirstAnswers AskEverything(bool iOSFirst) {
    FirstAnswers answers;
    if (iOSFirst) AskOS(answers);
    AskDebugOptions(answers);
    if (!iOSFirst) AskOS(answers);
    return answers;
}

TEST(FirstUseRaceChild, ConcurrentFirstCalls) {
    SKIP_UNLESS_RUNTIME_CHILD();
    std::atomic<int> waiting{kThreads};
    std::vector<FirstAnswers> answers(kThreads);
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index) {
        threads.emplace_back([&, index] {
            // Start together so that the first calls overlap.
            --waiting;
            while (waiting.load() > 0) std::this_thread::yield();
            answers[index] = AskEverything(index % 2 == 0);
        });
    }
    for (auto& thread : threads) thread.join();
    for (const FirstAnswers& answer : answers) {
        EXPECT_EQ(answer.current, KivXalOS::GetOS(0));
        EXPECT_STREQ(answer.byName->GetName(), "LINUX");
        EXPECT_EQ(answer.dump, answers[0].dump);
        EXPECT_STREQ(answer.osDir, "linux_a64");
        EXPECT_EQ(answer.mode, DbgNoErr);
        EXPECT_EQ(answer.classMode, DbgFull);
        // Read before or after the first call finished: empty or the whole text.
        EXPECT_TRUE(answer.options.empty() || answer.options == "Widget,NoErr") << answer.options;
    }
}

TEST(FirstUseRace, ConcurrentFirstCallsAgreeAndDoNotRace) {
    auto child = runtimetest::RunChildTest("FirstUseRaceChild.ConcurrentFirstCalls",
                                           {{"TolkOS_Runtime", "linux_a64"}, {"KIV_XAL_STAT_COUNTER", "Widget,NoErr"}});
    EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
    EXPECT_EQ(child.err.find("ThreadSanitizer"), std::string::npos) << child.err;
}

}  // namespace
