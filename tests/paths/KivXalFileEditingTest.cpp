#include "KivXalFile.h"

#include "KivTestText.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using kivtest::Text;

// iDesc is a bit mask: 1 is the directory, 2 the name, 4 the extension. Sums join them, so for
// "d/a.b" 6 gives "a.b" and 7 the whole path.
std::string Part(const KivXalFile& iFile, int iDesc) {
    return Text(iFile.Get(iDesc));
}

KivXalFile Path(const char* iPath) {
    return KivXalFile(KivUnicodeString(iPath));
}

}  // namespace

TEST(KivXalFileEditing, AppendsTextToEachSelectedComponent) {
    KivXalFile ext = Path("a.txt");
    // The extension "txt" becomes "txt.bak". The dot in the argument is plain text, and the one
    // before "txt" comes from joining.
    ext.Append(KivXalFile::Ext, ".bak");
    EXPECT_EQ(Part(ext, 6), "a.txt.bak");

    KivXalFile name = Path("D:\\d\\a.txt");
    name.Append(KivXalFile::File, "_old");
    EXPECT_EQ(Part(name, 7), "D:\\d\\a_old.txt");

    // Several bits: the same text on each, no separator or dot added.
    KivXalFile both = Path("d/a.b");
    both.Append(static_cast<KivXalFile::KivXalFileDesc>(KivXalFile::Dir | KivXalFile::Ext), "X");
    EXPECT_EQ(Part(both, 7), "dX/a.bX");
}

TEST(KivXalFileEditing, ChangesUpOneDirectoryAtATime) {
    KivXalFile file = Path("D:\\a\\b\\f.txt");
    KivUnicodeString last;
    EXPECT_TRUE(file.ChangeUpDirectory(&last));
    EXPECT_EQ(Part(file, 1), "D:\\a");
    EXPECT_EQ(Text(last), "b");
    EXPECT_TRUE(file.ChangeUpDirectory(&last));
    EXPECT_EQ(Part(file, 1), "D:");
    EXPECT_EQ(Text(last), "a");
    // "D:" holds no separator to cut at, so the call returns false and the directory stays as it
    // was.
    EXPECT_FALSE(file.ChangeUpDirectory(&last));
    EXPECT_EQ(Part(file, 1), "D:");

    KivXalFile quiet = Path("x/y/z/f");
    EXPECT_TRUE(quiet.ChangeUpDirectory(nullptr));
    EXPECT_EQ(Part(quiet, 1), "x/y");

    // The only separator is in first position: no shorter directory, but the
    // last directory is still delivered.
    KivXalFile root("/usr", "f");
    // Overwrites the earlier result, so the check below proves that the failing call still wrote
    // to last.
    last = "unchanged";
    EXPECT_FALSE(root.ChangeUpDirectory(&last));
    EXPECT_EQ(Part(root, 1), "/usr");
    EXPECT_EQ(Text(last), "usr");

    // Only the recorded separator cuts: here the slash, the backslash is a character.
    KivXalFile mixed = Path("p/q\\r/s/f");
    EXPECT_TRUE(mixed.ChangeUpDirectory(&last));
    EXPECT_EQ(Text(last), "s");
    EXPECT_TRUE(mixed.ChangeUpDirectory(&last));
    EXPECT_EQ(Text(last), "q\\r");
}

TEST(KivXalFileEditing, ComparesComponentsNotSeparators) {
    EXPECT_FALSE(Path("D:\\a\\b.c").IsEqualTo(Path("D:/a/b.c")));
    // The drive's root is the directory, written with its own separator; the
    // root of one drive is one directory in both spellings.
    EXPECT_TRUE(Path("D:\\b.c").IsEqualTo(Path("D:/b.c")));
    EXPECT_TRUE(Path("D:\\b.c").IsEqualTo(KivXalFile("D:\\", "b.c")));
    EXPECT_FALSE(Path("D:\\b.c").IsEqualTo(Path("E:/b.c")));
    EXPECT_FALSE(Path("/b.c").IsEqualTo(Path("\\b.c")));
    EXPECT_TRUE(KivXalFile("D:\\a", "b.c").IsEqualTo(Path("D:\\a\\b.c")));
    EXPECT_FALSE(Path("a.b").IsEqualTo(Path("a.c")));
}

TEST(KivXalFileEditing, LooksForSpacesInDirectoryAndName) {
    const KivXalFile file = Path("D:\\My Files\\a.t t");
    EXPECT_TRUE(file.HasSpaces(KivXalFile::Dir));
    EXPECT_FALSE(file.HasSpaces(KivXalFile::File));
    // The extension is "t t", yet the answer is false: a space there does not count. Mask 7 is
    // true below because of the directory.
    EXPECT_FALSE(file.HasSpaces(KivXalFile::Ext));
    EXPECT_TRUE(file.HasSpaces(7));
    EXPECT_TRUE(Path("d/my name").HasSpaces(KivXalFile::File));
    EXPECT_FALSE(KivXalFile().HasSpaces(7));
}

TEST(KivXalFileEditing, MakesFreshTemporaryNames) {
    KivXalFile file = Path("old/a.tmp");
    file.MakeTmp(KivXalFile::File);
    const std::string first = Part(file, KivXalFile::File);
    file.MakeTmp(KivXalFile::File);
    const std::string second = Part(file, KivXalFile::File);
    EXPECT_NE(first, second);
    // The name has the form of a random (version 4) UUID: the third group starts with 4 and the
    // fourth with 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(
        first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first;
    EXPECT_EQ(Part(file, KivXalFile::Ext), "tmp");
    EXPECT_EQ(Part(file, KivXalFile::Dir), "old");

    KivUnicodeString tmp;
    KivXalFile::GetTmpDirectory(tmp);
    // Only the directory is replaced; the name from the second call must survive.
    file.MakeTmp(KivXalFile::Dir);
    EXPECT_EQ(file.Get(KivXalFile::Dir), tmp);
    EXPECT_EQ(Part(file, KivXalFile::File), second);
}

// "archive." decomposes into the name "archive" and no extension; the dot is
// kept beside the components so that the path still names "archive.", not
// the different file "archive".
TEST(KivXalFileEditing, ANameEndingWithADotKeepsItsDot) {
    const KivXalFile dotted = Path("dir/archive.");
    EXPECT_EQ(Part(dotted, KivXalFile::File), "archive");
    EXPECT_EQ(Part(dotted, KivXalFile::Ext), "");
    EXPECT_EQ(Part(dotted, 7), "dir/archive.");
    // The dot shows when name and extension are both requested, as in 6 and 7. Masks 2 and 3 leave
    // it out.
    EXPECT_EQ(Part(dotted, 6), "archive.");
    EXPECT_EQ(Part(dotted, 3), "dir/archive");
    EXPECT_EQ(Part(KivXalFile("dir", "a.."), 7),
              std::string("dir") + KivXalFile::GetOSDirectorySeparator() + "a..");
    // Directory, name and extension are the same on both sides, so the kept dot alone makes them
    // unequal.
    EXPECT_FALSE(dotted.IsEqualTo(Path("dir/archive")));

    // Copies, assignment and the object form of Set carry the dot.
    const KivXalFile copy = dotted;
    EXPECT_EQ(Part(copy, 7), "dir/archive.");
    KivXalFile assigned;
    assigned = dotted;
    EXPECT_EQ(Part(assigned, 7), "dir/archive.");
    KivXalFile set = Path("other/x");
    // Name and extension are taken over together with the dot, while the directory "other" stays.
    set.Set(KivXalFile::File | KivXalFile::Ext, dotted);
    EXPECT_EQ(Part(set, 7), "other/archive.");

    // A new name or extension, or a new path, drops it.
    struct Edit {
        const char* what;
        void (*apply)(KivXalFile&);
        // A std::string because the Reset row builds its expected text at run time from the OS
        // separator.
        std::string whole;
    };
    const Edit edits[] = {
        {"Set name", [](KivXalFile& f) { f.Set(KivXalFile::File, "archive"); }, "dir/archive"},
        {"Set ext", [](KivXalFile& f) { f.Set(KivXalFile::Ext, "gz"); }, "dir/archive.gz"},
        {"Set empty ext", [](KivXalFile& f) { f.Set(KivXalFile::Ext, ""); }, "dir/archive"},
        {"Append name", [](KivXalFile& f) { f.Append(KivXalFile::File, "2"); }, "dir/archive2"},
        {"Append ext", [](KivXalFile& f) { f.Append(KivXalFile::Ext, "z"); }, "dir/archive.z"},
        // A new directory without a separator: joined with the OS separator.
        {"Reset", [](KivXalFile& f) { f.Reset("archive", "dir"); },
         std::string("dir") + KivXalFile::GetOSDirectorySeparator() + "archive"},
        {"Set dir keeps it", [](KivXalFile& f) { f.Set(KivXalFile::Dir, "d2"); }, "d2/archive."},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        // Each row starts from a new copy, so an edit that drops the dot cannot affect the next
        // row.
        KivXalFile file = dotted;
        edit.apply(file);
        EXPECT_EQ(Part(file, 7), edit.whole);
    }
}
