#include "KivWideText.h"

namespace {

constexpr char32_t kHighFirst = 0xD800;
constexpr char32_t kLowFirst = 0xDC00;
constexpr char32_t kLowLast = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsContinuation(unsigned char iByte) {
    return (iByte & 0xC0) == 0x80;
}

// Length of the sequence that iLead starts, 0 for a byte that starts none.
int SequenceLength(unsigned char iLead) {
    if (iLead < 0x80) return 1;
    if (iLead >= 0xC2 && iLead <= 0xDF) return 2;
    if (iLead >= 0xE0 && iLead <= 0xEF) return 3;
    if (iLead >= 0xF0 && iLead <= 0xF4) return 4;
    return 0;
}

char32_t SmallestOfLength(int iLength) {
    static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return smallest[iLength];
}

// Decodes one sequence at ioAt; false when it is not WTF-8.
bool DecodeOne(const unsigned char* iText, std::size_t iLength, std::size_t* ioAt, char32_t* oCode) {
    const int length = SequenceLength(iText[*ioAt]);
    if (length == 0 || *ioAt + static_cast<std::size_t>(length) > iLength) return false;
    char32_t code = length == 1 ? iText[*ioAt] : iText[*ioAt] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char byte = iText[*ioAt + static_cast<std::size_t>(i)];
        if (!IsContinuation(byte)) return false;
        code = (code << 6) | (byte & 0x3F);
    }
    if (code < SmallestOfLength(length) || code > kLastCodePoint) return false;
    *ioAt += static_cast<std::size_t>(length);
    *oCode = code;
    return true;
}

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

void AppendUtf8(char32_t iCode, std::string* oText) {
    if (iCode < 0x80) {
        oText->push_back(static_cast<char>(iCode));
    } else if (iCode < 0x800) {
        oText->push_back(static_cast<char>(0xC0 | (iCode >> 6)));
        oText->push_back(static_cast<char>(0x80 | (iCode & 0x3F)));
    } else if (iCode < 0x10000) {
        oText->push_back(static_cast<char>(0xE0 | (iCode >> 12)));
        oText->push_back(static_cast<char>(0x80 | ((iCode >> 6) & 0x3F)));
        oText->push_back(static_cast<char>(0x80 | (iCode & 0x3F)));
    } else {
        oText->push_back(static_cast<char>(0xF0 | (iCode >> 18)));
        oText->push_back(static_cast<char>(0x80 | ((iCode >> 12) & 0x3F)));
        oText->push_back(static_cast<char>(0x80 | ((iCode >> 6) & 0x3F)));
        oText->push_back(static_cast<char>(0x80 | (iCode & 0x3F)));
    }
}

}  // namespace

bool KivWideFromUtf8(const char* iText, std::size_t iLength, std::wstring* oWide) {
    oWide->clear();
    oWide->reserve(iLength);
    const auto* text = reinterpret_cast<const unsigned char*>(iText);
    std::size_t at = 0;
    bool afterHigh = false;
    while (at < iLength) {
        char32_t code = 0;
        if (!DecodeOne(text, iLength, &at, &code) || (afterHigh && IsLow(code))) {
            oWide->clear();
            return false;
        }
        afterHigh = IsHigh(code);
        AppendUnits(code, oWide);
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
        AppendUtf8(code, &text);
    }
    return text;
}

std::string KivUtf8FromWide(const std::wstring& iWide) {
    return KivUtf8FromWide(iWide.data(), iWide.size());
}
