#include "KivXalPathText.h"

#include "KivTestText.h"
#include "KivXalFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kivtest::Text;
using Style = KivXalPathText::Style;

constexpr Style kPosix = KivXalPathText::Posix;
constexpr Style kWindows = KivXalPathText::Windows;

const char* NameOf(Style iStyle) {
    return iStyle == kPosix ? "Posix" : iStyle == kWindows ? "Windows" : "Native";
}

// NUL characters included.
std::string Lexical(const std::string& iPath, Style iStyle) {
    const KivUnicodeString normal =
        KivXalPathText::Lexical(KivUnicodeString(iPath.data(), iPath.size()), iStyle);
    return std::string(normal.ConvertToChar(), normal.GetLengthInBytes());
}

}  // namespace

TEST(KivXalPathText, TellsAbsolutePaths) {
    const struct {
        const char* path;
        Style style;
        bool absolute;
    } cases[] = {
        {"/x", kPosix, true},
        {"/", kPosix, true},
        {"x", kPosix, false},
        {"", kPosix, false},
        // A backslash is a character of a name, a drive is a name.
        {"\\x", kPosix, false},
        {"C:/x", kPosix, false},
        {"C:\\x", kWindows, true},
        {"C:/x", kWindows, true},
        {"c:\\", kWindows, true},
        {"\\\\srv\\share\\x", kWindows, true},
        {"//srv/share", kWindows, true},
        {"\\\\srv", kWindows, true},
        {"\\\\?\\C:\\x", kWindows, true},
        // The drive's working directory, the current drive's root.
        {"C:x", kWindows, false},
        {"C:", kWindows, false},
        {"\\x", kWindows, false},
        {"/x", kWindows, false},
        // A share needs a server: three separators are a root without drive.
        {"\\\\\\x", kWindows, false},
        {"1:\\x", kWindows, false},
        {"", kWindows, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.style)) + " " + c.path);
        EXPECT_EQ(KivXalPathText::IsAbsolute(c.path, c.style), c.absolute);
    }
}

TEST(KivXalPathText, Joins) {
    const struct {
        const char* folder;
        const char* relative;
        Style style;
        const char* joined;
    } cases[] = {
        {"/data", "a.tif", kPosix, "/data/a.tif"},
        {"/data/", "in/a.tif", kPosix, "/data/in/a.tif"},
        {"/", "a", kPosix, "/a"},
        {"/data", "/etc", kPosix, "/etc"},
        {"", "a", kPosix, "a"},
        {"", "", kPosix, ""},
        {"a", "", kPosix, "a/"},
        // The relative part is kept as written.
        {"a", "../b//c", kPosix, "a/../b//c"},
        {"a\\", "b", kPosix, "a\\/b"},
        {"a", "\\b", kPosix, "a/\\b"},
        {"a", "C:b", kPosix, "a/C:b"},
        {"C:\\data", "a.tif", kWindows, "C:\\data\\a.tif"},
        {"C:/data/", "a", kWindows, "C:/data/a"},
        {"C:\\data\\", "a/b", kWindows, "C:\\data\\a/b"},
        {"C:", "a", kWindows, "C:a"},
        {"C:\\", "a", kWindows, "C:\\a"},
        {"data", "a", kWindows, "data\\a"},
        {"", "\\x", kWindows, "\\x"},
        // Another drive replaces the folder, the same one (in any case) does not.
        {"C:\\data", "D:x", kWindows, "D:x"},
        {"C:\\data", "c:x", kWindows, "C:\\data\\x"},
        {"data", "C:x", kWindows, "C:x"},
        {"C:\\data", "D:\\x", kWindows, "D:\\x"},
        // A separator first keeps only the folder's drive or share.
        {"C:\\data", "\\x", kWindows, "C:\\x"},
        {"C:\\data", "/x", kWindows, "C:/x"},
        {"\\\\srv\\share\\a", "\\x", kWindows, "\\\\srv\\share\\x"},
        {"data", "\\x", kWindows, "\\x"},
        {"C:\\data", "\\\\srv\\share", kWindows, "\\\\srv\\share"},
        {"\\\\srv\\share", "x", kWindows, "\\\\srv\\share\\x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.style)) + " " + c.folder + " + " + c.relative);
        EXPECT_EQ(Text(KivXalPathText::Join(c.folder, c.relative, c.style)), c.joined);
    }
}

TEST(KivXalPathText, JoinsNamesBeyondAscii) {
    EXPECT_EQ(Text(KivXalPathText::Join("données", "été.tif", kPosix)), "données/été.tif");
    EXPECT_EQ(Text(KivXalPathText::Join("C:\\", "été", kWindows)), "C:\\été");
    EXPECT_EQ(Text(KivXalPathText::Join("Ä:\\x", "y", kWindows)), "Ä:\\x\\y");
}

TEST(KivXalPathText, GivesTheLexicallyNormalForm) {
    const struct {
        const char* path;
        Style style;
        const char* normal;
    } cases[] = {
        {"a//b/./c/", kPosix, "a/b/c"},
        {"a/b/../../..", kPosix, ".."},
        {"../a/..", kPosix, ".."},
        {"a/..", kPosix, "."},
        {"./", kPosix, "."},
        {"", kPosix, "."},
        {"/", kPosix, "/"},
        {"/..", kPosix, "/"},
        {"/../a", kPosix, "/a"},
        {"//a//", kPosix, "/a"},
        {"a/.../b", kPosix, "a/.../b"},
        {"a/.b/..c", kPosix, "a/.b/..c"},
        // One name in Posix style.
        {"a\\..\\b", kPosix, "a\\..\\b"},
        {"C:/a/../b", kPosix, "C:/b"},
        {"C:/a\\\\b/", kWindows, "C:\\a\\b"},
        {"C:\\..\\x", kWindows, "C:\\x"},
        {"C:\\", kWindows, "C:\\"},
        {"C:/", kWindows, "C:\\"},
        {"c:", kWindows, "c:"},
        {"C:.", kWindows, "C:"},
        {"C:a\\..", kWindows, "C:"},
        {"C:a\\..\\..\\x", kWindows, "C:..\\x"},
        {"\\..\\x", kWindows, "\\x"},
        {"/", kWindows, "\\"},
        {"a/b\\..\\c", kWindows, "a\\c"},
        {"..\\..", kWindows, "..\\.."},
        {"", kWindows, "."},
        {"\\\\srv\\share\\..\\x", kWindows, "\\\\srv\\share\\x"},
        {"//srv//share/", kWindows, "\\\\srv\\share"},
        {"\\\\srv\\share\\.\\a\\..", kWindows, "\\\\srv\\share"},
        {"\\\\srv", kWindows, "\\\\srv"},
        {"\\\\srv\\", kWindows, "\\\\srv"},
        // Three separators: no server, one root.
        {"\\\\\\x\\\\y", kWindows, "\\x\\y"},
        {"\\\\", kWindows, "\\"},
        // The system's own forms keep the drive or share they name.
        {"\\\\?\\C:\\a\\..\\..\\b", kWindows, "\\\\?\\C:\\b"},
        {"\\\\.\\UNC\\srv\\share\\..\\x", kWindows, "\\\\.\\UNC\\srv\\share\\x"},
        {"//?/unc/srv/share/x/..", kWindows, "\\\\?\\unc\\srv\\share"},
        // A name that would read as a drive stays behind ".": still relative.
        {".\\C:\\x", kWindows, ".\\C:\\x"},
        {"a\\..\\C:x", kWindows, ".\\C:x"},
        {"./C:/x", kPosix, "C:/x"},
        {"été/./à", kPosix, "été/à"},
        {"été\\..", kWindows, "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.style)) + " " + c.path);
        EXPECT_EQ(Lexical(c.path, c.style), c.normal);
        EXPECT_EQ(Lexical(c.normal, c.style), c.normal) << "the normal form is its own";
    }
}

// A NUL character is a character of a name like any other.
TEST(KivXalPathText, KeepsNulCharacters) {
    EXPECT_EQ(Lexical(std::string("a\0b/./c", 7), kPosix), std::string("a\0b/c", 5));
}

TEST(KivXalPathText, NativeIsTheSystemsStyle) {
    const Style native = std::string(KivXalFile::GetOSDirectorySeparator()) == "\\" ? kWindows : kPosix;
    for (const char* path : {"C:\\a/../b", "\\\\srv\\share\\x", "/a/b", "a\\b"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Text(KivXalPathText::Lexical(path)), Lexical(path, native));
        EXPECT_EQ(KivXalPathText::IsAbsolute(path), KivXalPathText::IsAbsolute(path, native));
        EXPECT_EQ(Text(KivXalPathText::Join("C:", path)), Text(KivXalPathText::Join("C:", path, native)));
    }
}
