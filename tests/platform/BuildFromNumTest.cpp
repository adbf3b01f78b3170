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
constexpr const char* kLongMin = "-2147483648";
constexpr const char* kUnsignedLongMaxHex = "ffffffff";
constexpr const char* kLongFromFourBillion = "5";  // 4294967301 modulo 2 to the 32
#else
constexpr const char* kLongMax = "9223372036854775807";
constexpr const char* kLongMin = "-9223372036854775808";
constexpr const char* kUnsignedLongMaxHex = "ffffffffffffffff";
constexpr const char* kLongFromFourBillion = "4294967301";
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

// Without a length modifier the value keeps its own width, where C would read
// an int; the conversion's signedness is kept. L names long double, so on an
// integer conversion it reads as no modifier does.
TEST(BuildFromNum, WithoutLengthModifierTheValueKeepsItsWidth) {
    RunCases({
        Make(7696581394432LL, "%d", "7696581394432"),
        Make(9000000000UL, "%u", "9000000000"),
        Make(-1, "%x", "ffffffff"),
        Make(4294967295u, "%d", "-1"),
        Make(7696581394432LL, "%Ld", "7696581394432"),
        Make(-1, "%LX", "FFFFFFFF"),
    });
}

// An integer modifier names the type read, and the value is converted to it
// as C converts: modulo the width for an integer, so narrowing wraps and
// widening keeps the value (an int -1 read as unsigned 64 bits is all ones).
TEST(BuildFromNum, LengthModifierConvertsToTheTypeItNames) {
    RunCases({
        Make(300, "%hhd", "44"),
        Make(200, "%hhd", "-56"),
        Make(-1, "%hhu", "255"),
        Make(300, "%hhx", "2c"),
        Make(0x1234567890LL, "%hhX", "90"),
        Make(70000, "%hu", "4464"),
        Make(40000, "%hd", "-25536"),
        Make(-1, "%hx", "ffff"),
        Make(65535u, "%hd", "-1"),
        Make(5, "%lld", "5"),
        Make(-1, "%llx", "ffffffffffffffff"),
        Make(4294967295u, "%lld", "4294967295"),
        Make(ULLONG_MAX, "%lld", "-1"),
        Make(-1LL, "%llX", "FFFFFFFFFFFFFFFF"),
        Make(5, "%qd", "5"),
        Make(-1, "%qu", "18446744073709551615"),
        Make(5, "%jd", "5"),
        Make(-5, "%jd", "-5"),
        Make(-1, "%ju", "18446744073709551615"),
        Make(5, "%zd", "5"),
        Make(-1, "%zu", "18446744073709551615"),
        Make(5, "%td", "5"),
        Make(-1, "%td", "-1"),
        Make(4294967301LL, "%ld", kLongFromFourBillion),
        Make(-1, "%lx", kUnsignedLongMaxHex),
    });
}

// A floating value read as a narrow integer saturates at the type's range:
// 300.0 gives 127 under "%hhd" where the integer 300 wraps to 44.
TEST(BuildFromNum, FloatingValueSaturatesAtTheTypeRead) {
    RunCases({
        Make(300.0, "%hhd", "127"),
        Make(-1e300, "%hhd", "-128"),
        Make(1e300, "%hhu", "255"),
        Make(1e300, "%hd", "32767"),
        Make(-2.5, "%hu", "0"),
        Make(-2.9L, "%hd", "-2"),
        Make(std::nan(""), "%hhx", "0"),
        Make(1e300, "%I32d", "2147483647"),
        Make(-HUGE_VAL, "%I32d", "-2147483648"),
        Make(1e300, "%I64u", "18446744073709551615"),
        Make(-1e300L, "%Id", "-9223372036854775808"),
    });
}

// The Windows runtime's size prefixes mean the same on both systems: I64 64
// bits, I32 32 bits, I the pointer's width.
TEST(BuildFromNum, WindowsSizePrefixesOnBothSystems) {
    RunCases({
        Make(-5, "%I64d", "-5"),
        Make(1LL << 40, "%I64d", "1099511627776"),
        Make(ULLONG_MAX, "%I64u", "18446744073709551615"),
        Make(-1, "%I64x", "ffffffffffffffff"),
        Make(255u, "%I64X", "FF"),
        Make(LONG_MIN, "%I64i", kLongMin),
        Make(8, "%#I64o", "010"),
        Make(42, "%08I64d", "00000042"),
        Make(7, "%.3I64u", "007"),
        Make(-1, "%Id", "-1"),
        Make(-1, "%Iu", "18446744073709551615"),
        Make(1LL << 40, "%Ix", "10000000000"),
        Make(4294967301LL, "%I32d", "5"),  // the low 32 bits, as C reads them
        Make(4294967295LL, "%I32d", "-1"),
        Make(-1LL, "%I32u", "4294967295"),
        Make(-1, "%I32X", "FFFFFFFF"),
        Make(42, "[%-5I32d]", "[42   ]"),
        Make(2.5, "%I64f", "2.500000"),
    });
}

// A floating conversion prints the value at its own precision whatever the
// modifier says.
TEST(BuildFromNum, FloatingConversionIgnoresTheModifier) {
    RunCases({
        Make(1.5, "%Lf", "1.500000"),
        Make(1.5L, "%f", "1.500000"),
        Make(1.5, "%lf", "1.500000"),
        Make(2.5, "%hhf", "2.500000"),
        Make(300, "%hhe", "3.000000e+02"),
        Make(1LL << 62, "%.0I32f", "4611686018427387904"),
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
    RunCases({
        Make(1, none, nullptr),      Make(1, "", nullptr),       Make(1, "abc", nullptr),
        Make(1, "%%", nullptr),      Make(1, "%%d", nullptr),    Make(1, "%", nullptr),
        Make(1, "%5", nullptr),      Make(1, "%-", nullptr),     Make(1, "%.", nullptr),
        Make(1, "%l", nullptr),      Make(1, "%d%", nullptr),    Make(1, "%d%d", nullptr),
        Make(1, "%d %f", nullptr),   Make(1, "%n", nullptr),     Make(1, "%hhn", nullptr),
        Make(1, "%s", nullptr),      Make(1, "%p", nullptr),     Make(1, "%c", nullptr),
        Make(1, "%*d", nullptr),     Make(1.0, "%.*f", nullptr), Make(1, "%1$d", nullptr),
        Make(1, "%'d", nullptr),     Make(1, "%lld%n", nullptr), Make(1, "%llld", nullptr),
        Make(1, "%k", nullptr),      Make(1, "%C", nullptr),     Make(1, "%m", nullptr),
        Make(1.0, "%Lq", nullptr),   Make(1, "%I", nullptr),     Make(1, "%I64", nullptr),
        Make(1, "%I32.1d", nullptr), Make(1, "%I6d", nullptr),   Make(1, "%I3d", nullptr),
        Make(1, "%I128d", nullptr),  Make(1, "%II64d", nullptr), Make(1, "%I64lld", nullptr),
        Make(1, "%hI64d", nullptr),  Make(1, "%I64n", nullptr),  Make(1, "%I32s", nullptr),
        Make(1, "%I64p", nullptr),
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
