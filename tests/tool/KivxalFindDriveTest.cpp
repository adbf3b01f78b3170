// kivxal find of a drive alone, on Windows: the drive's working folder.
#include "ToolRun.h"

#include <gtest/gtest.h>

#if defined(_WIN32)

// "C:" names the drive's working folder: what is printed is there
// ("C:name"), never in the drive's root ("C:\name"), which a host deleting
// what it finds would delete instead.
TEST(KivxalFindDriveTest, ADriveAloneIsSearchedInItsWorkingFolder) {
    const kivtest::TempDir tmp;
    ASSERT_TRUE(kivtest::WriteFile(tmp / "only-here.txt", "x"));
    ASSERT_TRUE(kivtest::MakeDirectory(tmp / "sub"));
    ASSERT_TRUE(kivtest::WriteFile(tmp / "sub\\below.txt", "x"));
    const std::string drive = tmp.Path().substr(0, 2);
    kivtest::ChildSettings settings;
    settings.workingDirectory = tmp.Path();
    const kivtest::ChildResult result = tooltest::Kivxal({"find", drive}, settings);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(tooltest::Sorted(result.out),
              (std::vector<std::string>{drive + "only-here.txt", drive + "sub\\below.txt"}));
}

#endif
