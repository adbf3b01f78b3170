// The kivxal program, run as a child: outputs and exit codes.
#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Starts the kivxal program with a list of arguments and compares its exit code, standard output
// and standard error with what a user should get. The helper puts the program's path in front, so
// a test names only the arguments after it. The find tests run over a small tree that the fixture
// builds anew for each test; the others need no files of their own. The exit code carries the
// outcome: 0 for a result, 1 for nothing found, 2 for a usage error or a missing directory.
kivtest::ChildResult Kivxal(std::vector<std::string> iArgs) {
    iArgs.insert(iArgs.begin(), KIVXAL_TOOL_PATH);
    return kivtest::RunChild(iArgs);
}

// Two files lie at the top and two in sub, and each level holds one .h file, so a name filter and
// a depth limit select different pairs. A failed ASSERT in SetUp keeps the test body from running.
class KivxalFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(_tree.Path().empty());
        // The directory has to exist before sub/c.h and sub/tool.exe are written into it.
        ASSERT_EQ(::mkdir((_tree / "sub").c_str(), 0755), 0);
        ASSERT_TRUE(kivtest::WriteFile(_tree / "a.h", "x"));
        ASSERT_TRUE(kivtest::WriteFile(_tree / "b.txt", std::string(20000, 'y')));
        ASSERT_TRUE(kivtest::WriteFile(_tree / "sub/c.h", ""));
        ASSERT_TRUE(kivtest::WriteFile(_tree / "sub/tool.exe", "MZ not a PE file"));
    }
    kivtest::TempDir _tree;
};

// Directory entries come in no fixed order, so the lines are sorted, and expected lists must be
// written in sorted order too. A newline at the end of the text adds no empty last line.
std::vector<std::string> Lines(const std::string& iText) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < iText.size()) {
        size_t end = iText.find('\n', start);
        if (end == std::string::npos) end = iText.size();
        lines.push_back(iText.substr(start, end - start));
        start = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(KivxalFindTest, ListsEveryRegularFileByDefault) {
    const auto result = Kivxal({"find", _tree.Path()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Lines(result.out), (std::vector<std::string>{_tree / "a.h", _tree / "b.txt", _tree / "sub/c.h",
                                                           _tree / "sub/tool.exe"}));
    EXPECT_EQ(result.err, "");  // not a terminal: no live count
}

TEST_F(KivxalFindTest, NameTextAndDepthSelect) {
    auto result = Kivxal({"find", _tree.Path(), "-n", ".h"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Lines(result.out), (std::vector<std::string>{_tree / "a.h", _tree / "sub/c.h"}));
    // Depth 0 keeps only the files directly in the tree's top, so both files of sub drop out.
    result = Kivxal({"find", _tree.Path(), "-d", "0"});
    EXPECT_EQ(Lines(result.out), (std::vector<std::string>{_tree / "a.h", _tree / "b.txt"}));
}

TEST_F(KivxalFindTest, LongListingShowsSizeKindAndPath) {
    // 20000 / 1024 is 19.53, and the listing shows the whole units only: 19 Ko.
    const auto result = Kivxal({"find", _tree.Path(), "-d", "0", "-l", "-n", "b."});
    EXPECT_EQ(result.exitCode, 0);
    // 20000 bytes are shown in Ko; the kind column is empty for a .txt file.
    EXPECT_EQ(result.out, "19 Ko  " + (_tree / "b.txt") + " \n");
}

TEST_F(KivxalFindTest, NothingFoundExitsOne) {
    const auto result = Kivxal({"find", _tree.Path(), "-n", "absent"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
}

TEST_F(KivxalFindTest, MissingDirectoryIsAnErrorOnStandardError) {
    const auto result = Kivxal({"find", _tree / "missing"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "kivxal: no such directory: " + (_tree / "missing") + "\n");
}

TEST(KivxalToolTest, UsageErrorsExitTwo) {
    // The cases fail at different checks: "-1" starts with a dash and is taken for an unknown
    // option, while -l is known but belongs to find, not path.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"find"},
        {"find", "/tmp", "-x"},
        {"find", "/tmp", "-d", "-1"},
        {"find", "/tmp", "-d", "two"},
        {"find", "/tmp", "-n"},
        {"path"},
        {"path", "a", "-l"},
        {"devpath", "a", "-e", "other"},
        {"size", "12kb"},
        {"os", "extra"},
        {"-"}};
    for (const auto& args : cases) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        SCOPED_TRACE(line);
        const auto result = Kivxal(args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        // A search with rfind from position 0 can match only at the very start, so this tests the
        // prefix.
        EXPECT_EQ(result.err.rfind("kivxal: ", 0), 0u);
    }
}

TEST(KivxalToolTest, HelpGoesToStandardOutput) {
    const auto result = Kivxal({"-h"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("usage: kivxal find DIR", 0), 0u);
}

TEST(KivxalToolTest, SizesWithUnits) {
    // A unit is used from 10 of it on: 10239 stays in octets, 10240 is 10 * 1024, and 10737418240
    // is 10 * 1024 * 1024 * 1024.
    const auto result = Kivxal({"size", "10239", "10240", "10737418240"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "10239  o\n10 Ko\n10 Go\n");
}

TEST(KivxalToolTest, DevPathParts) {
    auto result = Kivxal({"devpath", "/home/u/proj.tst/lib/a.c", "-p", "2"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "/home/u\n");
    // With -e parent the element is u, the directory that holds proj.tst, and mask 4 prints the
    // element alone.
    result = Kivxal({"devpath", "/home/u/proj.tst/lib/a.c", "-e", "parent", "-p", "4"});
    EXPECT_EQ(result.out, "u\n");
    result = Kivxal({"devpath", "/home/u/lib/a.c"});
    EXPECT_EQ(result.exitCode, 1);
}

TEST(KivxalToolTest, PathTableHasAHeaderAndOneRowPerPath) {
    const auto result = Kivxal({"path", "D:\\dir\\file.txt", "/usr/lib/libz.so.1"});
    EXPECT_EQ(result.exitCode, 0);
    const std::string& out = result.out;
    EXPECT_EQ(out.rfind("directory ", 0), 0u);
    EXPECT_NE(out.find("D:\\dir "), std::string::npos);
    EXPECT_NE(out.find("libz.so "), std::string::npos);
    // Three line ends: the header and one row for each of the two paths.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);
}

TEST(KivxalToolTest, OsTableMarksTheCurrentEntry) {
    const auto result = Kivxal({"os"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("<- [current]"), std::string::npos);
    EXPECT_NE(result.out.find("OS directory code"), std::string::npos);
}

}  // namespace
