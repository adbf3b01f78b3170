/*
 * Checks where a failed check is reported: to the one handler that KivSetCheckHandler swaps or,
 * with none set, as a line on standard error. Record copies each report into gReport and counts
 * it. Both the handler and gReport outlive a test, so the fixture clears gReport before each test
 * and takes the handler out after it. Most tests call Check_TRUE_Failed__ directly to choose the
 * texts; the last goes through the KIV_CHECK macro.
 */
#include "KivCheck.h"

#include "KivStderrCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Report {
    std::string expression;
    std::string file;
    int line = 0;
    int count = 0;
};
Report gReport;

// Assigning a null pointer to a std::string is undefined, so this relies on null texts being
// replaced before the handler is called.
void Record(const char* iExpression, const char* iFile, int iLine) {
    gReport.expression = iExpression;
    gReport.file = iFile;
    gReport.line = iLine;
    ++gReport.count;
}

void Ignore(const char*, const char*, int) {}

class KivCheck : public ::testing::Test {
protected:
    void SetUp() override { gReport = Report(); }
    void TearDown() override { KivSetCheckHandler(nullptr); }
};

TEST_F(KivCheck, HandlerReceivesTheReportInsteadOfStandardError) {
    // The null result also shows that no handler was left over from an earlier test.
    EXPECT_EQ(KivSetCheckHandler(Record), nullptr);
    std::string err = kivtest::CaptureStandardError(
        [] { Check_TRUE_Failed__("iColumnIndex > 0", "src/KivXalTableDump.cpp", 42, nullptr); });
    EXPECT_EQ(err, "");
    EXPECT_EQ(gReport.count, 1);
    EXPECT_EQ(gReport.expression, "iColumnIndex > 0");
    EXPECT_EQ(gReport.file, "src/KivXalTableDump.cpp");
    EXPECT_EQ(gReport.line, 42);
}

TEST_F(KivCheck, SettingReturnsThePreviousHandler) {
    EXPECT_EQ(KivSetCheckHandler(Record), nullptr);
    EXPECT_EQ(KivSetCheckHandler(Ignore), &Record);
    EXPECT_EQ(KivSetCheckHandler(nullptr), &Ignore);
    EXPECT_EQ(KivSetCheckHandler(nullptr), nullptr);
}

TEST_F(KivCheck, NullRestoresTheDefaultOneLineReport) {
    KivSetCheckHandler(Record);
    KivSetCheckHandler(nullptr);
    std::string err =
        kivtest::CaptureStandardError([] { Check_TRUE_Failed__("a == b", "KivXalFile.cpp", 7, nullptr); });
    EXPECT_EQ(err, "Check failed: a == b (KivXalFile.cpp:7)\n");
    EXPECT_EQ(gReport.count, 0);
}

// Null texts are reported as empty rather than crashing the handler.
TEST_F(KivCheck, NullTextsReachTheHandlerAsEmpty) {
    KivSetCheckHandler(Record);
    Check_TRUE_Failed__(nullptr, nullptr, 3, nullptr);
    EXPECT_EQ(gReport.expression, "");
    EXPECT_EQ(gReport.file, "");
}

TEST_F(KivCheck, MacroReportsOnlyAFalseCondition) {
    KivSetCheckHandler(Record);
    int value = 1;
    EXPECT_TRUE(KIV_CHECK(value == 1, "value == 1"));
    EXPECT_EQ(gReport.count, 0);
    EXPECT_FALSE(KIV_CHECK(value == 2, "value == 2"));
    EXPECT_EQ(gReport.count, 1);
    EXPECT_EQ(gReport.expression, "value == 2");
    // The directory in front of the file name depends on the build, so the name is searched for
    // instead of compared.
    EXPECT_NE(gReport.file.find("KivCheckTest.cpp"), std::string::npos);
}

}  // namespace
