// kivxal find's selections (-g, -e, -i, -P), names byte for byte, options
// given twice and the reasons it gives, run as a child.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using tooltest::Joined;
using tooltest::Kivxal;
using tooltest::Native;
using tooltest::Sorted;

class KivxalFindOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kivtest::MakeDirectory(Under("sub")));
        for (const char* file :
             {"a.tif", "B.TIF", "c.tiff", "notes.txt", ".hidden.tif", "sub/d.tif", "sub/big.bin"})
            ASSERT_TRUE(kivtest::WriteFile(Under(file), "x"));
    }
    std::string Under(const std::string& iName) const { return _tree / Native(iName); }
    std::vector<std::string> In(std::vector<std::string> iNames) const {
        for (auto& name : iNames) name = Under(name);
        std::sort(iNames.begin(), iNames.end());
        return iNames;
    }
    kivtest::TempDir _tree;
};

// -e ignores ASCII case everywhere; -g only on Windows, whose names do.
TEST_F(KivxalFindOptionsTest, GlobExtensionAndTextSelect) {
#if defined(_WIN32)
    const std::vector<std::string> upperGlob = {".hidden.tif", "B.TIF", "a.tif", "sub/d.tif"};
#else
    const std::vector<std::string> upperGlob = {"B.TIF"};
#endif
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> files;
    } cases[] = {
        {{"-g", "*.tif"},
         {".hidden.tif", "a.tif", "sub/d.tif"
#if defined(_WIN32)
          ,
          "B.TIF"
#endif
         }},
        {{"-g", "*.TIF"}, upperGlob},
        {{"-g", "?.tif*"},
         {"a.tif", "c.tiff", "sub/d.tif"
#if defined(_WIN32)
          ,
          "B.TIF"
#endif
         }},
        {{"-e", "tif"}, {".hidden.tif", "B.TIF", "a.tif", "sub/d.tif"}},
        {{"-e", ".TIF", "-e", "bin"}, {".hidden.tif", "B.TIF", "a.tif", "sub/big.bin", "sub/d.tif"}},
        {{"-n", "b"}, {"sub/big.bin"}},
        {{"-n", "b", "-i"}, {"B.TIF", "sub/big.bin"}},
        {{"-i", "-n", "TIF", "-g", "a*"}, {"a.tif"}},
        {{"-n", "tif", "-e", "tiff"}, {"c.tiff"}},
        // Hidden files are listed like the others.
        {{"-n", "hidden"}, {".hidden.tif"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.options));
        std::vector<std::string> args = {"find", _tree.Path()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto result = Kivxal(args);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(Sorted(result.out), In(c.files));
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(KivxalFindOptionsTest, AnOptionGivenTwiceTakesItsLastValue) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> files;
    } cases[] = {
        {{"find", "-n", "a", "-n", "notes", _tree.Path()}, {"notes.txt"}},
        {{"find", "-d", "1", "-d", "0", "-e", "bin", "-e", "txt", _tree.Path()}, {"notes.txt"}},
        {{"find", "-g", "*.bin", "-g", "*.txt", _tree.Path()}, {"notes.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const auto result = Kivxal(c.args);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(Sorted(result.out), In(c.files));
    }
    EXPECT_EQ(Kivxal({"devpath", "-p", "8", "-p", "2", "/home/u/p.tst/a"}).out, "/home/u\n");
}

// A value is the word after its option whatever it begins with, so names
// that begin with a dash can be selected.
TEST_F(KivxalFindOptionsTest, AValueMayBeginWithADash) {
    for (const char* file : {"-x1.txt", "a-x", "-z"}) ASSERT_TRUE(kivtest::WriteFile(Under(file), ""));
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> files;
    } cases[] = {
        {{"-g", "-*"}, {"-x1.txt", "-z"}},
        {{"-n", "-x"}, {"-x1.txt", "a-x"}},
        {{"--n=-z"}, {"-z"}},
        {{"--g", "-z"}, {"-z"}},
        {{"-n", "--"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.options));
        std::vector<std::string> args = {"find"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(_tree.Path());
        const auto result = Kivxal(args);
        EXPECT_EQ(result.exitCode, c.files.empty() ? 1 : 0);
        EXPECT_EQ(Sorted(result.out), In(c.files));
        EXPECT_EQ(result.err, "");
    }
}

// Threads change where directories are read, never what is listed.
TEST_F(KivxalFindOptionsTest, AnyNumberOfThreadsListsTheSameFiles) {
    const auto all = In({".hidden.tif", "B.TIF", "a.tif", "c.tiff", "notes.txt", "sub/big.bin", "sub/d.tif"});
    for (const char* threads : {"1", "2", "8", "256"}) {
        SCOPED_TRACE(threads);
        const auto result = Kivxal({"find", "-j", threads, _tree.Path()});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(Sorted(result.out), all);
    }
}

#if !defined(_WIN32)
// find of GNU findutils, to compare with.
bool HasFind() {
    return ::access("/usr/bin/find", X_OK) == 0;
}

std::vector<std::string> FindLists(const std::vector<std::string>& iArgs) {
    std::vector<std::string> args = {"/usr/bin/find"};
    args.insert(args.end(), iArgs.begin(), iArgs.end());
    args.push_back("-print0");
    return Sorted(kivtest::RunChildWith(args, {}).out, '\0');
}
#endif

// Without links followed, a link is neither entered nor listed, as with
// find -P -type f.
TEST_F(KivxalFindOptionsTest, NoLinkFollowedWithP) {
#if defined(_WIN32)
    GTEST_SKIP() << "links made by Linux are seen by the Windows tree test; this program may not make any";
#else
    ASSERT_TRUE(kivtest::MakeSymbolicLink("a.tif", Under("link.tif")));
    ASSERT_TRUE(kivtest::MakeSymbolicLink("sub", Under("sideways")));
    const auto result = Kivxal({"find", "-P", "-0", _tree.Path()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Sorted(result.out, '\0'),
              In({".hidden.tif", "B.TIF", "a.tif", "c.tiff", "notes.txt", "sub/big.bin", "sub/d.tif"}));
    if (HasFind()) {
        EXPECT_EQ(Sorted(result.out, '\0'), FindLists({"-P", _tree.Path(), "-type", "f"}));
        EXPECT_EQ(Sorted(Kivxal({"find", "-0", _tree.Path()}).out, '\0'),
                  FindLists({"-L", _tree.Path(), "-type", "f"}));
    }
#endif
}

// A DIR that is a link is not followed with -P, as find -P does not; its
// form with a slash is, and without -P the link is.
TEST_F(KivxalFindOptionsTest, ALinkGivenAsDirIsFollowedWithoutPOnly) {
#if defined(_WIN32)
    GTEST_SKIP() << "links made by Linux are seen by the Windows tree test; this program may not make any";
#else
    kivtest::TempDir links;
    const std::string link = links / "tree";
    ASSERT_TRUE(kivtest::MakeSymbolicLink(_tree.Path() + "/sub", link));
    const std::vector<std::string> below = {link + "/big.bin", link + "/d.tif"};
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> files;
    } cases[] = {
        {{"find", "-P", link}, {}},
        {{"find", "-P", link + "/"}, below},
        {{"find", link}, below},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const auto result = Kivxal(c.args);
        EXPECT_EQ(result.exitCode, c.files.empty() ? 1 : 0);
        EXPECT_EQ(Sorted(result.out), c.files);
        EXPECT_EQ(result.err, "");
    }
    if (HasFind()) {
        EXPECT_EQ(FindLists({"-P", link, "-type", "f"}), std::vector<std::string>{});
    }
#endif
}

#if !defined(_WIN32)
// A backslash is no separator on POSIX: below "dir\bs" and in "end\" the
// names come as the folder lists them (once each folder was a "given" folder
// whose backslash was taken for a separator). One name for every byte but
// NUL and '/' shows that no byte is changed.
TEST(KivxalFindBytesTest, NamesComeByteForByteAsFindListsThem) {
    if (!HasFind()) GTEST_SKIP() << "no /usr/bin/find to compare with";
    kivtest::TempDir tree;
    ASSERT_TRUE(kivtest::MakeDirectory(tree / "dir\\bs"));
    ASSERT_TRUE(kivtest::MakeDirectory(tree / "end\\"));
    ASSERT_TRUE(kivtest::WriteFile(tree / "dir\\bs/f", ""));
    ASSERT_TRUE(kivtest::WriteFile(tree / "end\\/g", ""));
    for (int byte = 1; byte <= 255; ++byte) {
        if (byte == '/') continue;
        ASSERT_TRUE(kivtest::WriteFile(tree / ("n" + std::string(1, static_cast<char>(byte))), ""));
    }
    const auto result = Kivxal({"find", "-0", tree.Path()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    const auto found = Sorted(result.out, '\0');
    EXPECT_EQ(found.size(), 256u);
    EXPECT_EQ(found, FindLists({"-L", tree.Path(), "-type", "f"}));
    for (const char* path : {"/dir\\bs/f", "/end\\/g"})
        EXPECT_NE(std::find(found.begin(), found.end(), tree.Path() + path), found.end()) << path;
}

// In rows a backslash is shown doubled, so that a name holding "\n" (two
// characters) and one holding a line end differ, as with ls -b.
TEST(KivxalFindBytesTest, RowsEscapeBackslashes) {
    kivtest::TempDir tree;
    ASSERT_TRUE(kivtest::WriteFile(tree / "a\\nb", ""));
    ASSERT_TRUE(kivtest::WriteFile(tree / "a\nb", ""));
    const auto rows = Sorted(Kivxal({"find", "-l", tree.Path()}).out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0], rows[1]);
    for (const std::string shown : {"/a\\\\nb", "/a\\nb"})
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& iRow) {
            return iRow.size() > shown.size() &&
                   iRow.compare(iRow.size() - shown.size(), shown.size(), shown) == 0;
        })) << shown;
}

// Runs as nobody where the test is root, so that permission bits hold; false,
// with the settings left as the test's own user, when nobody cannot run the
// program (a build below a folder of mode 0700, such as /root).
bool AsNobody(kivtest::ChildSettings& oSettings, const std::string& iFolder) {
    oSettings.workingDirectory = iFolder;
    if (::geteuid() != 0 || !kivtest::NobodyCanRun({tooltest::ToolPath(), "--version"}, iFolder))
        return false;
    oSettings.asNobody = true;
    return true;
}

// A folder that can be listed but not searched (mode r--): its files are
// listed, their sizes cannot be read. Each such file is a diagnostic and an
// error of the run, as find -printf '%s' makes it, never a row of "?".
TEST(KivxalFindReasonsTest, SizeThatCannotBeReadIsAnError) {
    kivtest::TempDir tree;
    ASSERT_EQ(::chmod(tree.Path().c_str(), 0755), 0);
    ASSERT_TRUE(kivtest::MakeDirectory(tree / "listed"));
    ASSERT_TRUE(kivtest::WriteFile(tree / "listed/f", "abc"));
    ASSERT_TRUE(kivtest::WriteFile(tree / "g", "abc"));
    ASSERT_EQ(::chmod((tree / "listed").c_str(), 0444), 0);
    kivtest::ChildSettings settings;
    if (!AsNobody(settings, tree.Path()))
        GTEST_SKIP()
            << "needs root, and the user nobody able to reach the build, to run the program as nobody";
    const auto result = Kivxal({"find", "-l", tree.Path()}, settings);
    ::chmod((tree / "listed").c_str(), 0755);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "    3  o" + std::string(27, ' ') + (tree / "g") + "\n");
    EXPECT_EQ(result.err, "kivxal: " + (tree / "listed/f") + ": " + std::strerror(EACCES) + "\n");
}

// A DIR that cannot be searched is a usage error with the system's reason.
TEST(KivxalFindReasonsTest, OperandErrorsGiveTheSystemsReason) {
    kivtest::TempDir tree;
    ASSERT_EQ(::chmod(tree.Path().c_str(), 0755), 0);
    ASSERT_TRUE(kivtest::MakeSymbolicLink("loop2", tree / "loop1"));
    ASSERT_TRUE(kivtest::MakeSymbolicLink("loop1", tree / "loop2"));
    ASSERT_TRUE(kivtest::MakeDirectory(tree / "closed"));
    ASSERT_TRUE(kivtest::MakeDirectory(tree / "closed/sub"));
    ASSERT_EQ(::chmod((tree / "closed").c_str(), 0), 0);
    kivtest::ChildSettings settings;
    const bool nobody = AsNobody(settings, tree.Path());
    std::vector<std::pair<std::string, int>> cases = {{tree / "loop1", ELOOP}};
    if (nobody) cases.push_back({tree / "closed/sub", EACCES});
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        const auto result = Kivxal({"find", path}, settings);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, "kivxal: " + path + ": " + std::strerror(error) + "\n");
    }
    ::chmod((tree / "closed").c_str(), 0755);
    if (!nobody && ::geteuid() == 0)
        GTEST_SKIP() << "the unsearchable folder's case needs the user nobody, who cannot reach the build";
}
#endif

}  // namespace
