#include "KivXalFile.h"

#include "KivFileSystem.h"
#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <string>

namespace {

std::string Text(const KivUnicodeString& iText) {
    return iText.ConvertToChar();
}

std::string Part(const KivXalFile& iFile, int iDesc) {
    return Text(iFile.Get(iDesc));
}

}  // namespace

TEST(KivXalFilePath, DecomposesPaths) {
    struct Case {
        const char* directory;  // nullptr: the path constructor
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
        const char* whole;
    };
    const Case cases[] = {
        {nullptr, "D:\\dir\\file.txt", "D:\\dir", "file", "txt", "D:\\dir\\file.txt"},
        {nullptr, "/usr/lib/libz.so.1", "/usr/lib", "libz.so", "1", "/usr/lib/libz.so.1"},
        {nullptr, "file.txt", "", "file", "txt", "file.txt"},
        {nullptr, "D:\\dir\\", "D:\\dir", "", "", "D:\\dir"},
        // The root stays the directory: "/usr" names usr in the root, never
        // usr in the working directory.
        {nullptr, "/usr", "/", "usr", "", "/usr"},
        {nullptr, "/", "/", "", "", "/"},
        {nullptr, "\\x.txt", "\\", "x", "txt", "\\x.txt"},
        // One leading separator is kept of two.
        {nullptr, "//srv", "/", "srv", "", "/srv"},
        {"/", "", "/", "", "", "/"},
        {"//", "", "/", "", "", "/"},
        {"/", "etc", "/", "etc", "", "/etc"},
        // Split at the last slash; the slash is recorded (three pieces against two).
        {nullptr, "D:/a\\b/c.d", "D:/a\\b", "c", "d", "D:/a\\b/c.d"},
        // Split at the slash, but the backslash (three pieces against two) joins again.
        {nullptr, "a\\b\\c/d", "a\\b\\c", "d", "", "a\\b\\c\\d"},
        // Equal counts record the backslash.
        {nullptr, "x/y/z\\w\\v", "x/y/z\\w", "v", "", "x/y/z\\w\\v"},
        {nullptr, ".profile", "", "", "profile", ".profile"},
        {nullptr, "", "", "", "", ""},
        {"D:\\dir\\", "a.tar.gz", "D:\\dir", "a.tar", "gz", "D:\\dir\\a.tar.gz"},
        // Only one trailing separator goes.
        {"x//", "f", "x/", "f", "", "x/f"},
        // The file name is not searched for separators when a directory is given.
        {"d", "a/b", "d", "a/b", "", "d/a/b"},
        // Without a directory the file name is a whole path.
        {"", "x/y.z", "x", "y", "z", "x/y.z"},
        // Characters beyond ASCII and bytes that are not UTF-8 on either side of a cut.
        {nullptr, "/caf\xC3\xA9/\xC3\xBC.tar.\xC3\xA9", "/caf\xC3\xA9", "\xC3\xBC.tar", "\xC3\xA9",
         "/caf\xC3\xA9/\xC3\xBC.tar.\xC3\xA9"},
        {nullptr, "D:\\\xC3\xA9\\a.b", "D:\\\xC3\xA9", "a", "b", "D:\\\xC3\xA9\\a.b"},
        {nullptr, "/d\xFF/n\xFE.\xFD", "/d\xFF", "n\xFE", "\xFD", "/d\xFF/n\xFE.\xFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.directory ? c.directory : "(path)") + " | " + c.path);
        const KivXalFile file =
            c.directory ? KivXalFile(c.directory, c.path) : KivXalFile(KivUnicodeString(c.path));
        EXPECT_EQ(Part(file, KivXalFile::Dir), c.dir);
        EXPECT_EQ(Part(file, KivXalFile::File), c.name);
        EXPECT_EQ(Part(file, KivXalFile::Ext), c.ext);
        EXPECT_EQ(Part(file, 7), c.whole);
    }
}

TEST(KivXalFilePath, RecomposesEveryMask) {
    const KivXalFile file(KivUnicodeString("D:\\dir\\file.txt"));
    const char* full[8] = {"",    "D:\\dir",    "file",     "D:\\dir\\file",
                           "txt", "D:\\dirtxt", "file.txt", "D:\\dir\\file.txt"};
    // No name: mask 7 keeps the dot, mask 3 ends with the separator alone.
    const KivXalFile nameless(KivUnicodeString("D:\\dir\\.txt"));
    const char* noName[8] = {"", "D:\\dir", "", "D:\\dir\\", "txt", "D:\\dirtxt", ".txt", "D:\\dir\\.txt"};
    const KivXalFile empty;
    for (int mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE(mask);
        EXPECT_EQ(Part(file, mask), full[mask]);
        EXPECT_EQ(Part(nameless, mask), noName[mask]);
        EXPECT_EQ(Part(empty, mask), "");
        EXPECT_FALSE(empty.Has(mask));
        EXPECT_EQ(file.Has(mask), mask != 0);
    }
    EXPECT_FALSE(nameless.Has(KivXalFile::File));
    EXPECT_TRUE(nameless.Has(KivXalFile::File | KivXalFile::Ext));
}

TEST(KivXalFilePath, JoinsWithTheSeparatorTheDirectoryUses) {
    // Nothing recorded by the two-string constructor: the directory's own kind...
    EXPECT_EQ(Part(KivXalFile("D:\\dir", "file.txt"), 7), "D:\\dir\\file.txt");
    // ...or the operating system's.
    EXPECT_EQ(Part(KivXalFile("d", "f"), 3), std::string("d") + KivXalFile::GetOSDirectorySeparator() + "f");
    // A directory ending with the joining separator gets no second one.
    KivXalFile file("d", "f");
    file.Set(KivXalFile::Dir, "D:\\x\\\\");
    EXPECT_EQ(Part(file, 7), "D:\\x\\f");
}

TEST(KivXalFilePath, SetsComponents) {
    KivXalFile file(KivUnicodeString("f.txt"));
    file.Set(KivXalFile::Dir, "D:\\x\\");
    EXPECT_EQ(Part(file, 7), "D:\\x\\f.txt");

    // A separator is recorded now (the path had one): a trailing slash stays.
    KivXalFile windows(KivUnicodeString("a\\b"));
    windows.Set(KivXalFile::Dir, "D:/x/");
    EXPECT_EQ(Part(windows, 1), "D:/x/");
    windows.AddDirectoryToPath("sub");
    EXPECT_EQ(Part(windows, 1), "D:/x/sub");
    EXPECT_EQ(Part(windows, 7), "D:/x/sub\\b");

    // The root's one character is never taken for a trailing separator.
    KivXalFile rooted(KivUnicodeString("/a/f"));
    rooted.Set(KivXalFile::Dir, "/");
    EXPECT_EQ(Part(rooted, 7), "/f");

    // A combination is no single component: nothing changes.
    windows.Set(static_cast<KivXalFile::KivXalFileDesc>(3), "zzz");
    EXPECT_EQ(Part(windows, 7), "D:/x/sub\\b");

    // The extension is taken as given: a leading dot makes two.
    KivXalFile dotted(KivUnicodeString("a"));
    dotted.Set(KivXalFile::Ext, ".txt");
    EXPECT_EQ(Part(dotted, 6), "a..txt");

    KivXalFile other(KivUnicodeString("/o/name.ext"));
    KivXalFile target(KivUnicodeString("/t/x.y"));
    target.Set(KivXalFile::Dir | KivXalFile::Ext, other);
    EXPECT_EQ(Part(target, 7), "/o/x.ext");
}

TEST(KivXalFilePath, AddsDirectoriesBelowTheDirectory) {
    KivXalFile file(KivUnicodeString("D:\\data\\file.txt"));
    file.AddDirectoryToPath("sub");
    EXPECT_EQ(Part(file, 7), "D:\\data\\sub\\file.txt");

    KivXalFile bare(KivUnicodeString("file.txt"));
    bare.AddDirectoryToPath("sub");
    EXPECT_EQ(Part(bare, 1), "sub");
}

class KivXalFileNormalize : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir((_tmp / "data").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((_tmp / "data/sub").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((_tmp / "data/rel.2").c_str(), 0755), 0);
        ASSERT_TRUE(kivtest::WriteFile(_tmp / "data/f.txt", "x"));
    }
    std::string Windows(std::string iPath) const {
        for (char& c : iPath) c = c == '/' ? '\\' : c;
        return iPath;
    }
    kivtest::TempDir _tmp;
};

TEST_F(KivXalFileNormalize, MovesADirectoryNameIntoTheDirectory) {
    struct Case {
        std::string path;
        KivXalFile::KivXalFileDesc kind;
        std::string dir;
        std::string name;
    };
    const std::string data = _tmp / "data";
    const Case cases[] = {
        {data + "/sub", KivXalFile::Dir, data + "/sub", ""},
        {data + "/rel.2", KivXalFile::Dir, data + "/rel.2", ""},
        {data + "//sub//", KivXalFile::Dir, data + "/sub", ""},
        {Windows(data + "/sub"), KivXalFile::Dir, data + "/sub", ""},
        {data + "/f.txt", KivXalFile::File, data, "f"},
        {data + "/missing.txt", KivXalFile::Nothing, data, "missing"},
        // Absent, but with neither name nor extension: taken as a directory.
        {data + "/missing/", KivXalFile::Dir, data + "/missing", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        KivXalFile file{KivUnicodeString(c.path.c_str())};
        EXPECT_EQ(file.Normalize(), c.kind);
        EXPECT_EQ(Part(file, 1), c.dir);
        EXPECT_EQ(Part(file, 2), c.name);
    }
}

TEST_F(KivXalFileNormalize, ReducesSeparatorsWithoutTheFileSystem) {
    KivXalFile share("\\\\srv//share\\\\x", "");
    KivXalFile copy = share;
    EXPECT_EQ(share.Normalize("\\"), KivXalFile::Dir);
    EXPECT_EQ(Part(share, 1), "\\\\srv\\share\\x");
    EXPECT_EQ(copy.Normalize("/"), KivXalFile::Dir);
    EXPECT_EQ(Part(copy, 1), "/srv/share/x");

    KivXalFile dots(KivUnicodeString("a/./b/../c.txt"));
    dots.Normalize("/");
    EXPECT_EQ(Part(dots, 1), "a/./b/..");

    // Normalising the root leaves the root.
    KivXalFile root("//", "");
    root.Normalize("/");
    EXPECT_EQ(Part(root, 1), "/");

    KivXalFile refused(KivUnicodeString("a\\\\b/c"));
    EXPECT_EQ(refused.Normalize(";"), KivXalFile::Nothing);
    EXPECT_EQ(Part(refused, 1), "a\\\\b");
    EXPECT_EQ(Part(refused, 2), "c");
}

TEST_F(KivXalFileNormalize, IsAnswersFromTheFileSystem) {
    EXPECT_EQ(KivXalFile(KivUnicodeString((_tmp / "data/f.txt").c_str())).Is(), KivXalFile::File);
    // Mostly slashes: the backslash is rewritten to the slash before asking.
    EXPECT_EQ(KivXalFile(KivUnicodeString((_tmp.Path() + "\\data/sub").c_str())).Is(), KivXalFile::Dir);
    // Absent with an extension but no name: Is says directory, Normalize does not.
    KivXalFile hidden(KivUnicodeString((_tmp / "data/.missing").c_str()));
    EXPECT_EQ(hidden.Is(), KivXalFile::Dir);
    EXPECT_EQ(hidden.Normalize(), KivXalFile::Nothing);
    EXPECT_EQ(KivXalFile(KivUnicodeString((_tmp / "data/none").c_str())).Is(), KivXalFile::Nothing);
}

TEST(KivXalFilePath, ResetAndDestructionCloseTheFile) {
    kivtest::TempDir tmp;
    KivXalFile file(KivUnicodeString((tmp / "f").c_str()));
    ASSERT_EQ(file.Open("w"), 1);
    const unsigned int descriptor = file.GetFDesc();
    file.Reset("other", "");
    EXPECT_EQ(file.GetFDesc(), 0u);
    unsigned int written = 0;
    EXPECT_LT(KivFWrite(descriptor, "x", 1, &written), 0) << "the descriptor is still open";
}

// Copies share the open file: the last holder to close it closes it, so
// dropping a copy does not pull the descriptor from under the original.
TEST(KivXalFilePath, CopiesShareTheOpenFileAssignmentTakesNone) {
    kivtest::TempDir tmp;
    KivXalFile file(KivUnicodeString((tmp / "f").c_str()));
    ASSERT_EQ(file.Open("w"), 1);
    {
        const KivXalFile copy = file;
        EXPECT_EQ(copy.GetFDesc(), file.GetFDesc());
        KivXalFile assigned;
        assigned = file;
        EXPECT_EQ(assigned.GetFDesc(), 0u);
        EXPECT_EQ(Part(assigned, 7), Part(file, 7));
    }
    EXPECT_EQ(file.Write("abc", 3), 3u);
    const unsigned int descriptor = file.GetFDesc();
    EXPECT_EQ(file.Close(), 1);
    unsigned int written = 0;
    EXPECT_LT(KivFWrite(descriptor, "x", 1, &written), 0);
    EXPECT_EQ(kivtest::ReadFile(tmp / "f"), "abc");
}
