/*
 * Checks a trace object that writes each formatted message to standard error as one line, the name
 * in brackets first. One test goes through the create, activate and destroy functions, others
 * build the object directly and set its level. The written bytes are compared by capturing
 * standard error around the calls.
 */
#include "RynSysTrace.h"

#include "KivStderrCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(RynSysTrace, WritesOneLineOnlyWhenActive) {
    RynSysTrace* trace = nullptr;
    ASSERT_EQ(RynSysTraceCreate__(&trace, "XalThreadTraces"), 0);
    ASSERT_NE(trace, nullptr);
    EXPECT_STREQ(trace->GetName(), "XalThreadTraces");
    EXPECT_FALSE(trace->IsActive());
    EXPECT_EQ(kivtest::CaptureStandardError([&] { trace->Info("silent %d", 1); }), "");

    EXPECT_EQ(RynSysTraceActivate__(trace, 2), 0);
    EXPECT_TRUE(trace->IsActive());
    EXPECT_EQ(kivtest::CaptureStandardError([&] { trace->Info("value %d of %s", 42, "x"); }),
              "[XalThreadTraces] value 42 of x\n");
    // A message stays one line even when its text holds line breaks.
    EXPECT_EQ(kivtest::CaptureStandardError([&] { trace->Info("a\nb\r%s", "c\n"); }),
              "[XalThreadTraces] a b c \n");

    EXPECT_EQ(RynSysTraceDestroy__(&trace), 0);
    EXPECT_EQ(trace, nullptr);
}

TEST(RynSysTrace, LongMessageIsWrittenWhole) {
    RynSysTrace trace("long");
    trace.SetLevel(1);
    // The comparison needs all 100000 characters and a single newline at the end, so a cut or
    // split message fails.
    std::string text(100000, 'z');
    EXPECT_EQ(kivtest::CaptureStandardError([&] { trace.Info("%s", text.c_str()); }),
              "[long] " + text + "\n");
}

// Each message goes out in one write: lines of several threads do not mix.
TEST(RynSysTrace, LinesOfSeveralThreadsStayWhole) {
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    RynSysTrace trace("mixed");
    trace.SetLevel(1);
    const std::string err = kivtest::CaptureStandardError([&] {
        std::vector<std::thread> threads;
        for (int index = 0; index < kThreads; ++index) {
            threads.emplace_back([&trace, index] {
                // Each thread repeats a letter of its own, so a line mixed from two threads shows
                // a second letter.
                const std::string text(2000, static_cast<char>('a' + index));
                for (int line = 0; line < kLines; ++line) trace.Info("%s", text.c_str());
            });
        }
        for (auto& thread : threads) thread.join();
    });
    int lines = 0;
    for (std::size_t start = 0, end; (end = err.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = err.substr(start, end - start);
        // The prefix "[mixed] " takes 8 characters and the text 2000.
        ASSERT_EQ(line.size(), 2008u) << "line " << lines;
        EXPECT_EQ(line.substr(0, 8), "[mixed] ");
        // Position 8 is the first character of the text; everything after it must be the same
        // letter.
        EXPECT_EQ(line.find_first_not_of(line[8], 8), std::string::npos) << "line " << lines;
        ++lines;
    }
    EXPECT_EQ(lines, kThreads * kLines);
}

TEST(RynSysTrace, NullArgumentsAreRefused) {
    // Starts as a non-null value, so the null expected below proves that the refused create resets
    // the caller's pointer. The last call of the test relies on that null.
    RynSysTrace* trace = reinterpret_cast<RynSysTrace*>(&trace);
    EXPECT_EQ(RynSysTraceCreate__(&trace, nullptr), -1);
    EXPECT_EQ(trace, nullptr);
    EXPECT_EQ(RynSysTraceCreate__(nullptr, "x"), -1);
    EXPECT_EQ(RynSysTraceActivate__(nullptr, 2), -1);
    EXPECT_EQ(RynSysTraceDestroy__(nullptr), -1);
    EXPECT_EQ(RynSysTraceDestroy__(&trace), -1);
}

}  // namespace
