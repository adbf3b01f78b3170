// The library's caches are filled by the first call that needs them. Several
// threads making those first calls together must all see the same values, and
// ThreadSanitizer must find no race (it makes the child exit non-zero).
#include "KivXalDebugOptions.h"
#include "KivXalFile.h"
#include "KivXalOS.h"

#include "RuntimeChild.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;
#if defined(_WIN32)
constexpr const char* kOSSeparator = "\\";
#else
constexpr const char* kOSSeparator = "/";
#endif

struct FirstAnswers {
    const KivXalOS* current = nullptr;
    const KivXalOS* byName = nullptr;
    std::string dump;
    const char* osDir = nullptr;
    int mode = -1;
    int classMode = -1;
    std::string options;
    std::string separator;
    std::string installPath;
    std::string settingPath;
    std::string tmpDirectory;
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

void AskPaths(FirstAnswers& oAnswers) {
    oAnswers.separator = KivXalFile::GetOSDirectorySeparator();
    oAnswers.installPath = KivXalFile::GetInstallPath();
    oAnswers.settingPath = KivXalFile::GetSettingPath();
    KivUnicodeString tmp;
    KivXalFile::GetTmpDirectory(tmp);
    oAnswers.tmpDirectory = tmp.ConvertToChar();
}

// The threads start with different caches, so that every cache meets
// concurrent first calls coming from each group.
FirstAnswers AskEverything(int iThread) {
    using Ask = void (*)(FirstAnswers&);
    const Ask groups[] = {AskOS, AskDebugOptions, AskPaths};
    FirstAnswers answers;
    for (int group = 0; group < 3; ++group) groups[(iThread + group) % 3](answers);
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
            answers[index] = AskEverything(index);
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
        EXPECT_EQ(answer.separator, kOSSeparator);
        EXPECT_EQ(answer.installPath, "/opt/kiv");
        EXPECT_EQ(answer.settingPath, "/home/kiv/settings");
        EXPECT_EQ(answer.tmpDirectory, "/tmp/kiv-race");
    }
}

TEST(FirstUseRace, ConcurrentFirstCallsAgreeAndDoNotRace) {
    auto child = runtimetest::RunChildTest("FirstUseRaceChild.ConcurrentFirstCalls",
                                           {{"TolkOS_Runtime", "linux_a64"},
                                            {"KIV_XAL_STAT_COUNTER", "Widget,NoErr"},
                                            {"KivInstallPath", "/opt/kiv"},
                                            {"KivUserSettingPath", "/home/kiv/settings"},
                                            {"ZIB_PUK_TMP", "/tmp/kiv-race"}});
    EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
    EXPECT_EQ(child.err.find("ThreadSanitizer"), std::string::npos) << child.err;
}

}  // namespace
