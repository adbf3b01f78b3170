/*
 * Checks a name builder that prints an index between a prefix and a suffix, zero-padded to a
 * minimum width. The parts are either given directly or taken from an existing name, whose digits
 * supply both the starting index and a width. Increment advances the stored index, GetIndexedName
 * without an argument prints it, and with an argument it prints that number instead. The tests
 * judge the object by its printed text, so prefix, width, index and suffix are all checked through
 * it.
 */
#include "KivXalIndexedName.h"

#include <gtest/gtest.h>

#include <string>

TEST(KivXalIndexedName, FromPrefixAndSuffix) {
    // The smallest int is written as a subtraction because 2147483648 by itself does not fit in an
    // int. It prints with all its digits, as the width of 1 cuts nothing.
    struct Case {
        unsigned int width;
        int index;
        const char* expected;
    } cases[] = {
        {4, 12, "frame0012.png"},
        {4, 0, "frame0000.png"},
        {0, 7, "frame7.png"},
        // The width is a minimum: longer numbers are not cut.
        {0, 123456, "frame123456.png"},
        {2, 123, "frame123.png"},
        // The minus sign counts towards the width.
        {3, -5, "frame-05.png"},
        {0, -5, "frame-5.png"},
        {1, -2147483647 - 1, "frame-2147483648.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.index));
        const KivXalIndexedName name("frame", ".png", c.width);
        EXPECT_STREQ(name.GetIndexedName(c.index).ConvertToChar(), c.expected);
    }
}

TEST(KivXalIndexedName, IncrementAdvancesTheStoredIndex) {
    // Without a name to read from, the stored index starts at 0.
    KivXalIndexedName name("frame", ".png", 4);
    EXPECT_STREQ(name.GetIndexedName().ConvertToChar(), "frame0000.png");
    name.Increment();
    name.Increment();
    EXPECT_STREQ(name.GetIndexedName().ConvertToChar(), "frame0002.png");
    // An explicit index leaves the stored one alone.
    EXPECT_STREQ(name.GetIndexedName(9).ConvertToChar(), "frame0009.png");
    EXPECT_STREQ(name.GetIndexedName().ConvertToChar(), "frame0002.png");
}

TEST(KivXalIndexedName, IncrementWrapsAsUnsigned32Bit) {
    // The largest unsigned value read from the name, printed as an int.
    KivXalIndexedName name("n4294967295", 0);
    // The ten digits of the name set a width of 10. The stored 4294967295 is -1 as an int, so the
    // text is a minus sign and nine digits.
    EXPECT_STREQ(name.GetIndexedName().ConvertToChar(), "n-000000001");
    name.Increment();
    EXPECT_STREQ(name.GetIndexedName().ConvertToChar(), "n0000000000");
    name.Increment();
    EXPECT_STREQ(name.GetIndexedName().ConvertToChar(), "n0000000001");

    // Above the largest int the stored index prints as a negative number.
    KivXalIndexedName high("n2147483647", 0);
    high.Increment();
    // 2147483647 + 1 is kept as 2147483648 and printed as an int. The result has eleven
    // characters, one more than the width taken from the name.
    EXPECT_STREQ(high.GetIndexedName().ConvertToChar(), "n-2147483648");
}

TEST(KivXalIndexedName, FromAName) {
    struct Case {
        // The index is the run of digits that ends the file name or stands directly before its
        // last dot. In "v1.2.shot7.tar" that is the 7, while the 1 and the 2 stay in the prefix.
        // Without such digits the whole text becomes the prefix and counting starts at 0, which is
        // why "shot.png2" gives "shot.png20".
        const char* name;
        // A minimum that competes with the digits found, and the larger count wins: "shot012" with
        // 5 gives "00012", but "frame0042.png" with 2 keeps its four digits.
        unsigned int width;
        const char* first;      // GetIndexedName()
        const char* afterNext;  // after Increment
    } cases[] = {
        {"D:\\img\\shot012", 0, "D:\\img\\shot012", "D:\\img\\shot013"},
        {"D:\\img\\shot012", 5, "D:\\img\\shot00012", "D:\\img\\shot00013"},
        {"/img/shot099", 0, "/img/shot099", "/img/shot100"},
        {"D:\\img\\shot", 2, "D:\\img\\shot00", "D:\\img\\shot01"},
        {"0042", 0, "0042", "0043"},
        {"9", 0, "9", "10"},
        {"", 3, "000", "001"},
        // Digits in the directory do not count.
        {"D:\\run2\\frame", 0, "D:\\run2\\frame0", "D:\\run2\\frame1"},
        // A trailing separator leaves no file name: the whole text is the prefix.
        {"D:\\dir12\\", 0, "D:\\dir12\\0", "D:\\dir12\\1"},
        // The extension after the digits becomes the suffix.
        {"frame0042.png", 2, "frame0042.png", "frame0043.png"},
        {"D:\\a.b\\v1.2.shot7.tar", 0, "D:\\a.b\\v1.2.shot7.tar", "D:\\a.b\\v1.2.shot8.tar"},
        {"shot012.", 0, "shot012.", "shot013."},
        // Digits only in the extension: no index.
        {"shot.png2", 0, "shot.png20", "shot.png21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.width));
        KivXalIndexedName name(c.name, c.width);
        EXPECT_STREQ(name.GetIndexedName().ConvertToChar(), c.first);
        name.Increment();
        EXPECT_STREQ(name.GetIndexedName().ConvertToChar(), c.afterNext);
    }
    // The empty name keeps only its width.
    EXPECT_STREQ(KivXalIndexedName("", 3).GetIndexedName(1).ConvertToChar(), "001");
}

TEST(KivXalIndexedName, TooManyDigitsSaturate) {
    KivXalIndexedName name("x99999999999", 0);
    // The number does not fit in 32 bits, but its eleven digits still set the width, which the
    // explicit index shows. The stored index stops at 4294967295.
    EXPECT_STREQ(name.GetIndexedName(1).ConvertToChar(), "x00000000001");
    name.Increment();
    // 4294967295 + 1 wraps to 0.
    EXPECT_STREQ(name.GetIndexedName().ConvertToChar(), "x00000000000");
}

TEST(KivXalIndexedName, HugeWidthsStopAtTheFormatLimit) {
    const int limit = KivUnicodeString::KivMaxFormatWidth;
    const KivXalIndexedName name("p", "s", 1000000);
    const KivUnicodeString text = name.GetIndexedName(7);
    // One character of prefix, limit digits and one character of suffix. This check is fatal
    // because the positions used below depend on the length.
    ASSERT_EQ(text.GetLengthInChar(), limit + 2);
    EXPECT_EQ(text.SubString(0, 4), KivUnicodeString("p000"));
    // The digits occupy positions 1 to limit and the suffix follows at limit + 1, so the three
    // characters from limit - 1 are the last padding zero, the 7 and the "s".
    EXPECT_EQ(text.SubString(limit - 1, 3), KivUnicodeString("07s"));

    // Converted to int this width would be -1, yet it has to act as a huge one and end at the
    // limit. The minus sign of the index is counted within that limit.
    const KivXalIndexedName widest("", "", 0xFFFFFFFFu);
    EXPECT_EQ(widest.GetIndexedName(-1).GetLengthInChar(), limit);

    // A name with more digits than the limit.
    const KivXalIndexedName fromName(KivUnicodeString(KivUnicodeChar('1'), 5000), 0);
    EXPECT_EQ(fromName.GetIndexedName(3).GetLengthInChar(), limit);
}

TEST(KivXalIndexedName, IsIndexedCountsTheDigitsEndingTheFileName) {
    struct Case {
        const char* name;
        // A digit count rather than a yes or no, with zero for no index. Only the last run counts,
        // so "a1b22" gives 2, and digits in the directory or the extension are ignored, as when
        // constructing from a name.
        int expected;
    } cases[] = {
        {"D:\\img\\shot012", 3}, {"shot", 0},        {"D:\\img2\\shot", 0},  {"123", 3},   {"", 0},
        {"D:\\dir\\", 0},        {"frame12.png", 2}, {"D:\\run2\\frame", 0}, {"a1b22", 2}, {"/x/7", 1},
        {"shot.png2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KivXalIndexedName::IsIndexed(c.name), c.expected);
    }
}

TEST(KivXalIndexedName, CopiesAdvanceIndependently) {
    KivXalIndexedName original("f", ".x", 2);
    // Advanced before copying, so the copies have to take over the stored index 1 and not only the
    // text and the width.
    original.Increment();
    KivXalIndexedName copy(original);
    // Differs from the original in prefix, suffix and width, so an assignment that missed one of
    // them would show in the text.
    KivXalIndexedName assigned("other", "", 9);
    assigned = original;
    EXPECT_STREQ(copy.GetIndexedName().ConvertToChar(), "f01.x");
    EXPECT_STREQ(assigned.GetIndexedName().ConvertToChar(), "f01.x");
    // The copies advance by different amounts, so an index shared between any two of the three
    // objects would give a wrong number.
    copy.Increment();
    assigned.Increment();
    assigned.Increment();
    EXPECT_STREQ(original.GetIndexedName().ConvertToChar(), "f01.x");
    EXPECT_STREQ(copy.GetIndexedName().ConvertToChar(), "f02.x");
    EXPECT_STREQ(assigned.GetIndexedName().ConvertToChar(), "f03.x");
}
