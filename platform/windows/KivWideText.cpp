#include "KivWideText.h"

#include "internal/KivUtf8.h"

namespace {

constexpr char32_t kHighFirst = 0xD800;
constexpr char32_t kLowFirst = 0xDC00;
constexpr char32_t kLowLast = 0xDFFF;

bool IsHigh(char32_t iCode) {
    return iCode >= kHighFirst && iCode < kLowFirst;
}
bool IsLow(char32_t iCode) {
    return iCode >= kLowFirst && iCode <= kLowLast;
}

void AppendUnits(char32_t iCode, std::wstring* oWide) {
    if (iCode < 0x10000) {
        oWide->push_back(static_cast<wchar_t>(iCode));
        return;
    }
    iCode -= 0x10000;
    oWide->push_back(static_cast<wchar_t>(kHighFirst + (iCode >> 10)));
    oWide->push_back(static_cast<wchar_t>(kLowFirst + (iCode & 0x3FF)));
}

}  // namespace

bool KivWideFromUtf8(const char* iText, std::size_t iLength, std::wstring* oWide) {
    oWide->clear();
    oWide->reserve(iLength);
    const auto* text = reinterpret_cast<const unsigned char*>(iText);
    bool afterHigh = false;
    for (std::size_t at = 0; at < iLength;) {
        const KivUtf8Char decoded = KivUtf8Decode(text + at, iLength - at, KivUtf8Rule::Generalised);
        if (decoded.length == 0 || (afterHigh && IsLow(decoded.code))) {
            oWide->clear();
            return false;
        }
        afterHigh = IsHigh(decoded.code);
        AppendUnits(decoded.code, oWide);
        at += decoded.length;
    }
    return true;
}

std::string KivUtf8FromWide(const wchar_t* iWide, std::size_t iLength) {
    std::string text;
    text.reserve(iLength);
    for (std::size_t i = 0; i < iLength; ++i) {
        char32_t code = static_cast<char16_t>(iWide[i]);
        if (IsHigh(code) && i + 1 < iLength && IsLow(static_cast<char16_t>(iWide[i + 1]))) {
            code = 0x10000 + ((code - kHighFirst) << 10) + (static_cast<char16_t>(iWide[i + 1]) - kLowFirst);
            ++i;
        }
        char encoded[4];
        text.append(encoded, static_cast<std::size_t>(KivUtf8Encode(code, encoded) - encoded));
    }
    return text;
}

std::string KivUtf8FromWide(const std::wstring& iWide) {
    return KivUtf8FromWide(iWide.data(), iWide.size());
}
