// The commands path, devpath, os and size, run as a child.
#include "ToolRun.h"

#include "KivXalFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tooltest::Kivxal;

// Runs the commands size, devpath, path and os as a child and checks their results on standard
// output and, for devpath, the reason given when nothing is found. That case exits with 1, unlike
// the 2 of a usage error. Tables are checked by their line count and by chosen cells, not as a
// whole, so column widths may change without breaking these tests.
TEST(KivxalCommandsTest, SizesWithUnits) {
    const auto result = Kivxal({"size", "10239", "10240", "10737418240"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "10239  o\n10 Ko\n10 Go\n");
}

TEST(KivxalCommandsTest, DevPathParts) {
    // MASK 2 selects the path of the directory that holds proj.tst.
    auto result = Kivxal({"devpath", "/home/u/proj.tst/lib/a.c", "-p", "2"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "/home/u\n");
    // With parent the base is the directory holding the .tst one, and MASK 4 gives its name alone.
    result = Kivxal({"devpath", "/home/u/proj.tst/lib/a.c", "-e", "parent", "-p", "4"});
    EXPECT_EQ(result.out, "u\n");
    result = Kivxal({"devpath", "/home/u/lib/a.c"});
    EXPECT_EQ(result.exitCode, 1);
}

// When it finds nothing, devpath says why on standard error.
TEST(KivxalCommandsTest, DevPathSaysWhyItFindsNothing) {
    // The last two rows differ: MASK 1 has none of the bits 2, 4 and 8, while 8 is a valid part
    // that is empty because nothing follows proj.tst.
    const struct {
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        {{"devpath", "/home/u/lib/a.c"}, "/home/u/lib/a.c: no directory ending in .tst"},
        {{"devpath", "/p.tst/a.c", "-e", "parent"}, "/p.tst/a.c: no directory holding a .tst directory"},
        {{"devpath", "/home/u/proj.tst/a.c", "-p", "1"}, "MASK 1 selects none of the parts 2, 4, 8"},
        {{"devpath", "/home/u/proj.tst", "-p", "8"}, "the parts MASK 8 selects are empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto result = Kivxal(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    }
}

TEST(KivxalCommandsTest, PathTableHasAHeaderAndOneRowPerPath) {
    const auto result = Kivxal({"path", "D:\\dir\\file.txt", "/usr/lib/libz.so.1"});
    EXPECT_EQ(result.exitCode, 0);
    const std::string& out = result.out;
    EXPECT_EQ(out.rfind("directory ", 0), 0u);
    EXPECT_NE(out.find("D:\\dir "), std::string::npos);
    // Only the last suffix is split off, so libz.so.1 leaves libz.so; the space after it shows
    // that the cell ends there.
    EXPECT_NE(out.find("libz.so "), std::string::npos);
    // Three line ends are the header and two rows.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);
    EXPECT_EQ(out.find(" \n"), std::string::npos);
}

// A newline in a path would break the table's rows (and trip the table's
// check): it is shown escaped, and nothing is reported.
TEST(KivxalCommandsTest, PathWithANewlineIsShownEscaped) {
    const auto result = Kivxal({"path", "a\nb/c.txt"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 2);
    // The first line end is real and starts the row; the second is the two characters backslash
    // and n.
    EXPECT_NE(result.out.find("\na\\nb "), std::string::npos);
    // Normalised to the system's separator, before the name too.
    const std::string normalised = std::string(" a\\nb") + KivXalFile::GetOSDirectorySeparator() + "c.txt ";
    EXPECT_NE(result.out.find(normalised), std::string::npos);
}

TEST(KivxalCommandsTest, OsTableMarksTheCurrentEntry) {
    const auto result = Kivxal({"os"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("<- [current]"), std::string::npos);
    EXPECT_NE(result.out.find("OS directory code"), std::string::npos);
}

}  // namespace
