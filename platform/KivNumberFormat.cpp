// Number printing behind KivUnicodeString::BuildFromNum.
//
// The format is split into literal text and its one conversion; the
// conversion is rebuilt from the accepted parts only (flags, width and
// precision capped, the length modifier of the value's real type) and only
// that rebuilt conversion goes to snprintf, with an argument of the type it
// names.
#include "internal/KivNumberFormat.h"

#include "KivUnicodeString.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

constexpr int kMaxCount = KivUnicodeString::KivMaxFormatWidth;

struct Conversion {
    std::string flags;
    int width = -1;
    int precision = -1;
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

// The caller's modifier is dropped: the value's type decides.
void SkipLengthModifier(const char*& ioCursor) {
    static const char* const kModifiers[] = {"hh", "ll", "h", "l", "L", "j", "z", "t", "q"};
    for (const char* modifier : kModifiers) {
        const std::size_t length = std::strlen(modifier);
        if (std::strncmp(ioCursor, modifier, length) == 0) {
            ioCursor += length;
            return;
        }
    }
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
    SkipLengthModifier(ioCursor);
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

const char* LengthModifier(int) {
    return "";
}
const char* LengthModifier(unsigned int) {
    return "";
}
const char* LengthModifier(long) {
    return "l";
}
const char* LengthModifier(unsigned long) {
    return "l";
}
const char* LengthModifier(long long) {
    return "ll";
}
const char* LengthModifier(unsigned long long) {
    return "ll";
}
const char* LengthModifier(double) {
    return "";
}
const char* LengthModifier(long double) {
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

long long SaturateToSigned(long double iValue) {
    if (std::isnan(iValue)) return 0;
    if (iValue >= 9223372036854775808.0L) return LLONG_MAX;
    if (iValue < -9223372036854775808.0L) return LLONG_MIN;
    return static_cast<long long>(iValue);
}

unsigned long long SaturateToUnsigned(long double iValue) {
    if (std::isnan(iValue) || iValue <= 0) return 0;
    if (iValue >= 18446744073709551616.0L) return ULLONG_MAX;
    return static_cast<unsigned long long>(iValue);
}

// An integer keeps its width and takes the conversion's signedness; a
// floating value is truncated towards zero, saturating, NaN giving 0.
template <typename T>
auto AsSigned(T iValue) {
    if constexpr (std::is_floating_point<T>::value) {
        return SaturateToSigned(iValue);
    } else {
        return static_cast<std::make_signed_t<T>>(iValue);
    }
}

template <typename T>
auto AsUnsigned(T iValue) {
    if constexpr (std::is_floating_point<T>::value) {
        return SaturateToUnsigned(iValue);
    } else {
        return static_cast<std::make_unsigned_t<T>>(iValue);
    }
}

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
    const std::string conversion = ConversionText(iConversion, LengthModifier(iValue));
    const int size = std::snprintf(nullptr, 0, conversion.c_str(), iValue);
    if (size < 0) return false;
    const std::size_t start = ioText.size();
    ioText.resize(start + static_cast<std::size_t>(size) + 1);
    std::snprintf(&ioText[start], static_cast<std::size_t>(size) + 1, conversion.c_str(), iValue);
    ioText.resize(start + static_cast<std::size_t>(size));
    return true;
}

template <typename T>
bool AppendConverted(const Conversion& iConversion, T iValue, std::string& ioText) {
    if (IsFloatingKind(iConversion.kind)) return AppendPrinted(iConversion, AsFloating(iValue), ioText);
    if (IsSignedKind(iConversion.kind)) return AppendPrinted(iConversion, AsSigned(iValue), ioText);
    return AppendPrinted(iConversion, AsUnsigned(iValue), ioText);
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
