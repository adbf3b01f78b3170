/*
 * Checks how KivXalFile recognises, opposes, detects and corrects the separators "/" and "\", and
 * which one it falls back to when a path does not settle the matter. Tables of literal inputs go
 * through its static functions, and SCOPED_TRACE names the row that fails. The last test builds
 * its expected texts from the separator KivXalFile reports at run time, so its rows hold on either
 * platform.
 */
#include "KivXalFile.h"

#include "KivFileSystem.h"
#include "KivTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const KivUnicodeString kSlash("/");
const KivUnicodeString kBackslash("\\");

using kivtest::Text;

}  // namespace

TEST(KivXalFileSeparators, ClassifiesAndOpposesSeparators) {
    struct Case {
        const char* separator;
        bool isDirectorySeparator;
        const char* opposite;
    };
    // The whole text has to be one separator: "//" is refused although both its characters are
    // slashes, and whatever is refused has the empty text as its opposite.
    const Case cases[] = {
        {"/", true, "\\"}, {"\\", true, "/"}, {"", false, ""},
        {"//", false, ""}, {";", false, ""},  {":", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separator);
        EXPECT_EQ(KivXalFile::IsDirectorySeparator(c.separator), c.isDirectorySeparator);
        EXPECT_EQ(Text(KivXalFile::OppositeSeparator(c.separator)), c.opposite);
    }
    EXPECT_EQ(Text(KivXalFile::_WinDirSep), "\\");
    EXPECT_EQ(Text(KivXalFile::_UnxDirSep), "/");
    EXPECT_EQ(Text(KivXalFile::_WinPathsSep), ";");
    EXPECT_EQ(Text(KivXalFile::_UnxPathsSep), ":");
}

TEST(KivXalFileSeparators, DetectsMixedAndWrongSeparators) {
    EXPECT_FALSE(KivXalFile::HasMixedSeparators(""));
    EXPECT_FALSE(KivXalFile::HasMixedSeparators("a/b"));
    EXPECT_TRUE(KivXalFile::HasMixedSeparators("a/b\\c"));

    EXPECT_TRUE(KivXalFile::HasWrongSeparator("a\\b", kSlash));
    EXPECT_FALSE(KivXalFile::HasWrongSeparator("a\\b", kBackslash));
    // "x" is no directory separator, so the backslash in the path does not count as wrong.
    EXPECT_FALSE(KivXalFile::HasWrongSeparator("a\\b", "x"));
}

TEST(KivXalFileSeparators, CorrectsSeparatorsInPlace) {
    struct Case {
        const char* path;
        const char* separator;
        bool replaced;
        const char* result;
    };
    // The result tells whether the path was changed, not whether it is now right: "a\b" to "\"
    // gives false, as the refused ";" does. Replacement is one for one, so a leading pair of
    // backslashes stays a pair.
    const Case cases[] = {
        {"a/b\\c", "\\", true, "a\\b\\c"},
        {"a\\b", "\\", false, "a\\b"},
        {"a/b/c", "/", false, "a/b/c"},
        {"\\\\srv\\x/y", "/", true, "//srv/x/y"},
        // Not a directory separator: refused, the path stays.
        {"a/b\\c", ";", false, "a/b\\c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " to " + c.separator);
        // Built afresh for each row, because CorrectSeparators edits the path it is given.
        KivUnicodeString path(c.path);
        EXPECT_EQ(KivXalFile::CorrectSeparators(path, c.separator), c.replaced);
        EXPECT_EQ(Text(path), c.result);
    }
}

TEST(KivXalFileSeparators, FallsBackToTheOsSeparator) {
    const std::string os = KivXalFile::GetOSDirectorySeparator();
#if defined(_WIN32)
    EXPECT_EQ(os, "\\");
#else
    EXPECT_EQ(os, "/");
#endif
    // The text is cached: the same pointer every time.
    EXPECT_EQ(KivXalFile::GetOSDirectorySeparator(), KivXalFile::GetOSDirectorySeparator());

    EXPECT_EQ(Text(KivXalFile::GetUniqueOrOSSeparator("a\\b")), "\\");
    EXPECT_EQ(Text(KivXalFile::GetUniqueOrOSSeparator("a/b")), "/");
    // Both kinds or neither leave no unique separator; the empty path counts as neither.
    for (const char* path : {"a/b\\c", "abc", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Text(KivXalFile::GetUniqueOrOSSeparator(path)), os);
    }
}

// The platform's join, from which the OS separator is taken.
TEST(KivXalFileSeparators, ThePlatformJoinsWithTheOsSeparator) {
    const std::string os = KivXalFile::GetOSDirectorySeparator();
    // A separator goes in only where the directory does not already end with one, and an empty
    // directory adds none before a name.
    const struct {
        std::string directory;
        const char* name;
        std::string joined;
    } cases[] = {
        {"", "", os},
        {"d", "f", "d" + os + "f"},
        {"d" + os, "f", "d" + os + "f"},
        {"", "f", "f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory + " + " + c.name);
        char out[16] = {};
        EXPECT_EQ(KivMakePath(c.directory.c_str(), c.name, out, sizeof out), 0);
        EXPECT_EQ(std::string(out), c.joined);
    }
}
