// kivxal find, run as a child, against what find and fd users expect.
#include "ToolRun.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using tooltest::Joined;
using tooltest::Kivxal;
using tooltest::Native;
using tooltest::Sorted;

// Files at three levels, several subdirectories on the first (a count of
// directories entered, instead of levels, would miss some), a hard link, a
// link to a file where the program may make links, and on Linux a dangling
// link and a FIFO.
class KivxalFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(_tree.Path().empty());
        for (const char* dir : {"one", "two", "three", "one/deep", "one/deep/deeper"})
            ASSERT_TRUE(kivtest::MakeDirectory(Under(dir)));
        for (const char* file :
             {"a.h", "one/b.h", "two/c.txt", "three/d.h", "one/deep/e.txt", "one/deep/deeper/f.h"})
            ASSERT_TRUE(kivtest::WriteFile(Under(file), "x"));
        ASSERT_TRUE(kivtest::WriteFile(Under("big.bin"), std::string(20000, 'y')));
        ASSERT_TRUE(kivtest::MakeHardLink(Under("a.h"), Under("two/hard.h")));
        // A Windows program may lack the right to make links: the tree then
        // has none.
        _links =
            kivtest::MakeSymbolicLink("a.h", Under("link.h")) && kivtest::ReadFile(Under("link.h")) == "x";
#if !defined(_WIN32)
        ASSERT_TRUE(_links);
        ASSERT_TRUE(kivtest::MakeSymbolicLink("missing", Under("dangling.h")));
        ASSERT_EQ(::mkfifo(Under("fifo.h").c_str(), 0644), 0);
#endif
    }
    // iName, written with "/", in the tree.
    std::string Under(const std::string& iName) const {
        return _tree / Native(iName);
    }
    // The paths of iNames in the tree, sorted; link.h only where it was made.
    std::vector<std::string> In(const std::vector<std::string>& iNames) const {
        std::vector<std::string> paths;
        for (const auto& name : iNames)
            if (_links || name != "link.h") paths.push_back(Under(name));
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    kivtest::TempDir _tree;
    bool _links = false;
};

TEST_F(KivxalFindTest, ListsEveryRegularFileOnce) {
    const auto result = Kivxal({"find", _tree.Path()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Sorted(result.out), In({"a.h", "big.bin", "link.h", "one/b.h", "one/deep/e.txt",
                                      "one/deep/deeper/f.h", "three/d.h", "two/c.txt", "two/hard.h"}));
    EXPECT_EQ(result.err, "");  // not a terminal: no live count
}

TEST_F(KivxalFindTest, NameTextSelects) {
    const auto result = Kivxal({"find", _tree.Path(), "-n", ".h"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Sorted(result.out),
              In({"a.h", "link.h", "one/b.h", "one/deep/deeper/f.h", "three/d.h", "two/hard.h"}));
    // A name that begins with the text is kept too.
    EXPECT_EQ(Sorted(Kivxal({"find", _tree.Path(), "-n", "big"}).out), In({"big.bin"}));
}

TEST_F(KivxalFindTest, LevelsCountEachSubdirectory) {
    const struct {
        const char* levels;
        std::vector<std::string> files;
    } cases[] = {
        {"0", {"a.h", "big.bin", "link.h"}},
        {"1", {"a.h", "big.bin", "link.h", "one/b.h", "three/d.h", "two/c.txt", "two/hard.h"}},
        {"2",
         {"a.h", "big.bin", "link.h", "one/b.h", "one/deep/e.txt", "three/d.h", "two/c.txt", "two/hard.h"}},
        {"3",
         {"a.h", "big.bin", "link.h", "one/b.h", "one/deep/e.txt", "one/deep/deeper/f.h", "three/d.h",
          "two/c.txt", "two/hard.h"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        const auto result = Kivxal({"find", "-d", c.levels, _tree.Path()});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(Sorted(result.out), In(c.files));
    }
}

// -d N gives what find -L DIR -maxdepth N+1 -type f gives.
TEST_F(KivxalFindTest, LevelsAgreeWithFind) {
#if defined(_WIN32)
    GTEST_SKIP() << "no find to compare with on Windows (the Linux-side tree test compares with find -L)";
#else
    if (::access("/usr/bin/find", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/find to compare with";
    for (int levels = 0; levels <= 4; ++levels) {
        SCOPED_TRACE(levels);
        const auto expected = kivtest::RunChildWith(
            {"/usr/bin/find", "-L", _tree.Path(), "-maxdepth", std::to_string(levels + 1), "-type", "f"}, {});
        const auto result = Kivxal({"find", "-d", std::to_string(levels), _tree.Path()});
        EXPECT_EQ(Sorted(result.out), Sorted(expected.out));
    }
#endif
}

TEST_F(KivxalFindTest, LongListingShowsSizeKindAndPathInFixedColumns) {
    const auto result = Kivxal({"find", _tree.Path(), "-d", "0", "-l", "-n", "b"});
    EXPECT_EQ(result.exitCode, 0);
    // 20000 bytes are shown in Ko; the kind column is empty for a .bin file.
    EXPECT_EQ(result.out, "   19 Ko" + std::string(27, ' ') + Under("big.bin") + "\n");
    // A link shows the size of what it points to.
    if (_links) {
        EXPECT_EQ(Kivxal({"find", _tree.Path(), "-d", "0", "-l", "-n", "link"}).out,
                  "    1  o" + std::string(27, ' ') + Under("link.h") + "\n");
    }
}

// A PE file: "MZ", the offset of "PE\0\0" at 0x3C, a COFF header that gives
// the optional header a size of 2, the optional header's magic.
std::string PortableExecutable(unsigned char iMagicHigh) {
    std::string bytes(0x40 + 4 + 20 + 2, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = 0x40;
    bytes.replace(0x40, 2, "PE");
    bytes[0x40 + 4 + 16] = 2;
    bytes[0x40 + 24] = 0x0B;
    bytes[0x40 + 25] = static_cast<char>(iMagicHigh);
    return bytes;
}

TEST(KivxalFindKindTest, KindColumnNamesTheExecutableWidth) {
    kivtest::TempDir folder;
    ASSERT_TRUE(kivtest::WriteFile(folder / "w32.exe", PortableExecutable(0x01)));
    ASSERT_TRUE(kivtest::WriteFile(folder / "W64.DLL", PortableExecutable(0x02)));
    ASSERT_TRUE(kivtest::WriteFile(folder / "notpe.exe", "MZ but nothing more"));
    ASSERT_TRUE(kivtest::WriteFile(folder / "w64.exe.txt", PortableExecutable(0x02)));
    const auto result = Kivxal({"find", "-l", folder.Path()});
    EXPECT_EQ(result.exitCode, 0);
    std::vector<std::string> expected = {
        "   19  o " + std::string(26, ' ') + (folder / "notpe.exe"),
        "   90  o 32-bit Windows executable " + (folder / "w32.exe"),
        "   90  o 64-bit Windows executable " + (folder / "W64.DLL"),
        "   90  o " + std::string(26, ' ') + (folder / "w64.exe.txt"),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(result.out), expected);
}

// Plain output gives names byte for byte; the table escapes control
// characters so that each file stays one row.
TEST(KivxalFindNamesTest, ControlCharactersAreEscapedInTheTableOnly) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows file names hold no control characters, and no bytes that are not UTF-8";
#else
    kivtest::TempDir folder;
    const std::vector<std::string> names = {"new\nline", "tab\there", "esc\x1b[31m", "latin\xe9",
                                            "back\\slash"};
    for (const auto& name : names) ASSERT_TRUE(kivtest::WriteFile(folder / name, ""));
    const auto plain = Kivxal({"find", "-0", folder.Path()});
    EXPECT_EQ(plain.exitCode, 0);
    std::vector<std::string> expected;
    for (const auto& name : {"new\nline", "tab\there", "esc\x1b[31m", "latin\xe9"})
        expected.push_back(folder / name);
    std::sort(expected.begin(), expected.end());
    const auto found = Sorted(plain.out, '\0');
    for (const auto& path : expected)
        EXPECT_NE(std::find(found.begin(), found.end(), path), found.end()) << path;
    EXPECT_EQ(plain.out.back(), '\0');

    const auto table = Kivxal({"find", "-l", folder.Path()});
    EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), static_cast<long>(found.size()));
    for (const char* shown : {"/new\\nline\n", "/tab\\there\n", "/esc\\x1b[31m\n", "/latin\xe9\n"})
        EXPECT_NE(table.out.find(shown), std::string::npos) << shown;
    EXPECT_EQ(table.out.find('\t'), std::string::npos);
    EXPECT_EQ(table.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(table.out.find(" \n"), std::string::npos);
#endif
}

// Names and a directory operand beyond ASCII reach the library and come out
// byte for byte (on Windows through the wide command line and file calls).
TEST(KivxalFindNamesTest, NamesBeyondAsciiComeWhole) {
    kivtest::TempDir folder;
    const std::string top = folder / "caf\xc3\xa9 \xe6\x95\xb0\xe6\x8d\xae";  // "café 数据"
    ASSERT_TRUE(kivtest::MakeDirectory(top));
    const std::vector<std::string> names = {
        "\xc3\xa9t\xc3\xa9.txt", "\xe6\x96\x87\xe4\xbb\xb6.h",
        "smile\xf0\x9f\x98\x80.txt"};  // "été.txt", "文件.h", "smile😀.txt"
    std::vector<std::string> expected;
    for (const auto& name : names) {
        ASSERT_TRUE(kivtest::WriteFile(top + KivXalFile::GetOSDirectorySeparator() + name, ""));
        expected.push_back(top + KivXalFile::GetOSDirectorySeparator() + name);
    }
    std::sort(expected.begin(), expected.end());
    const auto plain = Kivxal({"find", top});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(Sorted(plain.out), expected);
    EXPECT_EQ(plain.err, "");
    // The text selects by characters beyond ASCII too.
    EXPECT_EQ(Kivxal({"find", "-n", "\xe6\x96\x87", top}).out,
              top + KivXalFile::GetOSDirectorySeparator() + names[1] + "\n");
}

TEST_F(KivxalFindTest, NullEndsEveryPath) {
    const auto result = Kivxal({"find", "-0", "-d", "0", _tree.Path()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.find('\n'), std::string::npos);
    EXPECT_EQ(Sorted(result.out, '\0'), In({"a.h", "big.bin", "link.h"}));
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\0'),
              static_cast<long>(In({"a.h", "big.bin", "link.h"}).size()));
}

// Output goes out in blocks: names of every length from 1 to 60 put line
// ends on and around each block's last byte, and each path must come whole.
TEST(KivxalFindOutputTest, PathsSpanningOutputBlocksComeWhole) {
    kivtest::TempDir tree;
    ASSERT_FALSE(tree.Path().empty());
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = std::to_string(i) + "-" + std::string(static_cast<std::size_t>(i % 60), 'n');
        ASSERT_TRUE(kivtest::WriteFile(tree / name, ""));
        expected.push_back(tree / name);
    }
    std::sort(expected.begin(), expected.end());
    for (const char end : {'\n', '\0'}) {
        SCOPED_TRACE(end == '\n' ? "lines" : "nulls");
        const auto result = end == '\n' ? Kivxal({"find", tree.Path()}) : Kivxal({"find", "-0", tree.Path()});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(Sorted(result.out, end), expected);
    }
}

TEST_F(KivxalFindTest, NothingFoundExitsOne) {
    const auto result = Kivxal({"find", _tree.Path(), "-n", "absent"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

#if defined(_WIN32)
// The system's message for a path that names nothing, less its final period
// (in the user's language; Wine's is English).
std::string MissingReason() {
    char text[512] = {};
    const DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      ERROR_PATH_NOT_FOUND, 0, text, sizeof text, nullptr);
    std::string reason(text, size);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}
#else
std::string MissingReason() {
    return "No such file or directory";
}
#endif

// The reason of a missing DIR is the system's.
TEST_F(KivxalFindTest, OperandThatIsNoDirectoryExitsTwo) {
    struct Case {
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases = {{Under("missing"), MissingReason()}, {Under("a.h"), "not a directory"}};
    if (_links) cases.push_back({Under("link.h"), "not a directory"});
#if !defined(_WIN32)
    cases.push_back({Under("dangling.h"), "No such file or directory"});
    cases.push_back({Under("fifo.h"), "not a directory"});
    cases.push_back({"/dev/null", "not a directory"});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto result = Kivxal({"find", c.path});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "kivxal: " + c.path + ": " + c.reason + "\n");
    }
}

// A link back to an ancestor is reported and passed over, as find -L does.
TEST_F(KivxalFindTest, LinkToAnAncestorIsALoop) {
    const bool made = kivtest::MakeSymbolicLink(Native("../.."), Under("one/deep/up"));
#if defined(_WIN32)
    if (!made || !_links)
        GTEST_SKIP() << "this program may not make links here: the Linux-side tree test has such a loop";
#else
    ASSERT_TRUE(made);
#endif
    const auto result = Kivxal({"find", _tree.Path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Sorted(result.out), In({"a.h", "big.bin", "link.h", "one/b.h", "one/deep/e.txt",
                                      "one/deep/deeper/f.h", "three/d.h", "two/c.txt", "two/hard.h"}));
    EXPECT_EQ(result.err, "kivxal: " + Under("one/deep/up") + ": file system loop: the same directory as " +
                              _tree.Path() + "\n");
}

#if defined(_WIN32)
// The regular files directly in C:\, by the test's own reading.
std::vector<std::string> RootFiles(const std::string& iPrefix) {
    std::vector<std::string> files;
    WIN32_FIND_DATAW entry;
    const HANDLE root = FindFirstFileW(L"C:\\*", &entry);
    for (bool more = root != INVALID_HANDLE_VALUE; more; more = FindNextFileW(root, &entry) != 0)
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back(iPrefix + kivtest::Narrow(entry.cFileName));
    if (root != INVALID_HANDLE_VALUE) FindClose(root);
    std::sort(files.begin(), files.end());
    return files;
}

const struct {
    const char* operand;
    const char* prefix;
} kRootCases[] = {{"C:\\", "C:\\"}};
#else
// The regular files directly in /, by the test's own reading.
std::vector<std::string> RootFiles(const std::string& iPrefix) {
    std::vector<std::string> files;
    DIR* root = ::opendir("/");
    while (const dirent* entry = root ? ::readdir(root) : nullptr) {
        struct stat status {};
        const std::string path = std::string("/") + entry->d_name;
        if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            files.push_back(iPrefix + entry->d_name);
    }
    if (root) ::closedir(root);
    std::sort(files.begin(), files.end());
    return files;
}

const struct {
    const char* operand;
    const char* prefix;
} kRootCases[] = {{"/", "/"}, {"//", "//"}, {"/./", "/./"}};  // the operand as given, as find prints it
#endif

TEST(KivxalFindRootTest, RootSpellingsAreSearchedWithAbsolutePaths) {
    for (const auto& c : kRootCases) {
        SCOPED_TRACE(c.operand);
        const auto result = Kivxal({"find", "-d", "0", c.operand});
        const auto expected = RootFiles(c.prefix);
        EXPECT_EQ(result.exitCode, expected.empty() ? 1 : 0);
        EXPECT_EQ(Sorted(result.out), expected);
        EXPECT_EQ(result.err, "");
    }
}

#if !defined(_WIN32)
bool NobodyCanRun(const std::string& iFolder) {
    return kivtest::NobodyCanRun({tooltest::ToolPath(), "--version"}, iFolder);
}
#endif

#if defined(_WIN32)
// The access rules of the unreadable cases are POSIX permission bits.
constexpr const char* kNoPermissionBits = "POSIX permission bits and the user nobody: none on Windows";
#endif

// An unreadable directory is reported with the system's reason; the rest of
// the tree is still searched, and the exit code tells of the error.
TEST_F(KivxalFindTest, UnreadableDirectoryIsReportedAndPassedOver) {
#if defined(_WIN32)
    GTEST_SKIP() << kNoPermissionBits;
#else
    ASSERT_EQ(::chmod(_tree.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((_tree / "one").c_str(), 0), 0);
    kivtest::ChildSettings settings;
    settings.asNobody = ::geteuid() == 0;
    if (settings.asNobody && !NobodyCanRun(_tree.Path()))
        GTEST_SKIP() << "the user nobody cannot run the program here";
    if (!settings.asNobody && ::opendir((_tree / "one").c_str()) != nullptr)
        GTEST_SKIP() << "this user reads directories of mode 0";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"find", _tree.Path()}, {"find", "-n", ".", _tree.Path()}}) {
        SCOPED_TRACE(Joined(args));
        const auto result = Kivxal(args, settings);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(Sorted(result.out),
                  In({"a.h", "big.bin", "link.h", "three/d.h", "two/c.txt", "two/hard.h"}));
        EXPECT_EQ(result.err, "kivxal: " + (_tree / "one") + ": Permission denied\n");
    }
    ::chmod((_tree / "one").c_str(), 0755);
#endif
}

TEST_F(KivxalFindTest, UnreadableTopDirectoryExitsOne) {
#if defined(_WIN32)
    GTEST_SKIP() << kNoPermissionBits;
#else
    ASSERT_EQ(::chmod(_tree.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((_tree / "two").c_str(), 0111), 0);
    kivtest::ChildSettings settings;
    settings.asNobody = ::geteuid() == 0;
    if (settings.asNobody && !NobodyCanRun(_tree.Path()))
        GTEST_SKIP() << "the user nobody cannot run the program here";
    if (!settings.asNobody) GTEST_SKIP() << "needs root to run the program as nobody";
    const auto result = Kivxal({"find", _tree / "two"}, settings);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "kivxal: " + (_tree / "two") + ": Permission denied\n");
    ::chmod((_tree / "two").c_str(), 0755);
#endif
}

#if defined(_WIN32)
// Nested folders "d" below iTop (an absolute path), made through the long
// form of their paths, which takes paths of any length; a file "f<level>" at
// each level of iFiles.
bool MakeNested(const std::string& iTop, int iLevels, const std::vector<int>& iFiles) {
    std::string folder = "\\\\?\\" + iTop;
    for (int level = 1; level <= iLevels; ++level) {
        folder += "\\d";
        if (!kivtest::MakeDirectory(folder)) return false;
        if (std::find(iFiles.begin(), iFiles.end(), level) != iFiles.end() &&
            !kivtest::WriteFile(folder + "\\f" + std::to_string(level), ""))
            return false;
    }
    return true;
}
#else
// Nested folders "d", made relative to each other (a path of that length
// could not be made whole); a file "f<level>" at each level of iFiles.
bool MakeNested(const std::string& iTop, int iLevels, const std::vector<int>& iFiles) {
    int folder = ::open(iTop.c_str(), O_RDONLY | O_DIRECTORY);
    bool made = folder >= 0;
    for (int level = 1; made && level <= iLevels; ++level) {
        const int below =
            ::mkdirat(folder, "d", 0755) == 0 ? ::openat(folder, "d", O_RDONLY | O_DIRECTORY) : -1;
        ::close(folder);
        folder = below;
        made = folder >= 0;
        if (made && std::find(iFiles.begin(), iFiles.end(), level) != iFiles.end()) {
            const int file =
                ::openat(folder, ("f" + std::to_string(level)).c_str(), O_WRONLY | O_CREAT, 0644);
            made = file >= 0 && ::close(file) == 0;
        }
    }
    if (folder >= 0) ::close(folder);
    return made;
}
#endif

std::string Nested(const std::string& iTop, int iLevels) {
    std::string path = iTop;
    for (int level = 1; level <= iLevels; ++level) path += Native("/d");
    return path;
}

TEST(KivxalFindDeepTest, LevelsCountDeepDown) {
    kivtest::TempDir folder;
    ASSERT_TRUE(MakeNested(folder.Path(), 160, {150, 160}));
    const std::string f150 = Nested(folder.Path(), 150) + Native("/f150");
    const std::string f160 = Nested(folder.Path(), 160) + Native("/f160");
    EXPECT_EQ(Sorted(Kivxal({"find", folder.Path()}).out),
              (std::vector<std::string>{f160, f150}));  // "d/" sorts before "f"
    EXPECT_EQ(Kivxal({"find", "-d", "150", folder.Path()}).out, f150 + "\n");
    EXPECT_EQ(Kivxal({"find", "-d", "149", folder.Path()}).exitCode, 1);
}

// Past the longest path the system takes in one call, the search goes on
// (the library opens such directories a piece at a time), as find does. On
// Windows the paths, over 4200 characters, go to the system whole in their
// long form.
TEST(KivxalFindDeepTest, PathsBeyondTheSystemLimitAreSearched) {
    if (kivtest::RunningUnderWine())
        GTEST_SKIP() << "Wine hands each path whole to Linux, whose calls take paths of 4096 bytes at most";
    kivtest::TempDir folder;
    ASSERT_TRUE(MakeNested(folder.Path(), 2100, {10, 2100}));
    const auto result = Kivxal({"find", folder.Path()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, Nested(folder.Path(), 10) + Native("/f10\n") + Nested(folder.Path(), 2100) +
                              Native("/f2100\n"));
    EXPECT_EQ(result.err, "");
}

}  // namespace
