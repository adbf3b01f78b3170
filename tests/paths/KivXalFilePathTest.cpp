#include "KivXalFile.h"

#include "KivFileSystem.h"
#include "KivTestSupport.h"
#include "KivTestText.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>

namespace {

using kivtest::Text;

std::string Part(const KivXalFile& iFile, int iDesc) {
    return Text(iFile.Get(iDesc));
}

bool OsSeparatorIsBackslash() {
    return std::string(KivXalFile::GetOSDirectorySeparator()) == "\\";
}

// iPath with each slash written as the operating system's separator.
std::string Os(std::string iPath) {
    const char separator = KivXalFile::GetOSDirectorySeparator()[0];
    for (char& c : iPath) c = c == '/' ? separator : c;
    return iPath;
}

// iText with each '|' written as the operating system's separator.
std::string WithOsSeparator(std::string iText) {
    const char separator = KivXalFile::GetOSDirectorySeparator()[0];
    for (char& c : iText) c = c == '|' ? separator : c;
    return iText;
}

// iPath with each separator written as the other one.
std::string Swapped(std::string iPath) {
    for (char& c : iPath) c = c == '/' ? '\\' : c == '\\' ? '/' : c;
    return iPath;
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
        // A drive's root is a root as well, with either separator: "C:\\tmp"
        // names tmp in the root of C, never in the drive's working directory,
        // which "C:" alone names.
        {nullptr, "C:\\tmp", "C:\\", "tmp", "", "C:\\tmp"},
        {nullptr, "c:/tmp.txt", "c:/", "tmp", "txt", "c:/tmp.txt"},
        {nullptr, "C:\\", "C:\\", "", "", "C:\\"},
        {nullptr, "C:\\\\x", "C:\\", "x", "", "C:\\x"},
        {"C://", "", "C:/", "", "", "C:/"},
        {"C:\\", "f", "C:\\", "f", "", "C:\\f"},
        {nullptr, "C:", "", "C:", "", "C:"},
        {nullptr, "C:x\\y", "C:x", "y", "", "C:x\\y"},
        // Only a letter makes a drive.
        {nullptr, "1:\\x", "1:", "x", "", "1:\\x"},
        {nullptr, "ab:/x", "ab:", "x", "", "ab:/x"},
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
        // The file name is not searched for separators when a directory is
        // given; the OS separator ('|' here) joins them.
        {"d", "a/b", "d", "a/b", "", "d|a/b"},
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
        EXPECT_EQ(Part(file, 7), WithOsSeparator(c.whole));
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

// GetText gives what Get gives, and leaves Get's buffer as it was: a
// reference kept from Get still holds its text.
TEST(KivXalFilePath, GetTextCopiesWithoutTouchingGetsBuffer) {
    for (const char* path : {"D:\\dir\\file.txt", "/data/in/archive.", "/tmp", ".bashrc", ""}) {
        const KivXalFile file{KivUnicodeString(path)};
        const KivUnicodeString& kept = file.Get(KivXalFile::Dir);
        const std::string dir = Text(kept);
        for (int mask = 0; mask < 8; ++mask) {
            SCOPED_TRACE(path + std::string(", mask ") + std::to_string(mask));
            const KivUnicodeString text = file.GetText(mask);
            EXPECT_EQ(Text(kept), dir);
            EXPECT_EQ(Text(text), Part(file, mask));
            file.Get(KivXalFile::Dir);
        }
    }
}

// GetText writes nothing of the object: threads may share a constant one.
TEST(KivXalFilePath, GetTextOnOneObjectFromTwoThreads) {
    const KivXalFile file{KivUnicodeString("/données/été/rapport.txt")};
    const auto read = [&file] {
        bool same = true;
        for (int i = 0; i < 1000; ++i) same = same && Text(file.GetText(7)) == "/données/été/rapport.txt";
        return same;
    };
    std::future<bool> other = std::async(std::launch::async, read);
    EXPECT_TRUE(read());
    EXPECT_TRUE(other.get());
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

// What a path without a separator of its own is joined, recorded and
// normalised with: the operating system's separator, the slash on Linux and
// the backslash on Windows.
TEST(KivXalFilePath, FallsBackToTheOsSeparator) {
#if defined(_WIN32)
    EXPECT_TRUE(OsSeparatorIsBackslash());
#else
    EXPECT_FALSE(OsSeparatorIsBackslash());
#endif
    const struct {
        const char* what;
        std::function<std::string()> result;
        const char* withSlash;
        const char* withBackslash;
    } cases[] = {
        {"two strings, no separator", [] { return Part(KivXalFile("d", "f.txt"), 7); }, "d/f.txt",
         "d\\f.txt"},
        {"two strings, both kinds", [] { return Part(KivXalFile("a/b\\c", "f"), 7); }, "a/b\\c/f",
         "a/b\\c\\f"},
        {"directory and name only", [] { return Part(KivXalFile("d", "f.txt"), 3); }, "d/f", "d\\f"},
        {"directory added",
         [] {
             KivXalFile file("d", "f");
             file.AddDirectoryToPath("sub");
             return Part(file, 7);
         },
         "d/sub/f", "d\\sub\\f"},
        {"directory set",
         [] {
             KivXalFile file(KivUnicodeString("f"));
             file.Set(KivXalFile::Dir, "d");
             file.AddDirectoryToPath("s");
             return Part(file, 7);
         },
         "d/s/f", "d\\s\\f"},
        {"both kinds normalised",
         [] {
             KivXalFile file(KivUnicodeString("a/b\\c/x.txt"));
             file.Normalize();
             return Part(file, 7);
         },
         "a/b/c/x.txt", "a\\b\\c\\x.txt"},
        {"doubled separators normalised",
         [] {
             KivXalFile file("a//b\\\\c", "");
             file.Normalize();
             return Part(file, 1);
         },
         "a/b/c", "a\\b\\c"},
        {"up from both kinds",
         [] {
             KivXalFile file("a/b\\c/d", "f");
             KivUnicodeString last;
             file.ChangeUpDirectory(&last);
             return Part(file, 1) + " " + Text(last);
         },
         "a/b\\c d", "a/b c/d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result(), OsSeparatorIsBackslash() ? c.withBackslash : c.withSlash);
    }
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

    // The root's separator is never taken for a trailing one.
    KivXalFile rooted(KivUnicodeString("/a/f"));
    rooted.Set(KivXalFile::Dir, "/");
    EXPECT_EQ(Part(rooted, 7), "/f");
    rooted.Set(KivXalFile::Dir, "C:/");
    EXPECT_EQ(Part(rooted, 7), "C:/f");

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
        ASSERT_TRUE(kivtest::MakeDirectory(In("data")));
        ASSERT_TRUE(kivtest::MakeDirectory(In("data/sub")));
        ASSERT_TRUE(kivtest::MakeDirectory(In("data/rel.2")));
        ASSERT_TRUE(kivtest::WriteFile(In("data/f.txt"), "x"));
    }
    // iPath below the folder, with the operating system's separators.
    std::string In(const std::string& iPath) const { return _tmp.Path() + Os("/" + iPath); }
    kivtest::TempDir _tmp;
};

TEST_F(KivXalFileNormalize, MovesADirectoryNameIntoTheDirectory) {
    struct Case {
        std::string path;
        KivXalFile::KivXalFileDesc kind;
        std::string dir;
        std::string name;
    };
    const std::string data = In("data");
    const Case cases[] = {
        {In("data/sub"), KivXalFile::Dir, In("data/sub"), ""},
        {In("data/rel.2"), KivXalFile::Dir, In("data/rel.2"), ""},
        {data + Os("//sub//"), KivXalFile::Dir, In("data/sub"), ""},
        // Written with the other separator throughout.
        {Swapped(In("data/sub")), KivXalFile::Dir, In("data/sub"), ""},
        {In("data/f.txt"), KivXalFile::File, data, "f"},
        {In("data/missing.txt"), KivXalFile::Nothing, data, "missing"},
        // Absent, but with neither name nor extension: taken as a directory.
        {In("data/missing/"), KivXalFile::Dir, In("data/missing"), ""},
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

    // Normalising the root leaves the root, a drive's too, in the separator asked for.
    KivXalFile root("//", "");
    root.Normalize("/");
    EXPECT_EQ(Part(root, 1), "/");
    for (const char* separator : {"\\", "/"}) {
        SCOPED_TRACE(separator);
        KivXalFile drive("C:/\\", "");
        drive.Normalize(separator);
        EXPECT_EQ(Part(drive, 1), std::string("C:") + separator);
    }

    KivXalFile refused(KivUnicodeString("a\\\\b/c"));
    EXPECT_EQ(refused.Normalize(";"), KivXalFile::Nothing);
    EXPECT_EQ(Part(refused, 1), "a\\\\b");
    EXPECT_EQ(Part(refused, 2), "c");
}

// The separator recorded before the name follows the one asked for, also
// when the directory held no other one: a path normalised to "/" holds no "\".
TEST_F(KivXalFileNormalize, LeavesNoOtherSeparatorBeforeTheName) {
    const struct {
        const char* path;
        const char* separator;
        const char* whole;
    } cases[] = {
        // One of each: the backslash is recorded, yet the directory holds none.
        {"C:/data\\x.tif", "/", "C:/data/x.tif"},
        {"a/x.tif", "\\", "a\\x.tif"},
        {"a\\b/c\\x.tif", "/", "a/b/c/x.tif"},
        {"x.tif", "/", "x.tif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + std::string(" to ") + c.separator);
        KivXalFile file{KivUnicodeString(c.path)};
        EXPECT_EQ(file.Normalize(c.separator), KivXalFile::Nothing);
        EXPECT_EQ(Part(file, 7), c.whole);
        EXPECT_EQ(Text(file.GetDirSeparator()), c.separator);
    }
}

TEST_F(KivXalFileNormalize, IsAnswersFromTheFileSystem) {
    EXPECT_EQ(KivXalFile(KivUnicodeString(In("data/f.txt").c_str())).Is(), KivXalFile::File);
    // Mostly the OS separator: the other one is rewritten to it before asking.
    const std::string mixed = _tmp.Path() + Swapped(Os("/")) + Os("data/sub");
    EXPECT_EQ(KivXalFile(KivUnicodeString(mixed.c_str())).Is(), KivXalFile::Dir);
    // Absent with an extension but no name: Is says directory, Normalize does not.
    KivXalFile hidden(KivUnicodeString(In("data/.missing").c_str()));
    EXPECT_EQ(hidden.Is(), KivXalFile::Dir);
    EXPECT_EQ(hidden.Normalize(), KivXalFile::Nothing);
    EXPECT_EQ(KivXalFile(KivUnicodeString(In("data/none").c_str())).Is(), KivXalFile::Nothing);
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
