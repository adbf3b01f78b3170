#include "KivXalStringSplitter.h"

#include "KivXalFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kAllParts = dpAbove | dpElement | dpBelow;

// The element and the parts are plain ints, so that the tables can also hold values outside the
// named ones, such as element -1 or parts 15.
struct DevPathCase {
    const char* path;
    int element;
    // A sum of bits: 2 for the path above the element, 4 for the element, 8 for the path below it.
    // Leaving out the middle closes the gap, so 10 on "D:\ws\app.tst\src" would join "D:\ws" and
    // "src".
    int parts;
    const char* expected;
};

// Takes a half-open range, so a whole table and a single case can share the same loop.
void ExpectSplits(const DevPathCase* iBegin, const DevPathCase* iEnd) {
    for (const DevPathCase* c = iBegin; c != iEnd; ++c) {
        SCOPED_TRACE(std::string(c->path) + " element " + std::to_string(c->element) + " parts " +
                     std::to_string(c->parts));
        const KivUnicodeString got = KivXalStringSplitter::SplitDevPath(
            c->path, static_cast<KivXalDevPathElement>(c->element), c->parts);
        EXPECT_STREQ(got.ConvertToChar(), c->expected);
    }
}

// Deduces the length from the array itself, so cases can be added to a table without keeping a
// count.
template <std::size_t N>
void ExpectSplits(const DevPathCase (&iCases)[N]) {
    ExpectSplits(iCases, iCases + N);
}

}  // namespace

TEST(SplitDevPath, WorkedExampleForBothElements) {
    const char* path = "D:\\ws\\app.tst\\src\\ui\\main.cpp";
    const DevPathCase cases[] = {
        {path, dpTstDir, dpAbove, "D:\\ws"},
        {path, dpTstDir, dpElement, "app.tst"},
        {path, dpTstDir, dpBelow, "src\\ui\\main.cpp"},
        {path, dpTstDir, dpAbove | dpElement, "D:\\ws\\app.tst"},
        {path, dpTstDir, dpAbove | dpBelow, "D:\\ws\\src\\ui\\main.cpp"},
        {path, dpTstDir, dpElement | dpBelow, "app.tst\\src\\ui\\main.cpp"},
        {path, dpTstDir, kAllParts, path},
        {path, dpTstDir, 0, ""},
        {path, dpTstDir, 1, ""},
        {path, dpTstParent, dpAbove, "D:"},
        {path, dpTstParent, dpElement, "ws"},
        {path, dpTstParent, dpBelow, "app.tst\\src\\ui\\main.cpp"},
        {path, dpTstParent, dpAbove | dpElement, "D:\\ws"},
        {path, dpTstParent, dpAbove | dpBelow, "D:\\app.tst\\src\\ui\\main.cpp"},
        {path, dpTstParent, dpElement | dpBelow, "ws\\app.tst\\src\\ui\\main.cpp"},
        {path, dpTstParent, kAllParts, path},
        {path, dpTstParent, 0, ""},
        {path, dpTstParent, 1, ""},
        // Bit 1 and bits above 8 are ignored.
        {path, dpTstDir, 1 | kAllParts, path},
        {path, dpTstDir, 1 | dpAbove, "D:\\ws"},
        {path, dpTstParent, 16 | dpElement, "ws"},
        // The named part bits combine like the numbers.
        {path, dpTstDir, dpAbove | dpElement | dpBelow, path},
    };
    ExpectSplits(cases);
}

TEST(SplitDevPath, UnixPathsAndTheRoot) {
    const DevPathCase cases[] = {
        {"/home/u/proj.tst/lib/a.c", dpTstDir, kAllParts, "/home/u/proj.tst/lib/a.c"},
        {"/home/u/proj.tst/lib/a.c", dpTstDir, dpAbove, "/home/u"},
        {"/home/u/proj.tst/lib/a.c", dpTstDir, dpBelow, "lib/a.c"},
        {"/home/u/proj.tst/lib/a.c", dpTstParent, dpElement, "u"},
        {"/home/u/proj.tst/lib/a.c", dpTstParent, dpAbove, "/home"},
        // The first name after the root is never examined.
        {"/proj.tst/x", dpTstDir, kAllParts, ""},
        {"/proj.tst/x", dpTstParent, kAllParts, ""},
        {"/u/proj.tst/x", dpTstDir, dpAbove, "/u"},
        // The holder would be the first name after the root: nothing above it.
        {"/u/proj.tst/x", dpTstParent, dpAbove, ""},
        {"/u/proj.tst/x", dpTstParent, dpElement, ""},
        {"/u/proj.tst/x", dpTstParent, kAllParts, ""},
    };
    ExpectSplits(cases);
}

TEST(SplitDevPath, RelativePathsAndTrailingSeparators) {
    const DevPathCase cases[] = {
        {"ws\\app.tst\\x", dpTstDir, kAllParts, "ws\\app.tst\\x"},
        {"ws\\app.tst\\x", dpTstDir, dpElement, "app.tst"},
        {"ws\\app.tst\\x", dpTstParent, kAllParts, ""},
        {"ws/app.tst/x", dpTstDir, dpElement | dpBelow, "app.tst/x"},
        {"D:\\ws\\app.tst", dpTstDir, kAllParts, "D:\\ws\\app.tst"},
        {"D:\\ws\\app.tst", dpTstDir, dpBelow, ""},
        {"D:\\ws\\app.tst", dpTstDir, dpAbove, "D:\\ws"},
        {"D:\\ws\\app.tst\\", dpTstDir, kAllParts, "D:\\ws\\app.tst"},
        {"D:\\ws\\app.tst\\", dpTstDir, dpBelow, ""},
        {"D:\\ws\\app.tst\\", dpTstDir, dpAbove, "D:\\ws"},
        {"D:\\ws\\app.tst\\", dpTstParent, dpElement | dpBelow, "ws\\app.tst"},
    };
    ExpectSplits(cases);
}

TEST(SplitDevPath, WhichComponentIsTheElement) {
    const DevPathCase cases[] = {
        // The one nearest to the end wins.
        {"D:\\a.tst\\b.tst\\c", dpTstDir, dpElement, "b.tst"},
        {"D:\\a.tst\\b.tst\\c", dpTstDir, dpAbove, "D:\\a.tst"},
        {"D:\\a.tst\\b.tst\\c", dpTstParent, dpElement, "a.tst"},
        {"D:\\ws\\APP.TST\\x", dpTstDir, dpElement, "APP.TST"},
        {"D:\\ws\\.tst\\x", dpTstDir, dpElement, ".tst"},
        {"D:\\ws\\tst\\x", dpTstDir, kAllParts, ""},
        {"D:\\ws\\app.tstx\\x", dpTstDir, kAllParts, ""},
        // The last component counts too, even when it is the file's name.
        {"D:\\ws\\x\\app.tst", dpTstDir, dpElement | dpBelow, "app.tst"},
        {"D:\\ws\\app.tst\\x", 2, 14, ""},
        {"D:\\ws\\app.tst\\x", -1, 14, ""},
        {"", dpTstDir, kAllParts, ""},
        {"app.tst", dpTstDir, kAllParts, ""},
        // The second component is examined, the first is not.
        {"D:\\app.tst", dpTstDir, kAllParts, "D:\\app.tst"},
        {"D:\\app.tst", dpTstParent, kAllParts, ""},
        {"app.tst\\x", dpTstDir, kAllParts, ""},
    };
    ExpectSplits(cases);
}

// A path that uses both separators is walked at the OS separator only: the
// other one is a character of its components.
TEST(SplitDevPath, MixedPathsAreWalkedAtTheOsSeparator) {
    const struct {
        const char* path;
        int element;
        int parts;
        const char* atSlash;
        const char* atBackslash;
    } cases[] = {
        {"a\\b/app.tst/y", dpTstDir, dpAbove, "a\\b", ""},
        {"a\\b/app.tst/y", dpTstDir, kAllParts, "a\\b/app.tst/y", ""},
        {"a\\b/app.tst/y", dpTstParent, dpElement, "", ""},
        {"D:\\ws/app.tst\\x", dpTstDir, dpElement, "", "ws/app.tst"},
        {"D:\\ws/app.tst\\x", dpTstDir, dpAbove, "", "D:"},
        {"D:\\ws/app.tst\\x", dpTstDir, dpBelow, "", "x"},
        {"D:\\ws/app.tst\\x", dpTstDir, kAllParts, "", "D:\\ws/app.tst\\x"},
        {"D:\\w\\s/app.tst\\x", dpTstParent, dpElement, "", "w"},
        {"/u/p\\q.tst/r.tst\\x", dpTstDir, dpElement, "p\\q.tst", "q.tst/r.tst"},
        {"/u/p\\q.tst/r.tst\\x", dpTstDir, dpBelow, "r.tst\\x", "x"},
    };
    const bool atBackslash = std::string(KivXalFile::GetOSDirectorySeparator()) == "\\";
    for (const auto& c : cases) {
        const DevPathCase one{c.path, c.element, c.parts, atBackslash ? c.atBackslash : c.atSlash};
        ExpectSplits(&one, &one + 1);
    }
}
