/*
 * Checks BuildFromNum, which prints one number through a printf-style format, against tables of
 * expected texts. Make packs a value, a format and an expected text into a Case whose closure
 * makes the call later, and RunCases runs each closure on a string that already holds text, so a
 * call that leaves its target untouched cannot pass. A null expected text stands for a refusal:
 * the target must end up empty and the result be -1. The last test calls the method directly,
 * because its texts are too long to write out and are checked by length and by pieces.
 */
#include "KivUnicodeString.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string label;
    std::function<int(KivUnicodeString&)> build;
    const char* expected;  // nullptr: refused
};

// T is deduced from the argument, so the suffix of a literal in the tables (none, u, LL, L)
// decides the type BuildFromNum is called with. The closure keeps the two pointers, not the texts,
// so both texts must outlive the Case, as string literals do.
template <typename T>
Case Make(T iValue, const char* iFormat, const char* iExpected) {
    return {testing::PrintToString(iValue) + " with " + (iFormat ? iFormat : "nullptr"),
            [=](KivUnicodeString& ioText) { return ioText.BuildFromNum(iValue, iFormat); }, iExpected};
}

void RunCases(const std::vector<Case>& iCases) {
    for (const Case& c : iCases) {
        SCOPED_TRACE(c.label);
        KivUnicodeString text("previous content");
        const int result = c.build(text);
        if (c.expected) {
            EXPECT_EQ(std::string(text.ConvertToChar()), c.expected);
            // The result is the length of the text, so the accepted empty text of 0 with "%.0d"
            // gives 0, not the -1 of a refusal.
            EXPECT_EQ(result, text.GetLengthInChar());
        } else {
            EXPECT_TRUE(text.IsEmpty());
            EXPECT_EQ(result, -1);
        }
    }
}

#if defined(_WIN32)
// long has 32 bits on 64-bit Windows.
constexpr const char* kLongMax = "2147483647";
constexpr const char* kUnsignedLongMaxHex = "ffffffff";
#else
constexpr const char* kLongMax = "9223372036854775807";
constexpr const char* kUnsignedLongMaxHex = "ffffffffffffffff";
#endif

TEST(BuildFromNum, PrintsWithFlagsWidthAndPrecision) {
    // "%%" prints a percent sign and is no conversion: "x%%%d" with 5 gives "x%5". 1234.5 lies
    // halfway between 1.234e+03 and 1.235e+03, and the tie goes to the even digit.
    RunCases({
        Make(42, "%04d", "0042"),
        Make(-5, "%03d", "-05"),
        Make(255u, "%X", "FF"),
        Make(7, "%.2f", "7.00"),
        Make(1, "%d%%", "1%"),
        Make(5, "x%%%d", "x%5"),
        Make(5, "[%-4d]", "[5   ]"),
        Make(5, "%+d", "+5"),
        Make(5, "% i", " 5"),
        Make(8, "%#o", "010"),
        Make(255, "%#x", "0xff"),
        Make(5, "%#d", "5"),  // '#' is undefined for d, i and u in C: it is dropped
        Make(3, "%.0d", "3"),
        Make(0, "%.0d", ""),
        Make(1.0, "%a", "0x1p+0"),
        Make(1234.5, "%.3e", "1.234e+03"),
        Make(0.0001, "%G", "0.0001"),
        Make(2.5L, "%.1Lf", "2.5"),
        Make(12, "\xC3\xA9 %d \xC3\xA9", "\xC3\xA9 12 \xC3\xA9"),
        Make(LLONG_MIN, "%lld", "-9223372036854775808"),
        Make(ULLONG_MAX, "%llu", "18446744073709551615"),
        Make(LONG_MAX, "%ld", kLongMax),
        Make(ULONG_MAX, "%lx", kUnsignedLongMaxHex),
    });
}

// The text's length modifier is replaced by the one of the value's type, and
// the conversion's signedness is kept: the value is read as printf would read
// an argument of the value's width.
TEST(BuildFromNum, LengthModifierFollowsTheValue) {
    // Were the text's modifier obeyed, 300 with "%hhd" would print 44 (300 - 256) and 70000 with
    // "%hu" would print 4464 (70000 - 65536).
    RunCases({
        Make(5, "%lld", "5"),
        Make(300, "%hhd", "300"),
        Make(70000, "%hu", "70000"),
        Make(7696581394432LL, "%d", "7696581394432"),
        Make(9000000000UL, "%u", "9000000000"),
        Make(5, "%zd", "5"),
        Make(5, "%jd", "5"),
        Make(5, "%td", "5"),
        Make(5, "%qd", "5"),
        Make(1.5, "%Lf", "1.500000"),
        Make(1.5L, "%f", "1.500000"),
        Make(-1, "%x", "ffffffff"),
        Make(-1LL, "%llX", "FFFFFFFFFFFFFFFF"),
        Make(4294967295u, "%d", "-1"),
    });
}

TEST(BuildFromNum, ConvertsBetweenIntegerAndFloating) {
    // A floating value is cut toward zero for an integer conversion and held within the 64-bit
    // range; NaN gives 0. In the other direction a double is too narrow: it would turn ULLONG_MAX
    // into 18446744073709551616.
    RunCases({
        Make(2.5, "%d", "2"),
        Make(-2.9, "%i", "-2"),
        Make(2.5L, "%x", "2"),
        Make(-2.5, "%u", "0"),  // saturates at the unsigned range
        Make(1e300, "%d", "9223372036854775807"),
        Make(-1e300, "%d", "-9223372036854775808"),
        Make(1e300, "%u", "18446744073709551615"),
        Make(std::nan(""), "%d", "0"),
        Make(HUGE_VAL, "%x", "ffffffffffffffff"),
        Make(3, "%Lf", "3.000000"),
        Make(3, "%.1e", "3.0e+00"),
        Make(ULLONG_MAX, "%.0f", "18446744073709551615"),
        Make(LLONG_MIN, "%.0f", "-9223372036854775808"),
    });
}

TEST(BuildFromNum, RefusesUnsafeOrMalformedFormats) {
    const char* none = nullptr;
    // One conversion is required and a second is refused. In "%%d" the escape takes both percent
    // signs and leaves "d" as plain text, so nothing prints the number.
    RunCases({
        Make(1, none, nullptr),    Make(1, "", nullptr),       Make(1, "abc", nullptr),
        Make(1, "%%", nullptr),    Make(1, "%%d", nullptr),    Make(1, "%", nullptr),
        Make(1, "%5", nullptr),    Make(1, "%-", nullptr),     Make(1, "%.", nullptr),
        Make(1, "%l", nullptr),    Make(1, "%d%", nullptr),    Make(1, "%d%d", nullptr),
        Make(1, "%d %f", nullptr), Make(1, "%n", nullptr),     Make(1, "%hhn", nullptr),
        Make(1, "%s", nullptr),    Make(1, "%p", nullptr),     Make(1, "%c", nullptr),
        Make(1, "%*d", nullptr),   Make(1.0, "%.*f", nullptr), Make(1, "%1$d", nullptr),
        Make(1, "%'d", nullptr),   Make(1, "%lld%n", nullptr), Make(1, "%llld", nullptr),
        Make(1, "%k", nullptr),    Make(1, "%C", nullptr),     Make(1, "%m", nullptr),
        Make(1.0, "%Lq", nullptr),
    });
}

// Widths and precisions count up to KivMaxFormatWidth; the result is never cut.
TEST(BuildFromNum, CapsWidthAndPrecisionButNeverTruncates) {
    const int limit = KivUnicodeString::KivMaxFormatWidth;
    KivUnicodeString text;
    EXPECT_EQ(text.BuildFromNum(1, "%99999d"), limit);
    EXPECT_EQ(text.SubString(limit - 2, 2), " 1");
    EXPECT_EQ(text.BuildFromNum(1, "%4097d"), limit);
    // The cap holds for the conversion alone: the bar after it adds one character.
    EXPECT_EQ(text.BuildFromNum(1, "%-4096d|"), limit + 1);
    // The run of digits is too long for a 64-bit integer and must still count as the limit, not
    // wrap to a small width.
    EXPECT_EQ(text.BuildFromNum(1, "%099999999999999999999d"), limit);
    EXPECT_EQ(text.BuildFromNum(1.0, "%.5000f"), limit + 2);
    EXPECT_EQ(text.SubString(0, 3), "1.0");
    EXPECT_EQ(text.BuildFromNum(7, "%.99999d"), limit);

    // 301 digits, the point and 6 decimals make 308.
    EXPECT_EQ(text.BuildFromNum(1e300, "%f"), 308);
    EXPECT_EQ(text.SubString(0, 10), "1000000000");
    EXPECT_GT(text.BuildFromNum(LDBL_MAX, "%4096.4096Lf"), 4932 + limit);
    // The sign and 309 digits make 310, then come the point and the capped decimals.
    EXPECT_EQ(text.BuildFromNum(-DBL_MAX, "%.4096f"), 310 + 1 + limit);
}

}  // namespace
