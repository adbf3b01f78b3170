/*
 * Checks SplitDevPath, which looks for a path component ending in ".tst" and returns selected
 * parts of the path around it. The chosen element is that component or, for dpTstParent, the one
 * holding it, and the part bits pick what lies above it, the element itself and what lies below.
 * The result is empty when no element is found or nothing is selected. Each test fills a table of
 * cases and passes it to ExpectSplits, which makes the calls.
 */
#include "KivXalStringSplitter.h"

#include "KivXalFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
        {path, dpTstDir, 2, "D:\\ws"},
        {path, dpTstDir, 4, "app.tst"},
        {path, dpTstDir, 8, "src\\ui\\main.cpp"},
        {path, dpTstDir, 6, "D:\\ws\\app.tst"},
        {path, dpTstDir, 10, "D:\\ws\\src\\ui\\main.cpp"},
        {path, dpTstDir, 12, "app.tst\\src\\ui\\main.cpp"},
        {path, dpTstDir, 14, path},
        {path, dpTstDir, 0, ""},
        {path, dpTstDir, 1, ""},
        {path, dpTstParent, 2, "D:"},
        {path, dpTstParent, 4, "ws"},
        {path, dpTstParent, 8, "app.tst\\src\\ui\\main.cpp"},
        {path, dpTstParent, 6, "D:\\ws"},
        {path, dpTstParent, 10, "D:\\app.tst\\src\\ui\\main.cpp"},
        {path, dpTstParent, 12, "ws\\app.tst\\src\\ui\\main.cpp"},
        {path, dpTstParent, 14, path},
        {path, dpTstParent, 0, ""},
        {path, dpTstParent, 1, ""},
        // Bit 1 and bits above 8 are ignored.
        {path, dpTstDir, 15, path},
        {path, dpTstDir, 3, "D:\\ws"},
        {path, dpTstParent, 16 | 4, "ws"},
        // The named part bits combine like the numbers.
        {path, dpTstDir, dpAbove | dpElement | dpBelow, path},
    };
    ExpectSplits(cases);
}

TEST(SplitDevPath, UnixPathsAndTheRoot) {
    // The leading slash belongs to the first name and not to a component of its own, so the part
    // above "u" is "/home". Since an element is never the first component, "/u" cannot be the
    // holder, and even parts 14 then gives an empty text.
    const DevPathCase cases[] = {
        {"/home/u/proj.tst/lib/a.c", dpTstDir, 14, "/home/u/proj.tst/lib/a.c"},
        {"/home/u/proj.tst/lib/a.c", dpTstDir, 2, "/home/u"},
        {"/home/u/proj.tst/lib/a.c", dpTstDir, 8, "lib/a.c"},
        {"/home/u/proj.tst/lib/a.c", dpTstParent, 4, "u"},
        {"/home/u/proj.tst/lib/a.c", dpTstParent, 2, "/home"},
        // The first name after the root is never examined.
        {"/proj.tst/x", dpTstDir, 14, ""},
        {"/proj.tst/x", dpTstParent, 14, ""},
        {"/u/proj.tst/x", dpTstDir, 2, "/u"},
        // The holder would be the first name after the root: nothing above it.
        {"/u/proj.tst/x", dpTstParent, 2, ""},
        {"/u/proj.tst/x", dpTstParent, 4, ""},
        {"/u/proj.tst/x", dpTstParent, 14, ""},
    };
    ExpectSplits(cases);
}

TEST(SplitDevPath, RelativePathsAndTrailingSeparators) {
    // A trailing separator adds no component: it is missing from the result even when all parts
    // are requested, and the part below stays empty. In "ws\app.tst\x" the holder "ws" is the
    // first component, so dpTstParent finds nothing.
    const DevPathCase cases[] = {
        {"ws\\app.tst\\x", dpTstDir, 14, "ws\\app.tst\\x"},
        {"ws\\app.tst\\x", dpTstDir, 4, "app.tst"},
        {"ws\\app.tst\\x", dpTstParent, 14, ""},
        {"ws/app.tst/x", dpTstDir, 12, "app.tst/x"},
        {"D:\\ws\\app.tst", dpTstDir, 14, "D:\\ws\\app.tst"},
        {"D:\\ws\\app.tst", dpTstDir, 8, ""},
        {"D:\\ws\\app.tst", dpTstDir, 2, "D:\\ws"},
        {"D:\\ws\\app.tst\\", dpTstDir, 14, "D:\\ws\\app.tst"},
        {"D:\\ws\\app.tst\\", dpTstDir, 8, ""},
        {"D:\\ws\\app.tst\\", dpTstDir, 2, "D:\\ws"},
        {"D:\\ws\\app.tst\\", dpTstParent, 12, "ws\\app.tst"},
    };
    ExpectSplits(cases);
}

TEST(SplitDevPath, WhichComponentIsTheElement) {
    // The ending is compared without regard to case, and the result keeps the spelling of the
    // path. ".tst" alone is enough, but the dot is required and nothing may follow the ending. An
    // earlier match is an ordinary component: "a.tst" can be the holder of "b.tst". Elements 2 and
    // -1 select neither kind, so they give an empty text despite the match.
    const DevPathCase cases[] = {
        // The one nearest to the end wins.
        {"D:\\a.tst\\b.tst\\c", dpTstDir, 4, "b.tst"},
        {"D:\\a.tst\\b.tst\\c", dpTstDir, 2, "D:\\a.tst"},
        {"D:\\a.tst\\b.tst\\c", dpTstParent, 4, "a.tst"},
        {"D:\\ws\\APP.TST\\x", dpTstDir, 4, "APP.TST"},
        {"D:\\ws\\.tst\\x", dpTstDir, 4, ".tst"},
        {"D:\\ws\\tst\\x", dpTstDir, 14, ""},
        {"D:\\ws\\app.tstx\\x", dpTstDir, 14, ""},
        // The last component counts too, even when it is the file's name.
        {"D:\\ws\\x\\app.tst", dpTstDir, 12, "app.tst"},
        {"D:\\ws\\app.tst\\x", 2, 14, ""},
        {"D:\\ws\\app.tst\\x", -1, 14, ""},
        {"", dpTstDir, 14, ""},
        {"app.tst", dpTstDir, 14, ""},
        // The second component is examined, the first is not.
        {"D:\\app.tst", dpTstDir, 14, "D:\\app.tst"},
        {"D:\\app.tst", dpTstParent, 14, ""},
        {"app.tst\\x", dpTstDir, 14, ""},
    };
    ExpectSplits(cases);
}

// A path that uses both separators is walked at the OS separator only: the
// other one is a character of its components.
TEST(SplitDevPath, MixedPathsAreWalkedAtTheOsSeparator) {
    // Each path has one expected result per OS separator. Walked at the slash,
    // "/u/p\q.tst/r.tst\x" ends with "r.tst\x", which does not match, so the element is "p\q.tst".
    // Walked at the backslash, its components are "/u/p", "q.tst/r.tst" and "x", and the middle
    // one is the element.
    const struct {
        const char* path;
        int element;
        int parts;
        const char* atSlash;
        const char* atBackslash;
    } cases[] = {
        {"a\\b/app.tst/y", dpTstDir, 2, "a\\b", ""},
        {"a\\b/app.tst/y", dpTstDir, 14, "a\\b/app.tst/y", ""},
        {"a\\b/app.tst/y", dpTstParent, 4, "", ""},
        {"D:\\ws/app.tst\\x", dpTstDir, 4, "", "ws/app.tst"},
        {"D:\\ws/app.tst\\x", dpTstDir, 2, "", "D:"},
        {"D:\\ws/app.tst\\x", dpTstDir, 8, "", "x"},
        {"D:\\ws/app.tst\\x", dpTstDir, 14, "", "D:\\ws/app.tst\\x"},
        {"D:\\w\\s/app.tst\\x", dpTstParent, 4, "", "w"},
        {"/u/p\\q.tst/r.tst\\x", dpTstDir, 4, "p\\q.tst", "q.tst/r.tst"},
        {"/u/p\\q.tst/r.tst\\x", dpTstDir, 8, "r.tst\\x", "x"},
    };
    // Asks the library instead of testing the platform macro, so the expected column follows the
    // separator that KivXalFile reports.
    const bool atBackslash = std::string(KivXalFile::GetOSDirectorySeparator()) == "\\";
    for (const auto& c : cases) {
        const DevPathCase one{c.path, c.element, c.parts, atBackslash ? c.atBackslash : c.atSlash};
        // A single object counts as an array of one element, so the address just past it is a
        // valid end for the range.
        ExpectSplits(&one, &one + 1);
    }
}
