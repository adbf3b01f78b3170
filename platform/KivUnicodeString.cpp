// KivUnicodeChar and KivUnicodeString: code points with a UTF-8 view.
#include "KivUnicodeString.h"

#include "internal/KivCaseMapping.h"
#include "internal/KivNumberFormat.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr char32_t kEscapeBase = 0xDC00;
constexpr char32_t kFirstEscape = 0xDC80;
constexpr char32_t kLastEscape = 0xDCFF;
constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char iByte) { return (iByte & 0xC0) == 0x80; }

// Length of the sequence a lead byte announces and the allowed range of its
// second byte (this range excludes overlong forms, surrogates and code points
// above U+10FFFF); 0 for a byte that cannot start a sequence.
struct LeadByteRule {
    int length;
    unsigned char secondMin;
    unsigned char secondMax;
};

LeadByteRule RuleOfLeadByte(unsigned char iByte) {
    if (iByte >= 0xC2 && iByte <= 0xDF) return {2, 0x80, 0xBF};
    if (iByte == 0xE0) return {3, 0xA0, 0xBF};
    if (iByte == 0xED) return {3, 0x80, 0x9F};
    if (iByte >= 0xE1 && iByte <= 0xEF) return {3, 0x80, 0xBF};
    if (iByte == 0xF0) return {4, 0x90, 0xBF};
    if (iByte >= 0xF1 && iByte <= 0xF3) return {4, 0x80, 0xBF};
    if (iByte == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Decodes one code point at ioCursor (before iEnd) and moves past it. A byte
// that does not start a valid sequence becomes its escape U+DC80..U+DCFF and
// only that byte is consumed.
char32_t DecodeOne(const unsigned char*& ioCursor, const unsigned char* iEnd) {
    const unsigned char lead = *ioCursor;
    if (lead < 0x80) {
        ++ioCursor;
        return lead;
    }
    const LeadByteRule rule = RuleOfLeadByte(lead);
    const bool complete = rule.length > 0 && iEnd - ioCursor >= rule.length &&
                          ioCursor[1] >= rule.secondMin && ioCursor[1] <= rule.secondMax &&
                          (rule.length < 3 || IsContinuation(ioCursor[2])) &&
                          (rule.length < 4 || IsContinuation(ioCursor[3]));
    if (!complete) {
        ++ioCursor;
        return kEscapeBase + lead;
    }
    char32_t code = lead & (0x7F >> rule.length);
    for (int i = 1; i < rule.length; ++i) code = (code << 6) | (ioCursor[i] & 0x3F);
    ioCursor += rule.length;
    return code;
}

bool AllAscii8(const unsigned char* iBytes) {
    std::uint64_t word;
    std::memcpy(&word, iBytes, sizeof word);
    return (word & 0x8080808080808080ull) == 0;
}

void DecodeUtf8(const char* iText, std::size_t iLength, std::u32string& oChars) {
    oChars.resize(iLength);
    char32_t* out = &oChars[0];
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(iText);
    const unsigned char* end = cursor + iLength;
    while (cursor != end) {
        if (end - cursor >= 8 && AllAscii8(cursor)) {
            for (int i = 0; i < 8; ++i) out[i] = cursor[i];
            out += 8;
            cursor += 8;
        } else {
            *out++ = DecodeOne(cursor, end);
        }
    }
    oChars.resize(static_cast<std::size_t>(out - oChars.data()));
}

// UTF-8 byte count of one code point; lone surrogates other than the escapes
// and values above U+10FFFF are written as U+FFFD.
std::size_t EncodedLength(char32_t iCode) {
    if (iCode < 0x80) return 1;
    if (iCode < 0x800) return 2;
    if (iCode >= kFirstEscape && iCode <= kLastEscape) return 1;
    if (iCode < 0x10000 || iCode > 0x10FFFF) return 3;
    return 4;
}

char* EncodeOne(char32_t iCode, char* oOut) {
    if (iCode < 0x80 || (iCode >= kFirstEscape && iCode <= kLastEscape)) {
        *oOut++ = static_cast<char>(iCode < 0x80 ? iCode : iCode - kEscapeBase);
        return oOut;
    }
    if ((iCode >= 0xD800 && iCode <= 0xDFFF) || iCode > 0x10FFFF) iCode = kReplacement;
    const std::size_t length = EncodedLength(iCode);
    static const unsigned char kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (std::size_t i = length - 1; i > 0; --i) {
        oOut[i] = static_cast<char>(0x80 | (iCode & 0x3F));
        iCode >>= 6;
    }
    oOut[0] = static_cast<char>(kLeadMarks[length] | iCode);
    return oOut + length;
}

std::size_t EncodedLength(const std::u32string& iChars) {
    std::size_t bytes = 0;
    for (char32_t code : iChars) bytes += EncodedLength(code);
    return bytes;
}

void EncodeUtf8(const std::u32string& iChars, std::string& oText) {
    const std::size_t bytes = EncodedLength(iChars);
    oText.resize(bytes);
    char* out = &oText[0];
    if (bytes == iChars.size()) {
        for (char32_t code : iChars) *out++ = static_cast<char>(code < 0x80 ? code : code - kEscapeBase);
        return;
    }
    for (char32_t code : iChars) out = EncodeOne(code, out);
}

char32_t SimpleLowerCase(char32_t iCode) {
    if (iCode < 0x80) return (iCode >= U'A' && iCode <= U'Z') ? iCode + 32 : iCode;
    const KivCaseRun* begin = KivLowerCaseRuns;
    const KivCaseRun* end = KivLowerCaseRuns + KivLowerCaseRunCount;
    const KivCaseRun* after = std::upper_bound(begin, end, iCode,
        [](char32_t iValue, const KivCaseRun& iRun) { return iValue < iRun.first; });
    if (after == begin) return iCode;
    const KivCaseRun& run = after[-1];
    if (iCode > run.last || (iCode - run.first) % static_cast<char32_t>(run.stride) != 0) return iCode;
    return static_cast<char32_t>(static_cast<std::int64_t>(iCode) + run.delta);
}

int ClipToLength(int iValue, int iLength) { return std::min(std::max(iValue, 0), iLength); }

bool IsOneBytePerChar(const std::string& iText, const std::u32string& iChars) {
    return iText.size() == iChars.size();
}

}  // namespace

KivUnicodeChar::KivUnicodeChar(char iChar) {
    const unsigned char byte = static_cast<unsigned char>(iChar);
    _code = byte < 0x80 ? byte : kEscapeBase + byte;
}

KivUnicodeString::KivUnicodeString(const char* iText) : KivUnicodeString(iText, iText ? std::strlen(iText) : 0) {}

// The bytes are kept as the 8-bit view: decoding and encoding again gives them back unchanged.
KivUnicodeString::KivUnicodeString(const char* iText, std::size_t iLength) {
    if (!iText) iLength = 0;
    if (iLength > 0) DecodeUtf8(iText, iLength, _chars);
    _utf8.assign(iLength > 0 ? iText : "", iLength);
    _utf8Valid = true;
}

KivUnicodeString::KivUnicodeString(const KivUnicodeChar& iChar, int iCount)
    : _chars(static_cast<std::size_t>(std::max(iCount, 0)), iChar.GetCode()) {
    Changed();
}

KivUnicodeString::KivUnicodeString(const KivUnicodeString&) = default;
KivUnicodeString& KivUnicodeString::operator=(const KivUnicodeString&) = default;

// A moved-from string is empty, with an empty view.
KivUnicodeString::KivUnicodeString(KivUnicodeString&& ioOther) noexcept
    : _chars(std::move(ioOther._chars)), _utf8(std::move(ioOther._utf8)), _utf8Valid(ioOther._utf8Valid) {
    ioOther._chars.clear();
    ioOther._utf8.clear();
}

KivUnicodeString& KivUnicodeString::operator=(KivUnicodeString&& ioOther) noexcept {
    if (this != &ioOther) {
        _chars.swap(ioOther._chars);
        _utf8.swap(ioOther._utf8);
        _utf8Valid = ioOther._utf8Valid;
        ioOther._chars.clear();
        ioOther._utf8.clear();
    }
    return *this;
}
KivUnicodeString::~KivUnicodeString() = default;

KivUnicodeString& KivUnicodeString::operator=(const char* iText) {
    return *this = KivUnicodeString(iText);
}

KivUnicodeChar KivUnicodeString::operator[](std::size_t iPosition) const {
    return KivUnicodeChar(iPosition < _chars.size() ? _chars[iPosition] : U'\0');
}

KivUnicodeString KivUnicodeString::SubString(int iStart, int iLength) const {
    KivUnicodeString result;
    const int length = GetLengthInChar();
    if (iStart < 0 || iStart >= length || iLength <= 0) return result;
    const std::size_t start = static_cast<std::size_t>(iStart);
    const std::size_t count = static_cast<std::size_t>(std::min(iLength, length - iStart));
    result._chars.assign(_chars, start, count);
    result._utf8Valid = _utf8Valid && IsOneBytePerChar(_utf8, _chars);
    if (result._utf8Valid) result._utf8.assign(_utf8, start, count);
    return result;
}

KivUnicodeString& KivUnicodeString::Insert(int iPosition, const KivUnicodeString& iText) {
    const std::size_t position = static_cast<std::size_t>(ClipToLength(iPosition, GetLengthInChar()));
    if (&iText == this) {
        const std::u32string copy = _chars;
        _chars.insert(position, copy);
    } else {
        _chars.insert(position, iText._chars);
    }
    Changed();
    return *this;
}

// The 8-bit view stays filled when both views are: the encoding of a
// concatenation is the concatenation of the encodings.
KivUnicodeString& KivUnicodeString::Append(const KivUnicodeString& iText) {
    const bool keepView = _utf8Valid && iText._utf8Valid;
    if (keepView) _utf8.append(iText._utf8);
    _chars.append(iText._chars);
    _utf8Valid = keepView;
    return *this;
}

KivUnicodeString& KivUnicodeString::Append(const KivUnicodeChar& iChar) {
    _chars.push_back(iChar.GetCode());
    Changed();
    return *this;
}

int KivUnicodeString::ReplaceAll(const KivUnicodeString& iOld, const KivUnicodeString& iNew) {
    if (iOld._chars.empty()) return 0;
    std::u32string result;
    int count = 0;
    std::size_t from = 0;
    for (std::size_t found = _chars.find(iOld._chars); found != std::u32string::npos;
         found = _chars.find(iOld._chars, from)) {
        result.append(_chars, from, found - from).append(iNew._chars);
        from = found + iOld._chars.size();
        ++count;
    }
    if (count == 0) return 0;
    result.append(_chars, from, std::u32string::npos);
    _chars.swap(result);
    Changed();
    return count;
}

KivUnicodeString& KivUnicodeString::ToLower() {
    bool changed = false;
    for (char32_t& code : _chars) {
        const char32_t lower = SimpleLowerCase(code);
        changed |= lower != code;
        code = lower;
    }
    if (changed) Changed();
    return *this;
}

void KivUnicodeString::Reserve(int iLength) {
    if (iLength > 0) _chars.reserve(static_cast<std::size_t>(iLength));
}

int KivUnicodeString::SearchSubString(const KivUnicodeString& iText, int iPosition, KivSearchMode iMode) const {
    const std::size_t found = iMode == SearchBackward
        ? _chars.rfind(iText._chars)
        : _chars.find(iText._chars, static_cast<std::size_t>(std::max(iPosition, 0)));
    return found == std::u32string::npos ? -1 : static_cast<int>(found);
}

int KivUnicodeString::FindPosition(const KivUnicodeString& iText, int iPosition) const {
    return SearchSubString(iText, iPosition, SearchForward) + 1;
}

int KivUnicodeString::Compare(const KivUnicodeString& iOther) const {
    if (_chars == iOther._chars) return 2;
    if (_chars.size() != iOther._chars.size()) return 0;
    for (std::size_t i = 0; i < _chars.size(); ++i) {
        if (SimpleLowerCase(_chars[i]) != SimpleLowerCase(iOther._chars[i])) return 0;
    }
    return 1;
}

bool KivUnicodeString::operator==(const char* iText) const {
    if (!iText) return _chars.empty();
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(iText);
    const unsigned char* end = cursor + std::strlen(iText);
    for (char32_t code : _chars) {
        if (cursor == end || DecodeOne(cursor, end) != code) return false;
    }
    return cursor == end;
}

const char* KivUnicodeString::ConvertToChar() const {
    if (!_utf8Valid) {
        EncodeUtf8(_chars, _utf8);
        _utf8Valid = true;
    }
    return _utf8.c_str();
}

std::size_t KivUnicodeString::GetLengthInBytes() const {
    return _utf8Valid ? _utf8.size() : EncodedLength(_chars);
}

int KivUnicodeString::ConvertToWChar(wchar_t* oBuffer) const {
    if (!oBuffer) return -1;
    for (char32_t code : _chars) *oBuffer++ = static_cast<wchar_t>(code);
    *oBuffer = L'\0';
    return GetLengthInChar();
}

std::size_t KivUnicodeString::Hash() const { return std::hash<std::u32string>()(_chars); }

int KivUnicodeString::ConvertToNum(unsigned int* oValue, const char* iFormat) const {
    if (!oValue || !iFormat || std::strcmp(iFormat, "%u") != 0) return -1;
    if (_chars.empty()) return 0;
    unsigned long long value = 0;
    for (char32_t code : _chars) {
        if (code < U'0' || code > U'9') return 0;
        value = std::min<unsigned long long>(value * 10 + (code - U'0'), 0xFFFFFFFFull);
    }
    *oValue = static_cast<unsigned int>(value);
    return 1;
}

namespace {

template <typename T>
int BuildFromValue(KivUnicodeString& ioString, T iValue, const char* iFormat) {
    std::string text;
    if (!KivFormatNumber(iValue, iFormat, text)) {
        ioString = KivUnicodeString();
        return -1;
    }
    ioString = KivUnicodeString(text.data(), text.size());
    return ioString.GetLengthInChar();
}

}  // namespace

int KivUnicodeString::BuildFromNum(int iValue, const char* iFormat) { return BuildFromValue(*this, iValue, iFormat); }
int KivUnicodeString::BuildFromNum(unsigned int iValue, const char* iFormat) { return BuildFromValue(*this, iValue, iFormat); }
int KivUnicodeString::BuildFromNum(long iValue, const char* iFormat) { return BuildFromValue(*this, iValue, iFormat); }
int KivUnicodeString::BuildFromNum(unsigned long iValue, const char* iFormat) { return BuildFromValue(*this, iValue, iFormat); }
int KivUnicodeString::BuildFromNum(long long iValue, const char* iFormat) { return BuildFromValue(*this, iValue, iFormat); }
int KivUnicodeString::BuildFromNum(unsigned long long iValue, const char* iFormat) { return BuildFromValue(*this, iValue, iFormat); }
int KivUnicodeString::BuildFromNum(double iValue, const char* iFormat) { return BuildFromValue(*this, iValue, iFormat); }
int KivUnicodeString::BuildFromNum(long double iValue, const char* iFormat) { return BuildFromValue(*this, iValue, iFormat); }

KivUnicodeString operator+(const KivUnicodeString& iLeft, const KivUnicodeString& iRight) {
    KivUnicodeString result;
    const long long total = static_cast<long long>(iLeft.GetLengthInChar()) + iRight.GetLengthInChar();
    result.Reserve(static_cast<int>(std::min<long long>(total, INT_MAX)));
    result.Append(iLeft).Append(iRight);
    return result;
}

KivUnicodeString operator+(KivUnicodeString&& iLeft, const KivUnicodeString& iRight) {
    KivUnicodeString result(std::move(iLeft));
    result.Append(iRight);
    return result;
}
