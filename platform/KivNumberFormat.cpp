// Number printing behind KivUnicodeString::BuildFromNum.
//
// The format is split into literal text and its one conversion; the
// conversion is rebuilt from the accepted parts only (flags, width and
// precision capped, a standard length modifier of the argument's real type)
// and only that rebuilt conversion goes to snprintf, with an argument of the
// type it names. An integer length modifier, C's or the Windows runtime's
// (I64, I32, I), names the type the value is converted to first, as printf
// would read an argument of that type.
#include "internal/KivNumberFormat.h"

#include "KivUnicodeString.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

constexpr int kMaxCount = KivUnicodeString::KivMaxFormatWidth;

// The integer type an integer conversion reads; Own is the value's type.
enum class ReadType { Own, Char, Short, Int32, Long, Int64, IntMax, Pointer };

struct Conversion {
    std::string flags;
    int width = -1;
    int precision = -1;
    ReadType read = ReadType::Own;
    char kind = 0;
};

struct ParsedFormat {
    std::string prefix;  // literal text, "%%" already reduced to "%"
    Conversion conversion;
    std::string suffix;
};

bool IsOneOf(char iChar, const char* iSet) {
    return iChar != '\0' && std::strchr(iSet, iChar) != nullptr;
}
bool IsDigit(char iChar) {
    return iChar >= '0' && iChar <= '9';
}
bool IsFloatingKind(char iKind) {
    return IsOneOf(iKind, "eEfFgGaA");
}
bool IsSignedKind(char iKind) {
    return IsOneOf(iKind, "di");
}
bool IsKnownKind(char iKind) {
    return IsFloatingKind(iKind) || IsOneOf(iKind, "diuoxX");
}

// A decimal count, capped at kMaxCount.
int ReadCount(const char*& ioCursor) {
    int value = 0;
    for (; IsDigit(*ioCursor); ++ioCursor) {
        value = value * 10 + (*ioCursor - '0');
        if (value > kMaxCount) value = kMaxCount;
    }
    return value;
}

struct LengthModifier {
    const char* text;
    ReadType read;
};

// Longest first where one begins another. L names long double only, so on an
// integer conversion it leaves the value's type, as no modifier does.
constexpr LengthModifier kLengthModifiers[] = {
    {"hh", ReadType::Char},   {"h", ReadType::Short},   {"ll", ReadType::Int64},  {"l", ReadType::Long},
    {"L", ReadType::Own},     {"q", ReadType::Int64},   {"j", ReadType::IntMax},  {"z", ReadType::Pointer},
    {"t", ReadType::Pointer}, {"I64", ReadType::Int64}, {"I32", ReadType::Int32}, {"I", ReadType::Pointer},
};

ReadType ReadLengthModifier(const char*& ioCursor) {
    for (const LengthModifier& modifier : kLengthModifiers) {
        const std::size_t length = std::strlen(modifier.text);
        if (std::strncmp(ioCursor, modifier.text, length) == 0) {
            ioCursor += length;
            return modifier.read;
        }
    }
    return ReadType::Own;
}

// Reads what follows a '%' up to its conversion character; false when refused
// (the text ends, '*', "%n", "%s", "%p", "%c" or any unknown character).
bool ReadConversion(const char*& ioCursor, Conversion& oConversion) {
    while (IsOneOf(*ioCursor, "-+ #0")) oConversion.flags += *ioCursor++;
    if (IsDigit(*ioCursor)) oConversion.width = ReadCount(ioCursor);
    if (*ioCursor == '.') {
        ++ioCursor;
        oConversion.precision = ReadCount(ioCursor);
    }
    oConversion.read = ReadLengthModifier(ioCursor);
    if (!IsKnownKind(*ioCursor)) return false;
    oConversion.kind = *ioCursor++;
    return true;
}

// Splits iFormat into literal text around exactly one conversion.
bool ParseFormat(const char* iFormat, ParsedFormat& oFormat) {
    if (!iFormat) return false;
    bool found = false;
    for (const char* cursor = iFormat; *cursor != '\0';) {
        std::string& literal = found ? oFormat.suffix : oFormat.prefix;
        if (*cursor != '%') {
            literal += *cursor++;
        } else if (cursor[1] == '%') {
            literal += '%';
            cursor += 2;
        } else if (found || !ReadConversion(++cursor, oFormat.conversion)) {
            return false;
        } else {
            found = true;
        }
    }
    return found;
}

// The standard modifier of an argument of the type given.
const char* ModifierOf(int) {
    return "";
}
const char* ModifierOf(unsigned int) {
    return "";
}
const char* ModifierOf(long) {
    return "l";
}
const char* ModifierOf(unsigned long) {
    return "l";
}
const char* ModifierOf(long long) {
    return "ll";
}
const char* ModifierOf(unsigned long long) {
    return "ll";
}
const char* ModifierOf(double) {
    return "";
}
const char* ModifierOf(long double) {
    return "L";
}

// The conversion as printf text; '#' is dropped where C leaves it undefined.
std::string ConversionText(const Conversion& iConversion, const char* iModifier) {
    std::string text = "%";
    for (char flag : iConversion.flags) {
        if (flag != '#' || !IsOneOf(iConversion.kind, "diu")) text += flag;
    }
    if (iConversion.width >= 0) text += std::to_string(iConversion.width);
    if (iConversion.precision >= 0) text += "." + std::to_string(iConversion.precision);
    return text + iModifier + iConversion.kind;
}

// Truncated towards zero, saturating at I's range, NaN giving 0.
template <typename I>
I Saturate(long double iValue) {
    const long double above = std::ldexp(1.0L, std::numeric_limits<I>::digits);
    const long double below = std::is_signed<I>::value ? -above : 0.0L;
    if (std::isnan(iValue)) return 0;
    if (iValue >= above) return std::numeric_limits<I>::max();
    if (iValue < below) return std::numeric_limits<I>::min();
    return static_cast<I>(iValue);
}

// The value as an argument of type I: an integer converted as C converts
// (modulo 2 to the width of I), a floating value saturated.
template <typename I, typename T>
I ReadAs(T iValue) {
    if constexpr (std::is_floating_point<T>::value) {
        return Saturate<I>(iValue);
    } else {
        return static_cast<I>(iValue);
    }
}

// What a variadic call passes for I: types narrower than int travel as int or
// unsigned int.
template <typename I>
using Passed = std::conditional_t<(sizeof(I) < sizeof(int)),
                                  std::conditional_t<std::is_signed<I>::value, int, unsigned int>, I>;

// A floating value read without a modifier is read as a 64-bit integer.
template <typename T>
using OwnInteger = std::conditional_t<std::is_floating_point<T>::value, long long, T>;

// Integers print as long double, which holds every 64-bit value exactly on this platform.
template <typename T>
auto AsFloating(T iValue) {
    if constexpr (std::is_floating_point<T>::value) {
        return iValue;
    } else {
        return static_cast<long double>(iValue);
    }
}

// Appends one converted value; the first call sizes the result, so nothing is truncated.
template <typename V>
bool AppendPrinted(const Conversion& iConversion, V iValue, std::string& ioText) {
    const std::string conversion = ConversionText(iConversion, ModifierOf(iValue));
    const int size = std::snprintf(nullptr, 0, conversion.c_str(), iValue);
    if (size < 0) return false;
    const std::size_t start = ioText.size();
    ioText.resize(start + static_cast<std::size_t>(size) + 1);
    std::snprintf(&ioText[start], static_cast<std::size_t>(size) + 1, conversion.c_str(), iValue);
    ioText.resize(start + static_cast<std::size_t>(size));
    return true;
}

// The value read as Signed or Unsigned, after the conversion's signedness.
template <typename Signed, typename Unsigned, typename T>
bool AppendIntegerAs(const Conversion& iConversion, T iValue, std::string& ioText) {
    if (IsSignedKind(iConversion.kind)) {
        return AppendPrinted(iConversion, static_cast<Passed<Signed>>(ReadAs<Signed>(iValue)), ioText);
    }
    return AppendPrinted(iConversion, static_cast<Passed<Unsigned>>(ReadAs<Unsigned>(iValue)), ioText);
}

template <typename T>
bool AppendInteger(const Conversion& iConversion, T iValue, std::string& ioText) {
    switch (iConversion.read) {
        case ReadType::Char:
            return AppendIntegerAs<signed char, unsigned char>(iConversion, iValue, ioText);
        case ReadType::Short:
            return AppendIntegerAs<short, unsigned short>(iConversion, iValue, ioText);
        case ReadType::Int32:
            return AppendIntegerAs<std::int32_t, std::uint32_t>(iConversion, iValue, ioText);
        case ReadType::Long:
            return AppendIntegerAs<long, unsigned long>(iConversion, iValue, ioText);
        case ReadType::Int64:
            return AppendIntegerAs<std::int64_t, std::uint64_t>(iConversion, iValue, ioText);
        case ReadType::IntMax:
            return AppendIntegerAs<std::intmax_t, std::uintmax_t>(iConversion, iValue, ioText);
        case ReadType::Pointer:
            return AppendIntegerAs<std::ptrdiff_t, std::size_t>(iConversion, iValue, ioText);
        case ReadType::Own:
            break;
    }
    using Own = OwnInteger<T>;
    return AppendIntegerAs<std::make_signed_t<Own>, std::make_unsigned_t<Own>>(iConversion, iValue, ioText);
}

// A floating conversion ignores the length modifier: the value keeps its precision.
template <typename T>
bool AppendConverted(const Conversion& iConversion, T iValue, std::string& ioText) {
    if (IsFloatingKind(iConversion.kind)) return AppendPrinted(iConversion, AsFloating(iValue), ioText);
    return AppendInteger(iConversion, iValue, ioText);
}

template <typename T>
bool FormatNumber(T iValue, const char* iFormat, std::string& oText) {
    ParsedFormat format;
    oText.clear();
    if (!ParseFormat(iFormat, format)) return false;
    oText = format.prefix;
    if (!AppendConverted(format.conversion, iValue, oText)) return false;
    oText += format.suffix;
    return true;
}

}  // namespace

bool KivFormatNumber(int iValue, const char* iFormat, std::string& oText) {
    return FormatNumber(iValue, iFormat, oText);
}
bool KivFormatNumber(unsigned int iValue, const char* iFormat, std::string& oText) {
    return FormatNumber(iValue, iFormat, oText);
}
bool KivFormatNumber(long iValue, const char* iFormat, std::string& oText) {
    return FormatNumber(iValue, iFormat, oText);
}
bool KivFormatNumber(unsigned long iValue, const char* iFormat, std::string& oText) {
    return FormatNumber(iValue, iFormat, oText);
}
bool KivFormatNumber(long long iValue, const char* iFormat, std::string& oText) {
    return FormatNumber(iValue, iFormat, oText);
}
bool KivFormatNumber(unsigned long long iValue, const char* iFormat, std::string& oText) {
    return FormatNumber(iValue, iFormat, oText);
}
bool KivFormatNumber(double iValue, const char* iFormat, std::string& oText) {
    return FormatNumber(iValue, iFormat, oText);
}
bool KivFormatNumber(long double iValue, const char* iFormat, std::string& oText) {
    return FormatNumber(iValue, iFormat, oText);
}
