// KivUnicodeChar and KivUnicodeString: ASCII bytes, or code points with a UTF-8 view.
#include "KivUnicodeString.h"

#include "internal/KivCaseMapping.h"
#include "internal/KivNumberFormat.h"
#include "internal/KivUtf8.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {

// An undecodable byte b is kept as the code point 0xDC00 + b, so a lone 0xE9 becomes U+DCE9 and
// can be written back as the same byte.
constexpr char32_t kEscapeBase = 0xDC00;
constexpr char32_t kFirstEscape = 0xDC80;
constexpr char32_t kLastEscape = 0xDCFF;
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at ioCursor (before iEnd) and moves past it, by
// the strict rule. A byte that does not start a sequence becomes its escape
// U+DC80..U+DCFF and only that byte is consumed.
char32_t DecodeOne(const unsigned char*& ioCursor, const unsigned char* iEnd) {
    const KivUtf8Char decoded =
        KivUtf8Decode(ioCursor, static_cast<std::size_t>(iEnd - ioCursor), KivUtf8Rule::Strict);
    if (decoded.length == 0) return kEscapeBase + *ioCursor++;
    ioCursor += decoded.length;
    return decoded.code;
}

// The top bit of each byte in a word; a word with none of them set holds only ASCII.
constexpr std::uint64_t kHighBits64 = 0x8080808080808080ull;
constexpr std::uint32_t kHighBits32 = 0x80808080u;

template <class Word>
Word LoadWord(const unsigned char* iBytes) {
    // Copied with memcpy because the text may start at an address that is not aligned for Word.
    Word word;
    std::memcpy(&word, iBytes, sizeof word);
    return word;
}

bool AllAscii8(const unsigned char* iBytes) {
    return (LoadWord<std::uint64_t>(iBytes) & kHighBits64) == 0;
}

// Decodes a whole text into oChars, replacing its contents. Eight bytes at a time are copied while
// they are all ASCII; otherwise DecodeOne takes a single code point and the word test is tried
// again behind it.
void DecodeUtf8(const char* iText, std::size_t iLength, std::u32string& oChars) {
    // One character per byte is the upper limit, since each step consumes at least as many bytes
    // as it writes characters. The last resize cuts the unused rest.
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

bool IsEscape(char32_t iCode) {
    return iCode >= kFirstEscape && iCode <= kLastEscape;
}

// The code point written for iCode, which is no escape (an escape is
// written as its byte): a lone surrogate or a value above U+10FFFF, which
// UTF-8 has no form for, is written as U+FFFD.
char32_t Writable(char32_t iCode) {
    return (iCode >= 0xD800 && iCode <= 0xDFFF) || iCode > 0x10FFFF ? kReplacement : iCode;
}

// UTF-8 byte count of one code point.
std::size_t EncodedLength(char32_t iCode) {
    return IsEscape(iCode) ? 1 : KivUtf8Length(Writable(iCode));
}

char* EncodeOne(char32_t iCode, char* oOut) {
    if (!IsEscape(iCode)) return KivUtf8Encode(Writable(iCode), oOut);
    *oOut = static_cast<char>(iCode - kEscapeBase);
    return oOut + 1;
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
    // A character takes at least one byte, so equal counts mean that each takes exactly one: it is
    // ASCII or an escape, and the general encoder is not needed.
    if (bytes == iChars.size()) {
        for (char32_t code : iChars) *out++ = static_cast<char>(code < 0x80 ? code : code - kEscapeBase);
        return;
    }
    for (char32_t code : iChars) out = EncodeOne(code, out);
}

// Maps one code point to one lower-case code point and returns it unchanged when it has no
// mapping. ASCII is computed directly; the rest is looked up in KivLowerCaseRuns, which must be
// sorted by first for the binary search.
char32_t SimpleLowerCase(char32_t iCode) {
    if (iCode < 0x80) return (iCode >= U'A' && iCode <= U'Z') ? iCode + 32 : iCode;
    const KivCaseRun* begin = KivLowerCaseRuns;
    const KivCaseRun* end = KivLowerCaseRuns + KivLowerCaseRunCount;
    // Finds the first run that starts after iCode, so the run before it is the only one that can
    // contain iCode.
    const KivCaseRun* after = std::upper_bound(
        begin, end, iCode, [](char32_t iValue, const KivCaseRun& iRun) { return iValue < iRun.first; });
    if (after == begin) return iCode;
    const KivCaseRun& run = after[-1];
    // A run maps just the codes at multiples of its stride: with first 0x100 and stride 2, 0x102
    // is mapped and 0x101 stays as it is.
    if (iCode > run.last || (iCode - run.first) % static_cast<char32_t>(run.stride) != 0) return iCode;
    // Added in signed 64 bits so that a negative delta works.
    return static_cast<char32_t>(static_cast<std::int64_t>(iCode) + run.delta);
}

int ClipToLength(int iValue, int iLength) {
    return std::min(std::max(iValue, 0), iLength);
}

constexpr std::size_t kNone = std::string_view::npos;

template <class C>
using View = std::basic_string_view<C>;

// The code point of a character of either form.
char32_t Code(char iChar) {
    // Going through unsigned char keeps a byte from 0x80 on from being sign-extended into a huge
    // code.
    return static_cast<unsigned char>(iChar);
}
char32_t Code(char32_t iCode) {
    return iCode;
}

// True when iCode can be a character of a string of C: an all-ASCII string
// holds no character from U+0080 on.
template <class C>
bool CanHold(char32_t iCode) {
    return sizeof(C) == sizeof(char32_t) || iCode < 0x80;
}

// Whole words only: the last word of a text overlaps the one before it, and
// a text of 4 to 7 bytes is read as two overlapping 4-byte words.
bool IsAsciiText(std::string_view iText) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(iText.data());
    const std::size_t size = iText.size();
    if (size >= 8) {
        // Starts with the last eight bytes, then reads whole words from the front. For 20 bytes
        // the words start at 12, 0 and 8, so bytes 12 to 15 are read twice and none beyond the
        // end.
        std::uint64_t seen = LoadWord<std::uint64_t>(bytes + size - 8);
        for (std::size_t at = 0; at + 8 < size; at += 8) seen |= LoadWord<std::uint64_t>(bytes + at);
        return (seen & kHighBits64) == 0;
    }
    if (size >= 4)
        return ((LoadWord<std::uint32_t>(bytes) | LoadWord<std::uint32_t>(bytes + size - 4)) & kHighBits32) ==
               0;
    // Texts of 0 to 3 bytes; the empty text counts as ASCII.
    unsigned seen = 0;
    for (std::size_t at = 0; at < size; ++at) seen |= bytes[at];
    return seen < 0x80;
}

bool IsAsciiText(std::u32string_view iChars) {
    // Or-ing the codes keeps any bit from 0x80 up, so one comparison at the end answers for all of
    // them.
    char32_t seen = 0;
    for (char32_t code : iChars) seen |= code;
    return seen < 0x80;
}

// Searches of iPart in iText, each in either form. An all-ASCII text cannot
// hold a part that is not (the empty part is always all ASCII).
template <class T, class P>
std::size_t FindIn(View<T> iText, View<P> iPart, std::size_t iFrom) {
    if constexpr (std::is_same<T, P>::value) {
        return iText.find(iPart, iFrom);
    } else if constexpr (sizeof(T) < sizeof(P)) {
        return kNone;
    } else {
        // Keeps the start iterator below within the text; a std view's find has the same rule for
        // a start past the end.
        if (iFrom > iText.size()) return kNone;
        if (iPart.size() == 1) return iText.find(Code(iPart[0]), iFrom);
        const auto found =
            std::search(iText.begin() + static_cast<std::ptrdiff_t>(iFrom), iText.end(), iPart.begin(),
                        iPart.end(), [](T a, P b) { return Code(a) == Code(b); });
        // For an empty part, std::search returns the start position, which equals end() when iFrom
        // is the text's length. That is a match, as it is in a view's own find.
        if (found == iText.end() && !iPart.empty()) return kNone;
        return static_cast<std::size_t>(found - iText.begin());
    }
}

template <class T, class P>
std::size_t FindLastIn(View<T> iText, View<P> iPart) {
    if constexpr (std::is_same<T, P>::value) {
        return iText.rfind(iPart);
    } else if constexpr (sizeof(T) < sizeof(P)) {
        return kNone;
    } else {
        // std::find_end returns the end for an empty part, which the last line would take for no
        // match; rfind on views of one form gives the size too.
        if (iPart.empty()) return iText.size();
        if (iPart.size() == 1) return iText.rfind(Code(iPart[0]));
        const auto found = std::find_end(iText.begin(), iText.end(), iPart.begin(), iPart.end(),
                                         [](T a, P b) { return Code(a) == Code(b); });
        return found == iText.end() ? kNone : static_cast<std::size_t>(found - iText.begin());
    }
}

// Writes iText into oResult with every iOld replaced by iNew; returns the
// count. Nothing is written when iOld does not occur.
template <class T, class O, class N, class R>
int ReplaceInto(View<T> iText, View<O> iOld, View<N> iNew, std::basic_string<R>& oResult) {
    std::size_t found = FindIn(iText, iOld, 0);
    if (found == kNone) return 0;
    int count = 0;
    std::size_t from = 0;
    for (; found != kNone; found = FindIn(iText, iOld, from)) {
        oResult.append(iText.begin() + static_cast<std::ptrdiff_t>(from),
                       iText.begin() + static_cast<std::ptrdiff_t>(found));
        oResult.append(iNew.begin(), iNew.end());
        from = found + iOld.size();
        ++count;
    }
    oResult.append(iText.begin() + static_cast<std::ptrdiff_t>(from), iText.end());
    return count;
}

// Orders by code point whichever forms the two sides have, so mixed forms sort consistently with
// equal ones.
template <class L, class R>
bool IsLess(View<L> iLeft, View<R> iRight) {
    if constexpr (std::is_same<L, R>::value) {
        return iLeft < iRight;
    } else {
        return std::lexicographical_compare(iLeft.begin(), iLeft.end(), iRight.begin(), iRight.end(),
                                            [](L a, R b) { return Code(a) < Code(b); });
    }
}

// Nests one visit in the other, so iVisit must accept both character types on either side and is
// compiled for each combination.
template <class F>
decltype(auto) VisitBoth(const KivUnicodeString& iLeft, const KivUnicodeString& iRight, F&& iVisit) {
    return iLeft.VisitChars([&](auto iLeftChars) {
        return iRight.VisitChars([&](auto iRightChars) { return iVisit(iLeftChars, iRightChars); });
    });
}

int PositionOf(std::size_t iFound) {
    return iFound == kNone ? -1 : static_cast<int>(iFound);
}

}  // namespace

KivUnicodeString::KivUnicodeString(const char* iText)
    : KivUnicodeString(iText, iText ? std::strlen(iText) : 0) {}

// A null text gives an empty string whatever iLength says. Zero bytes within iLength are kept as
// characters.
KivUnicodeString::KivUnicodeString(const char* iText, std::size_t iLength)
    : _bytes(iText ? std::string(iText, iLength) : std::string()) {
    if (!IsAsciiText(_bytes)) Decode();
}

KivUnicodeString::KivUnicodeString(std::string iText) : _bytes(std::move(iText)) {
    if (!IsAsciiText(_bytes)) Decode();
}

// Appends in place while both sides are ASCII; otherwise the new bytes are decoded first. Each
// call decodes its bytes on their own, so C3 and A9 appended in two calls become two escapes, not
// U+00E9.
KivUnicodeString& KivUnicodeString::Append(const char* iText, std::size_t iLength) {
    if (iText == nullptr) return *this;
    if (!_ascii || !IsAsciiText(std::string_view(iText, iLength)))
        return AppendWide(KivUnicodeString(iText, iLength));
    _bytes.append(iText, iLength);
    return *this;
}

// The bytes stay the 8-bit view: decoding and encoding again gives them back
// unchanged.
void KivUnicodeString::Decode() {
    // Called just for texts with a byte from 0x80 on. Such a byte decodes to a character from
    // U+0080 on, so the string really leaves the ASCII form.
    DecodeUtf8(_bytes.data(), _bytes.size(), _chars);
    _ascii = false;
}

KivUnicodeString::KivUnicodeString(std::u32string iCodePoints) {
    AdoptChars(std::move(iCodePoints));
}

KivUnicodeString::KivUnicodeString(const KivUnicodeChar& iChar, int iCount) {
    const std::size_t count = static_cast<std::size_t>(std::max(iCount, 0));
    const char32_t code = iChar.GetCode();
    // An empty string must have the ASCII form even when the character is not ASCII, because
    // operator== first compares the forms.
    if (code < 0x80 || count == 0) {
        _bytes.assign(count, static_cast<char>(code));
        return;
    }
    _chars.assign(count, code);
    _ascii = false;
    Changed();
}

KivUnicodeString::KivUnicodeString(const KivUnicodeString&) = default;
KivUnicodeString& KivUnicodeString::operator=(const KivUnicodeString&) = default;

// A moved-from string is empty, with an empty view.
KivUnicodeString::KivUnicodeString(KivUnicodeString&& ioOther) noexcept
    : _chars(std::move(ioOther._chars)),
      _bytes(std::move(ioOther._bytes)),
      _ascii(ioOther._ascii),
      _utf8Valid(ioOther._utf8Valid) {
    // The standard leaves moved-from strings with unspecified contents, and the copied flags would
    // no longer describe them.
    ioOther.BecomeEmpty();
}

KivUnicodeString& KivUnicodeString::operator=(KivUnicodeString&& ioOther) noexcept {
    // Without this test, moving a string onto itself would empty it.
    if (this != &ioOther) {
        _chars.swap(ioOther._chars);
        _bytes.swap(ioOther._bytes);
        _ascii = ioOther._ascii;
        _utf8Valid = ioOther._utf8Valid;
        ioOther.BecomeEmpty();
    }
    return *this;
}

KivUnicodeString& KivUnicodeString::operator=(const char* iText) {
    // The new string is complete before the old bytes go, so iText may point into this string's
    // own ConvertToChar() text. Null gives an empty string.
    return *this = KivUnicodeString(iText);
}

// Turns an all-ASCII string into code points before a character from U+0080
// on joins it; the bytes stay its view, being their own UTF-8.
void KivUnicodeString::Widen(std::size_t iExtra) {
    // The caller must then add a character from U+0080 on, or the string would be left in the
    // wrong form.
    if (!_ascii) return;
    // Room set aside by Reserve() while the string was ASCII is carried over to the code points,
    // so later appends still profit from it.
    _chars.reserve(std::max(_bytes.size() + iExtra, _bytes.capacity()));
    _chars.assign(_bytes.begin(), _bytes.end());
    _ascii = false;
    _utf8Valid = true;
}

// Keeps the form canonical after a change that may have removed the last
// character from U+0080 on.
void KivUnicodeString::NarrowIfAscii() {
    if (_ascii || !IsAsciiText(_chars)) return;
    _bytes.assign(_chars.begin(), _chars.end());
    // Swapping with a temporary releases the memory, which clear() need not do.
    std::u32string().swap(_chars);
    _ascii = true;
    _utf8Valid = true;
}

void KivUnicodeString::AdoptChars(std::u32string&& ioChars) {
    _chars = std::move(ioChars);
    _bytes.clear();
    // Set before narrowing, since NarrowIfAscii() does nothing for a string already marked as
    // ASCII.
    _ascii = false;
    Changed();
    NarrowIfAscii();
}

KivUnicodeChar KivUnicodeString::operator[](std::size_t iPosition) const {
    return VisitChars([iPosition](auto iChars) {
        // A position at or past the end gives U+0000 instead of reading outside the text.
        return KivUnicodeChar(iPosition < iChars.size() ? Code(iChars[iPosition]) : U'\0');
    });
}

KivUnicodeString KivUnicodeString::SubString(int iStart, int iLength) const {
    KivUnicodeString result;
    const int length = GetLengthInChar();
    if (iStart < 0 || iStart >= length || iLength <= 0) return result;
    const std::size_t start = static_cast<std::size_t>(iStart);
    // Subtracting cannot overflow, while iStart + iLength could for a length such as INT_MAX. With
    // 10 characters, start 7 and length 5, the count is min(5, 3) = 3.
    const std::size_t count = static_cast<std::size_t>(std::min(iLength, length - iStart));
    if (_ascii) {
        result._bytes.assign(_bytes, start, count);
        return result;
    }
    const std::u32string_view part = std::u32string_view(_chars).substr(start, count);
    // Part of a wide string may be pure ASCII and must then take the byte form, or it would
    // compare unequal to the same text built directly.
    if (IsAsciiText(part)) {
        result._bytes.assign(part.begin(), part.end());
        return result;
    }
    result._chars.assign(part.begin(), part.end());
    result._ascii = false;
    // Character positions serve as byte positions just when the two sizes agree. Otherwise the
    // part's view is left to be encoded on demand.
    result._utf8Valid = _utf8Valid && _bytes.size() == _chars.size();  // one byte per character
    if (result._utf8Valid) result._bytes.assign(_bytes, start, count);
    return result;
}

KivUnicodeString& KivUnicodeString::Insert(int iPosition, const KivUnicodeString& iText) {
    // Inserting from a copy, because the insertion would move the characters that are being read.
    if (&iText == this) return Insert(iPosition, KivUnicodeString(iText));
    // A negative position inserts at the front, one past the end appends.
    const std::size_t position = static_cast<std::size_t>(ClipToLength(iPosition, GetLengthInChar()));
    if (_ascii && iText._ascii) {
        _bytes.insert(position, iText._bytes);
        return *this;
    }
    Widen(static_cast<std::size_t>(iText.GetLengthInChar()));
    iText.VisitChars([this, position](auto iChars) {
        _chars.insert(_chars.begin() + static_cast<std::ptrdiff_t>(position), iChars.begin(), iChars.end());
    });
    // The byte position of the insertion is not known in a wide string, so the 8-bit view is given
    // up here, unlike when appending.
    Changed();
    return *this;
}

// The 8-bit view stays filled when both views are: the encoding of a
// concatenation is the concatenation of the encodings.
KivUnicodeString& KivUnicodeString::AppendWide(const KivUnicodeString& iText) {
    // A copy is needed because the steps below change this string while iText is being read.
    if (&iText == this) return Append(KivUnicodeString(iText));
    Widen(static_cast<std::size_t>(iText.GetLengthInChar()));
    // Taken after Widen(), which leaves a formerly ASCII string with a valid view.
    const bool keepView = _utf8Valid && iText._utf8Valid;
    if (keepView) _bytes.append(iText._bytes);
    iText.VisitChars([this](auto iChars) { _chars.append(iChars.begin(), iChars.end()); });
    _utf8Valid = keepView;
    return *this;
}

KivUnicodeString& KivUnicodeString::AppendWide(const KivUnicodeChar& iChar) {
    const char32_t code = iChar.GetCode();
    Widen(1);
    _chars.push_back(code);
    if (_utf8Valid) {
        // Four bytes hold the longest encoding that EncodeOne writes.
        char encoded[4];
        _bytes.append(encoded, static_cast<std::size_t>(EncodeOne(code, encoded) - encoded));
    }
    return *this;
}

int KivUnicodeString::ReplaceAll(const KivUnicodeString& iOld, const KivUnicodeString& iNew) {
    // Required by ReplaceInto, which would never advance over an empty match.
    if (iOld.IsEmpty()) return 0;
    // ASCII text with an ASCII replacement stays ASCII. If iOld is wide, it cannot occur and the
    // search gives 0 at once.
    if (_ascii && iNew._ascii) {
        std::string result;
        const int count = iOld.VisitChars([&](auto iOldChars) {
            return ReplaceInto(std::string_view(_bytes), iOldChars, std::string_view(iNew._bytes), result);
        });
        // The result is built aside and put in place last, so iOld or iNew may be this very
        // string, and a call without a match changes nothing.
        if (count > 0) _bytes.swap(result);
        return count;
    }
    std::u32string result;
    const int count = VisitChars([&](auto iChars) {
        return VisitBoth(iOld, iNew, [&](auto iOldChars, auto iNewChars) {
            return ReplaceInto(iChars, iOldChars, iNewChars, result);
        });
    });
    // AdoptChars() also returns the string to the byte form when the last character from U+0080 on
    // was replaced.
    if (count > 0) AdoptChars(std::move(result));
    return count;
}

// Some characters from U+0080 on lower-case to ASCII (KELVIN SIGN to 'k').
KivUnicodeString& KivUnicodeString::ToLower() {
    if (_ascii) {
        for (char& byte : _bytes) byte = static_cast<char>(SimpleLowerCase(Code(byte)));
        return *this;
    }
    bool changed = false;
    for (char32_t& code : _chars) {
        const char32_t lower = SimpleLowerCase(code);
        changed |= lower != code;
        code = lower;
    }
    // Without a changed character the encoded view still matches and is kept.
    if (changed) {
        Changed();
        NarrowIfAscii();
    }
    return *this;
}

KivUnicodeString& KivUnicodeString::TruncateWide(int iLength) {
    // A negative length empties the string; one not below the current length leaves it alone.
    const std::size_t length = static_cast<std::size_t>(std::max(iLength, 0));
    if (length >= _chars.size()) return *this;
    _chars.resize(length);
    Changed();
    NarrowIfAscii();
    return *this;
}

void KivUnicodeString::Reserve(int iLength) {
    if (iLength <= 0) return;
    // Makes room in the form the string has now; Widen() takes that room along if the form changes
    // later.
    if (_ascii)
        _bytes.reserve(static_cast<std::size_t>(iLength));
    else
        _chars.reserve(static_cast<std::size_t>(iLength));
}

int KivUnicodeString::SearchSubString(const KivUnicodeString& iText, int iPosition,
                                      KivSearchMode iMode) const {
    // Returns a zero-based position or -1. A backward search covers the whole text and ignores
    // iPosition; a forward one treats a negative start as 0.
    return VisitBoth(*this, iText, [iPosition, iMode](auto iChars, auto iPart) {
        return PositionOf(iMode == SearchBackward
                              ? FindLastIn(iChars, iPart)
                              : FindIn(iChars, iPart, static_cast<std::size_t>(std::max(iPosition, 0))));
    });
}

int KivUnicodeString::FindPosition(const KivUnicodeString& iText, int iPosition) const {
    // The result counts from 1, with 0 for no match, while iPosition counts from 0: "c" in "abc"
    // gives 3.
    return SearchSubString(iText, iPosition, SearchForward) + 1;
}

int KivUnicodeString::FindChar(const KivUnicodeChar& iChar, int iFrom) const {
    return VisitChars([iFrom, code = iChar.GetCode()](auto iChars) {
        using Char = typename decltype(iChars)::value_type;
        // The cast below would cut a larger code down to one byte, so that U+0141 would be found
        // as 'A' (0x41).
        if (!CanHold<Char>(code)) return -1;
        return PositionOf(iChars.find(static_cast<Char>(code), static_cast<std::size_t>(std::max(iFrom, 0))));
    });
}

int KivUnicodeString::FindCharBackward(const KivUnicodeChar& iChar, int iBefore) const {
    return VisitChars([iBefore, code = iChar.GetCode()](auto iChars) {
        using Char = typename decltype(iChars)::value_type;
        // iBefore itself is excluded: '/' before 3 in "a/b/c" is found at 1. For 0, the
        // subtraction below would turn into the largest size and search the whole text.
        if (!CanHold<Char>(code) || iBefore <= 0) return -1;
        return PositionOf(iChars.rfind(static_cast<Char>(code), static_cast<std::size_t>(iBefore - 1)));
    });
}

bool KivUnicodeString::StartsWith(const KivUnicodeString& iStart) const {
    return VisitBoth(*this, iStart, [](auto iChars, auto iPart) {
        // The size test comes first because std::equal reads as many characters from this string
        // as iPart has.
        return iPart.size() <= iChars.size() &&
               std::equal(iPart.begin(), iPart.end(), iChars.begin(),
                          [](auto iA, auto iB) { return Code(iA) == Code(iB); });
    });
}

// Grades likeness rather than order: 2 for equal, 1 for equal apart from case, 0 for different.
// Both forms must be compared here, since KELVIN SIGN and 'k' differ in form but share a lower
// case.
int KivUnicodeString::Compare(const KivUnicodeString& iOther) const {
    if (*this == iOther) return 2;
    return VisitBoth(*this, iOther, [](auto iLeft, auto iRight) {
        const bool sameLetters = iLeft.size() == iRight.size() &&
                                 std::equal(iLeft.begin(), iLeft.end(), iRight.begin(), [](auto iA, auto iB) {
                                     return SimpleLowerCase(Code(iA)) == SimpleLowerCase(Code(iB));
                                 });
        return sameLetters ? 1 : 0;
    });
}

// Equal strings have the same form, so the forms need not be mixed.
bool KivUnicodeString::operator==(const KivUnicodeString& iOther) const {
    if (_ascii != iOther._ascii) return false;
    return _ascii ? _bytes == iOther._bytes : _chars == iOther._chars;
}

bool KivUnicodeString::operator<(const KivUnicodeString& iOther) const {
    return VisitBoth(*this, iOther, [](auto iLeft, auto iRight) { return IsLess(iLeft, iRight); });
}

bool KivUnicodeString::operator==(const char* iText) const {
    // Null equals the empty string, matching what the constructor makes of it.
    if (!iText) return IsEmpty();
    if (_ascii) return _bytes == iText;
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(iText);
    const unsigned char* end = cursor + std::strlen(iText);
    for (char32_t code : _chars) {
        // Decodes iText step by step without building a string. Invalid bytes compare equal to the
        // escapes they would have become.
        if (cursor == end || DecodeOne(cursor, end) != code) return false;
    }
    // Both must end together; bytes left over mean that iText is longer.
    return cursor == end;
}

// An all-ASCII string only reads its bytes.
const char* KivUnicodeString::ConvertToChar() const {
    // Encodes at most once per change and keeps the result in _bytes. A call on a const wide
    // string may thus write to it, so threads sharing one need a lock. The returned pointer is
    // into _bytes and does not outlast a change of the string.
    if (!_ascii && !_utf8Valid) {
        EncodeUtf8(_chars, _bytes);
        _utf8Valid = true;
    }
    return _bytes.c_str();
}

std::size_t KivUnicodeString::GetLengthInBytes() const {
    // With a stale view the bytes are just counted, using the same length rule as the encoder, and
    // no text is built.
    return _ascii || _utf8Valid ? _bytes.size() : EncodedLength(_chars);
}

namespace {

// Writes iCode as one wide character, or as a UTF-16 pair where wchar_t has
// 16 bits and iCode is above U+FFFF; returns the position after it.
wchar_t* PutWide(char32_t iCode, wchar_t* oOut) {
    if (sizeof(wchar_t) >= sizeof(char32_t) || iCode < 0x10000) {
        *oOut++ = static_cast<wchar_t>(iCode);
        return oOut;
    }
    // The remaining 20 bits are split into two halves of ten: U+1F600 leaves 0xF600, which gives
    // 0xD83D and 0xDE00.
    iCode -= 0x10000;
    *oOut++ = static_cast<wchar_t>(0xD800 + (iCode >> 10));
    *oOut++ = static_cast<wchar_t>(0xDC00 + (iCode & 0x3FF));
    return oOut;
}

}  // namespace

// The buffer must hold the terminator as well, and two units per character above U+FFFF where
// wchar_t has 16 bits. The result counts units without the terminator.
int KivUnicodeString::ConvertToWChar(wchar_t* oBuffer) const {
    if (!oBuffer) return -1;
    wchar_t* out = oBuffer;
    VisitChars([&out](auto iChars) {
        for (auto code : iChars) out = PutWide(Code(code), out);
    });
    *out = L'\0';
    return static_cast<int>(out - oBuffer);
}

std::size_t KivUnicodeString::Hash() const {
    // Equal strings share a form, so they hash the same representation and get the same value;
    // whether the 8-bit view is filled plays no part.
    return _ascii ? std::hash<std::string>()(_bytes) : std::hash<std::u32string>()(_chars);
}

int KivUnicodeString::ConvertToNum(unsigned int* oValue, const char* iFormat) const {
    // Returns -1 for a null argument or a format other than "%u", 0 when the text is not a plain
    // number, and 1 on success. *oValue is written just in the last case.
    if (!oValue || !iFormat || std::strcmp(iFormat, "%u") != 0) return -1;
    if (IsEmpty()) return 0;
    unsigned long long value = 0;
    const bool digits = VisitChars([&value](auto iChars) {
        for (auto character : iChars) {
            const char32_t code = Code(character);
            if (code < U'0' || code > U'9') return false;
            // Capping at each digit keeps the 64-bit product from overflowing however long the
            // text is: "4294967296" gives 4294967295. The scan goes on, so a later non-digit is
            // still refused.
            value = std::min<unsigned long long>(value * 10 + (code - U'0'), 0xFFFFFFFFull);
        }
        return true;
    });
    if (!digits) return 0;
    *oValue = static_cast<unsigned int>(value);
    return 1;
}

namespace {

template <typename T>
int BuildFromValue(KivUnicodeString& ioString, T iValue, const char* iFormat) {
    // Built aside, so iFormat may point into ioString's own bytes.
    std::string text;
    if (!KivFormatNumber(iValue, iFormat, text)) {
        // A refused format empties the string instead of leaving its old text.
        ioString = KivUnicodeString();
        return -1;
    }
    ioString = KivUnicodeString(std::move(text));
    return ioString.GetLengthInChar();
}

}  // namespace

// One overload per type, so the value reaches the KivFormatNumber overload of its exact type
// without a conversion.
int KivUnicodeString::BuildFromNum(int iValue, const char* iFormat) {
    return BuildFromValue(*this, iValue, iFormat);
}
int KivUnicodeString::BuildFromNum(unsigned int iValue, const char* iFormat) {
    return BuildFromValue(*this, iValue, iFormat);
}
int KivUnicodeString::BuildFromNum(long iValue, const char* iFormat) {
    return BuildFromValue(*this, iValue, iFormat);
}
int KivUnicodeString::BuildFromNum(unsigned long iValue, const char* iFormat) {
    return BuildFromValue(*this, iValue, iFormat);
}
int KivUnicodeString::BuildFromNum(long long iValue, const char* iFormat) {
    return BuildFromValue(*this, iValue, iFormat);
}
int KivUnicodeString::BuildFromNum(unsigned long long iValue, const char* iFormat) {
    return BuildFromValue(*this, iValue, iFormat);
}
int KivUnicodeString::BuildFromNum(double iValue, const char* iFormat) {
    return BuildFromValue(*this, iValue, iFormat);
}
int KivUnicodeString::BuildFromNum(long double iValue, const char* iFormat) {
    return BuildFromValue(*this, iValue, iFormat);
}

KivUnicodeString operator+(const KivUnicodeString& iLeft, const KivUnicodeString& iRight) {
    KivUnicodeString result;
    // Added in 64 bits, since two int lengths can exceed INT_MAX; the reservation is capped there.
    const long long total = static_cast<long long>(iLeft.GetLengthInChar()) + iRight.GetLengthInChar();
    result.Reserve(static_cast<int>(std::min<long long>(total, INT_MAX)));
    result.Append(iLeft).Append(iRight);
    return result;
}

KivUnicodeString operator+(KivUnicodeString&& iLeft, const KivUnicodeString& iRight) {
    // Takes over the left side's buffer, so a chain such as a + b + c appends to one string
    // instead of copying it at each step.
    KivUnicodeString result(std::move(iLeft));
    result.Append(iRight);
    return result;
}
