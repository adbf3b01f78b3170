#include "KivXalTraces.h"
#include "ReportsTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace reportstest;

namespace {

// long has 64 bits on Linux and 32 on 64-bit Windows.
#ifdef _WIN32
constexpr const char* kLongMin = "-2147483648";
constexpr const char* kUnsignedLongMax = "4294967295";
#else
constexpr const char* kLongMin = "-9223372036854775808";
constexpr const char* kUnsignedLongMax = "18446744073709551615";
#endif

// Each format carries the length modifier of its argument, such as %ld for long and %Lf for long
// double, and the limit values show that nothing is narrowed on the way. In "%03d" the sign counts
// towards the width, so -5 gives "-05".
TEST(ValueFormatting, DumpValPassesTheFormatForEachType) {
    const struct {
        KivUnicodeString dumped;
        const char* expected;
    } cases[] = {
        {KivXalTraces::DumpVal(-5, "%03d"), "-05"},
        {KivXalTraces::DumpVal(255u, "%X"), "FF"},
        {KivXalTraces::DumpVal(LONG_MIN, "%ld"), kLongMin},
        {KivXalTraces::DumpVal(ULONG_MAX, "%lu"), kUnsignedLongMax},
        {KivXalTraces::DumpVal(LLONG_MIN, "%lld"), "-9223372036854775808"},
        {KivXalTraces::DumpVal(ULLONG_MAX, "%llx"), "ffffffffffffffff"},
        {KivXalTraces::DumpVal(7.0, "%.2f"), "7.00"},
        {KivXalTraces::DumpVal(2.5L, "%.1Lf"), "2.5"},
        {KivXalTraces::DumpVal(1, "n=%d%%"), "n=1%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Text(c.dumped), c.expected);
    }
}

// The Windows runtime's size prefixes read the same on both systems, and a
// size prefix converts the value to the type it names, whatever the overload.
TEST(ValueFormatting, DumpValReadsTheSizePrefixOfEachType) {
    const struct {
        KivUnicodeString dumped;
        const char* expected;
    } cases[] = {
        {KivXalTraces::DumpVal(-5, "%I64d"), "-5"},
        {KivXalTraces::DumpVal(4294967295u, "%I64d"), "4294967295"},
        {KivXalTraces::DumpVal(-1L, "%I64x"), "ffffffffffffffff"},
        {KivXalTraces::DumpVal(ULONG_MAX, "%I64u"), kUnsignedLongMax},
        {KivXalTraces::DumpVal(4294967301LL, "%I32d"), "5"},  // the low 32 bits
        {KivXalTraces::DumpVal(ULLONG_MAX, "%Id"), "-1"},
        {KivXalTraces::DumpVal(-1, "%Iu"), "18446744073709551615"},
        {KivXalTraces::DumpVal(1e300, "%I32u"), "4294967295"},
        {KivXalTraces::DumpVal(300, "%hhd"), "44"},
        {KivXalTraces::DumpVal(70000u, "%hu"), "4464"},
        {KivXalTraces::DumpVal(300.0, "%hhd"), "127"},  // a floating value saturates
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Text(c.dumped), c.expected);
    }
}

// No default of its own: what the platform makes of a null or refused format.
TEST(ValueFormatting, DumpValAddsNoDefaultFormat) {
    // The expected text comes from the same conversion with the same null format, so the test
    // depends on no particular platform's answer.
    KivUnicodeString expected;
    expected.BuildFromNum(12, nullptr);
    EXPECT_EQ(Text(KivXalTraces::DumpVal(12, nullptr)), Text(expected));
    EXPECT_EQ(Text(KivXalTraces::DumpVal(12, "%s")), "");
}

// A unit is used from 10 of it upwards, in steps of 1024: 10239 stays in bytes and 10240 becomes
// 10 Ko. The count is rounded down, so 10485759 is 10239 Ko, one byte short of 10 Mo. Go is the
// last unit, which is why 2^60 shows 2^30 of them in exponent form.
TEST(ValueFormatting, SizesTakeTheLargestUnitOfWhichThereAreTen) {
    const struct {
        double size;
        const char* expected;
    } cases[] = {
        {0, "0  o"},
        {10239, "10239  o"},
        {10239.9, "10239  o"},
        {10240, "10 Ko"},
        {10485759, "10239 Ko"},
        {10485760, "10 Mo"},
        {10737418239.0, "10239 Mo"},
        {10737418240.0, "10 Go"},
        {std::ldexp(1.0, 60), "1.07374e+09 Go"},
        {-1.5, "-2  o"},  // rounded towards minus infinity
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Text(KivXalTraces::GetSizeWithUnit(c.size, nullptr)), c.expected);
    }
}

TEST(ValueFormatting, SizeFormatAndNotANumber) {
    // The caller's format applies to the scaled number, 20480 / 1024 = 20, and the unit is added
    // after it.
    EXPECT_EQ(Text(KivXalTraces::GetSizeWithUnit(20480.0, "%.1f")), "20.0 Ko");
    // Not a number fails every bound and takes the last unit.
    const std::string nan =
        Text(KivXalTraces::GetSizeWithUnit(std::numeric_limits<double>::quiet_NaN(), nullptr));
    // Only the unit is compared, since platforms spell a printed NaN differently.
    EXPECT_EQ(nan.substr(nan.size() - 3), " Go") << nan;
}

// Short addresses are padded with zeros, so ABCDEF gets ten of them, and null is written like any
// other address. The last case expects 64-bit pointers.
TEST(ValueFormatting, PointersHaveSixteenUpperCaseDigits) {
    const struct {
        std::uintptr_t address;
        const char* expected;
    } cases[] = {
        {0, "0x0000000000000000"},
        {0xABCDEF, "0x0000000000ABCDEF"},
        {UINTPTR_MAX, "0xFFFFFFFFFFFFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Text(KivXalTraces::DumpPointer(reinterpret_cast<const void*>(c.address))), c.expected);
    }
}

// These dumps give empty text even for ordinary input such as 640 by 480 or the address of a real
// object, so callers get nothing to print from them.
TEST(ValueFormatting, ImageAndInterfaceDumpsAreEmpty) {
    int value = 0;
    EXPECT_TRUE(KivXalTraces::DumpBaseUnknwon(nullptr, "x").IsEmpty());
    EXPECT_TRUE(KivXalTraces::DumpTSBaseUnknwon(nullptr, "x").IsEmpty());
    EXPECT_TRUE(KivXalTraces::DumpClass(&value, "name", "class").IsEmpty());
    EXPECT_TRUE(KivXalTraces::DumpBitsPerPixels(24).IsEmpty());
    EXPECT_TRUE(KivXalTraces::DumpPixelSizes(1.5f, -2.0f).IsEmpty());
    EXPECT_TRUE(KivXalTraces::DumpResolution(640, 480).IsEmpty());
    EXPECT_TRUE(KivXalTraces::DumpSignedResolution(-1, 1).IsEmpty());
}

}  // namespace
