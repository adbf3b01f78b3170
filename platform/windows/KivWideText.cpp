#include "KivWideText.h"

#include "KivFullPath.h"
#include "internal/KivSystemPath.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwctype>

namespace {

constexpr char32_t kHighFirst = 0xD800;
constexpr char32_t kLowFirst = 0xDC00;
constexpr char32_t kLowLast = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;
// Longest path that the classic calls take, less room for a file name that
// CreateDirectoryW wants left.
constexpr std::size_t kClassicPathLimit = MAX_PATH - 12;
// Longest path that the system takes, in its \\?\ form: the units that its
// counted strings hold.
constexpr std::size_t kLongestPath = 32767;

bool IsContinuation(unsigned char iByte) {
    return (iByte & 0xC0) == 0x80;
}

// Length of the sequence that iLead starts, 0 for a byte that starts none.
int SequenceLength(unsigned char iLead) {
    // C0 and C1 could only start overlong forms of ASCII, and F5 and above would pass 10FFFF, so
    // both ranges fall through to 0.
    if (iLead < 0x80) return 1;
    if (iLead >= 0xC2 && iLead <= 0xDF) return 2;
    if (iLead >= 0xE0 && iLead <= 0xEF) return 3;
    if (iLead >= 0xF0 && iLead <= 0xF4) return 4;
    return 0;
}

char32_t SmallestOfLength(int iLength) {
    // Indexed by sequence length, 1 to 4; entry 0 only fills the place of a length that DecodeOne
    // has already refused.
    static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return smallest[iLength];
}

// Decodes one sequence at ioAt; false when it is not WTF-8.
bool DecodeOne(const unsigned char* iText, std::size_t iLength, std::size_t* ioAt, char32_t* oCode) {
    const int length = SequenceLength(iText[*ioAt]);
    // Checked before any continuation byte is read, so a sequence cut off by the end of the text
    // is never read past iLength.
    if (length == 0 || *ioAt + static_cast<std::size_t>(length) > iLength) return false;
    // The shift leaves the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
    char32_t code = length == 1 ? iText[*ioAt] : iText[*ioAt] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char byte = iText[*ioAt + static_cast<std::size_t>(i)];
        if (!IsContinuation(byte)) return false;
        code = (code << 6) | (byte & 0x3F);
    }
    // Refuses what the lead byte alone can't: E0 80 80 decodes to 0, below 0x800, and F4 90 80 80
    // to 0x110000. Surrogates pass here on purpose; the caller judges pairs.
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
    // For 1F600 this leaves F600: the top ten bits, 3D, give D83D and the low ten, 200, give DE00.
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

// \\?\ and \\.\ paths are given to the system as they are.
bool IsDevicePath(const std::wstring& iPath) {
    return iPath.size() >= 4 && iPath[0] == L'\\' && iPath[1] == L'\\' &&
           (iPath[2] == L'?' || iPath[2] == L'.') && iPath[3] == L'\\';
}

// \\?\C: alone, which the system takes for the volume itself, not its root
// folder (a path object keeps no separator at the end of \\?\C:\).
bool IsDrivesDevicePath(const std::wstring& iPath) {
    return iPath.size() == 6 && IsDevicePath(iPath) && iPath[2] == L'?' && iswalpha(iPath[4]) &&
           iPath[5] == L':';
}

// A path that the classic calls would take otherwise than written, or not
// at all, becomes the \\?\ form of its full path: one with a name that the
// system would trim or take for a device, made with that name kept, and one
// too long for them.
// A path refused before the system is asked: the last error tells why.
bool Refuse(DWORD iError) {
    SetLastError(iError);
    return false;
}

bool MakeLongWhereNeeded(std::wstring* ioWide) {
    const bool trimmed = KivHasTrimmedName(*ioWide) || KivHasDeviceName(*ioWide);
    if (!trimmed && ioWide->size() < kClassicPathLimit) return true;
    std::wstring full;
    if (!(trimmed ? KivUntrimmedFullPath(*ioWide, &full) : KivSystemFullPath(*ioWide, &full))) return false;
    *ioWide = trimmed || full.size() >= kClassicPathLimit ? KivLongForm(full) : full;
    return true;
}

// \\.\C:\..., which the system makes full as it makes C:\..., names trimmed
// and devices found alike: given as that path is, else as it is.
bool IsDrivesLocalDevicePath(const std::wstring& iPath) {
    return iPath.size() >= 7 && iPath.compare(0, 4, L"\\\\.\\") == 0 && iswalpha(iPath[4]) &&
           iPath[5] == L':' && iPath[6] == L'\\';
}

bool MakeLocalDevicePathLongWhereNeeded(std::wstring* ioWide) {
    std::wstring drivePath = ioWide->substr(4);
    if (!MakeLongWhereNeeded(&drivePath)) return false;
    if (IsDevicePath(drivePath)) *ioWide = std::move(drivePath);
    return true;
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
        // A low surrogate right after a high one is refused, since encoding the resulting units
        // would give four bytes instead of these six.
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
            // The reverse of AppendUnits: D83D DE00 gives 10000 + F400 + 200 = 1F600. A surrogate
            // without its partner skips this and is encoded alone in three bytes.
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

bool KivWin32Path(const char* iPath, std::size_t iLength, std::wstring* oWide) {
    if (iPath == nullptr || std::memchr(iPath, '\0', iLength) != nullptr) return Refuse(ERROR_INVALID_NAME);
    if (!KivWideFromUtf8(iPath, iLength, oWide)) return Refuse(ERROR_INVALID_NAME);
    // A slash is never part of a name, but after \\?\ the system would take it for one.
    std::replace(oWide->begin(), oWide->end(), L'/', L'\\');
    // Longer than any path the system takes: it would act on a part of it.
    if (oWide->size() > kLongestPath) return Refuse(ERROR_FILENAME_EXCED_RANGE);
    if (IsDrivesDevicePath(*oWide)) oWide->push_back(L'\\');
    if (IsDrivesLocalDevicePath(*oWide) && !MakeLocalDevicePathLongWhereNeeded(oWide)) return false;
    if (!IsDevicePath(*oWide) && !MakeLongWhereNeeded(oWide)) return false;
    return oWide->size() <= kLongestPath || Refuse(ERROR_FILENAME_EXCED_RANGE);
}

bool KivWin32Path(const KivUnicodeString& iPath, std::wstring* oWide) {
    const char* text = KivSystemPath(iPath);
    if (text == nullptr) return Refuse(ERROR_INVALID_NAME);
    return KivWin32Path(text, iPath.GetLengthInBytes(), oWide);
}
