#include "RynSysTrace.h"

#include "KivStderrCapture.h"

#include <gtest/gtest.h>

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
    std::string text(100000, 'z');
    EXPECT_EQ(kivtest::CaptureStandardError([&] { trace.Info("%s", text.c_str()); }),
              "[long] " + text + "\n");
}

TEST(RynSysTrace, NullArgumentsAreRefused) {
    RynSysTrace* trace = reinterpret_cast<RynSysTrace*>(&trace);
    EXPECT_EQ(RynSysTraceCreate__(&trace, nullptr), -1);
    EXPECT_EQ(trace, nullptr);
    EXPECT_EQ(RynSysTraceCreate__(nullptr, "x"), -1);
    EXPECT_EQ(RynSysTraceActivate__(nullptr, 2), -1);
    EXPECT_EQ(RynSysTraceDestroy__(nullptr), -1);
    EXPECT_EQ(RynSysTraceDestroy__(&trace), -1);
}

}  // namespace
