// UTF-8, read and written the same way by all of the library. Each reader
// names its rule and says what it does with bytes that the rule refuses:
// - the string type (KivUnicodeString): Strict; a byte that begins no
//   sequence becomes its escape U+DC80..U+DCFF, alone;
// - the Windows names (KivWideFromUtf8): Generalised (WTF-8); a text with a
//   byte that begins no sequence is refused whole;
// - the walk's name pattern: Strict; a byte that begins no sequence is one
//   character by itself.
#ifndef KivUtf8_h
#define KivUtf8_h

#include <cstddef>

enum class KivUtf8Rule {
    // UTF-8 proper: no overlong form, no surrogate, nothing above U+10FFFF.
    Strict,
    // Strict, but for the surrogates U+D800..U+DFFF, each a sequence of its
    // own (ED A0 80 .. ED BF BF), as Windows names may hold them alone.
    Generalised,
};

// One character read: its code point and its length in bytes, 0 when the
// bytes begin no sequence that the rule takes.
struct KivUtf8Char {
    char32_t code;
    std::size_t length;
};

namespace KivUtf8Detail {

// The length of the sequence that iLead begins and the range of its second
// byte, which shuts out overlong forms, surrogates and values above
// U+10FFFF; length 0 for a byte that begins none.
struct Lead {
    std::size_t length;
    unsigned char secondMin;
    unsigned char secondMax;
};

inline Lead LeadOf(unsigned char iLead, KivUtf8Rule iRule) {
    if (iLead >= 0xC2 && iLead <= 0xDF) return {2, 0x80, 0xBF};
    if (iLead == 0xE0) return {3, 0xA0, 0xBF};
    if (iLead == 0xED && iRule == KivUtf8Rule::Strict) return {3, 0x80, 0x9F};
    if (iLead >= 0xE1 && iLead <= 0xEF) return {3, 0x80, 0xBF};
    if (iLead == 0xF0) return {4, 0x90, 0xBF};
    if (iLead >= 0xF1 && iLead <= 0xF3) return {4, 0x80, 0xBF};
    if (iLead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

inline bool IsContinuation(unsigned char iByte) {
    return (iByte & 0xC0) == 0x80;
}

}  // namespace KivUtf8Detail

// The character that begins the iLength bytes at iText:
//   "a"                 => 'a', 1
//   "\xC3\xA9"          => U+00E9, 2
//   "\xF4\x8F\xBF\xBF"  => U+10FFFF, 4
//   "\xED\xA0\x80"      => length 0 (Strict); U+D800, 3 (Generalised)
//   "\xE0\x80\x80", "\xC0\x80" (overlong), "\xF4\x90\x80\x80" (above U+10FFFF),
//   "\x80", "\xFF", "\xC3" alone, "\xC3" then 'a', no bytes  => length 0
inline KivUtf8Char KivUtf8Decode(const unsigned char* iText, std::size_t iLength, KivUtf8Rule iRule) {
    if (iLength == 0) return {0, 0};
    const unsigned char lead = iText[0];
    if (lead < 0x80) return {lead, 1};
    const KivUtf8Detail::Lead rule = KivUtf8Detail::LeadOf(lead, iRule);
    if (rule.length == 0 || iLength < rule.length || iText[1] < rule.secondMin || iText[1] > rule.secondMax)
        return {0, 0};
    char32_t code = lead & (0x7Fu >> rule.length);
    for (std::size_t i = 1; i < rule.length; ++i) {
        if (!KivUtf8Detail::IsContinuation(iText[i])) return {0, 0};
        code = (code << 6) | (iText[i] & 0x3Fu);
    }
    return {code, rule.length};
}

// The length of the sequence that iLead begins under the strict rule (1 for
// ASCII), 0 for a byte that begins none: "a" 1, C3 2, E0 3, F4 4; 80, C0, F5 0.
inline std::size_t KivUtf8LeadLength(unsigned char iLead) {
    return iLead < 0x80 ? 1 : KivUtf8Detail::LeadOf(iLead, KivUtf8Rule::Strict).length;
}

// The bytes of iCode (at most U+10FFFF; a surrogate takes its generalised
// three bytes): 1 below U+0080, 2 below U+0800, 3 below U+10000, else 4.
inline std::size_t KivUtf8Length(char32_t iCode) {
    return iCode < 0x80 ? 1 : iCode < 0x800 ? 2 : iCode < 0x10000 ? 3 : 4;
}

// Writes iCode (as KivUtf8Length) at oOut; returns the position after it:
//   U+00E9 => C3 A9;  U+1F600 => F0 9F 98 80;  U+D800 => ED A0 80
inline char* KivUtf8Encode(char32_t iCode, char* oOut) {
    static constexpr unsigned char kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    const std::size_t length = KivUtf8Length(iCode);
    if (length == 1) {
        *oOut = static_cast<char>(iCode);
        return oOut + 1;
    }
    for (std::size_t i = length - 1; i > 0; --i) {
        oOut[i] = static_cast<char>(0x80 | (iCode & 0x3F));
        iCode >>= 6;
    }
    oOut[0] = static_cast<char>(kLeadMarks[length] | iCode);
    return oOut + length;
}

#endif
