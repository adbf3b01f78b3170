// The library's one UTF-8 reader and writer, under both of its rules.
#include "internal/KivUtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

KivUtf8Char Decoded(const std::string& iBytes, KivUtf8Rule iRule) {
    return KivUtf8Decode(reinterpret_cast<const unsigned char*>(iBytes.data()), iBytes.size(), iRule);
}

// The edges of each length and of the ranges that UTF-8 shuts out.
TEST(KivUtf8, DecodesEachEdgeByItsRule) {
    constexpr char32_t kNone = 0xFFFFFFFF;  // length 0
    struct Case {
        std::string bytes;
        char32_t strict;
        char32_t generalised;
        std::size_t length;  // when taken
    } cases[] = {
        {"a", U'a', U'a', 1},
        {std::string(1, '\0'), 0, 0, 1},
        {"a\xC3", U'a', U'a', 1},  // only the first character is read
        {"\x7F", 0x7F, 0x7F, 1},
        {"\xC2\x80", 0x80, 0x80, 2},
        {"\xDF\xBF", 0x7FF, 0x7FF, 2},
        {"\xE0\xA0\x80", 0x800, 0x800, 3},
        {"\xED\x9F\xBF", 0xD7FF, 0xD7FF, 3},
        {"\xED\xA0\x80", kNone, 0xD800, 3},  // surrogates: Windows names only
        {"\xED\xBF\xBF", kNone, 0xDFFF, 3},
        {"\xEE\x80\x80", 0xE000, 0xE000, 3},
        {"\xEF\xBF\xBF", 0xFFFF, 0xFFFF, 3},
        {"\xF0\x90\x80\x80", 0x10000, 0x10000, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 0x10FFFF, 4},
        // Overlong forms.
        {"\xC0\x80", kNone, kNone, 0},
        {"\xC1\xBF", kNone, kNone, 0},
        {"\xE0\x9F\xBF", kNone, kNone, 0},
        {"\xF0\x8F\xBF\xBF", kNone, kNone, 0},
        // Above U+10FFFF.
        {"\xF4\x90\x80\x80", kNone, kNone, 0},
        {"\xF5\x80\x80\x80", kNone, kNone, 0},
        {"\xF8\x88\x80\x80\x80", kNone, kNone, 0},
        // Bytes that begin nothing, sequences cut short or broken.
        {"\x80", kNone, kNone, 0},
        {"\xBF", kNone, kNone, 0},
        {"\xFF", kNone, kNone, 0},
        {"\xC3", kNone, kNone, 0},
        {"\xC3\x61", kNone, kNone, 0},  // then 'a'
        {"\xE2\x82", kNone, kNone, 0},
        {"\xE2\x82\x61", kNone, kNone, 0},
        {"\xF0\x9F\x98", kNone, kNone, 0},
        {"\xF0\x9F\x98\xC3", kNone, kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        for (const auto rule : {KivUtf8Rule::Strict, KivUtf8Rule::Generalised}) {
            const char32_t wanted = rule == KivUtf8Rule::Strict ? c.strict : c.generalised;
            const KivUtf8Char decoded = Decoded(c.bytes, rule);
            EXPECT_EQ(decoded.length, wanted == kNone ? 0 : c.length);
            if (wanted != kNone) {
                EXPECT_EQ(decoded.code, wanted);
            }
        }
    }
}

// Only the bytes given are read: a sequence that goes on past them is cut.
TEST(KivUtf8, ReadsNoFurtherThanTheLengthGiven) {
    const unsigned char text[] = {0xF0, 0x9F, 0x98, 0x80};
    for (std::size_t length = 0; length < sizeof text; ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(KivUtf8Decode(text, length, KivUtf8Rule::Strict).length, 0u);
    }
    EXPECT_EQ(KivUtf8Decode(text, sizeof text, KivUtf8Rule::Strict).code, char32_t{0x1F600});
}

// Every code point is written in the bytes that read back as it, the
// surrogates in their generalised form, which the strict rule refuses.
TEST(KivUtf8, EveryCodePointReadsBackAsWritten) {
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        char bytes[4];
        const std::size_t length = static_cast<std::size_t>(KivUtf8Encode(code, bytes) - bytes);
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        const std::string text(bytes, length);
        const KivUtf8Char general = Decoded(text, KivUtf8Rule::Generalised);
        const KivUtf8Char strict = Decoded(text, KivUtf8Rule::Strict);
        if (length != KivUtf8Length(code) || general.length != length || general.code != code ||
            strict.length != (surrogate ? 0 : length) ||
            KivUtf8LeadLength(static_cast<unsigned char>(bytes[0])) != length) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned long>(code);
            return;
        }
    }
}

// Bytes that begin no sequence announce none: a continuation byte, the
// leads of overlong pairs, of values above U+10FFFF and of no form at all.
TEST(KivUtf8, ALeadByteAnnouncesItsLengthOrNone) {
    const struct {
        unsigned char lead;
        std::size_t length;
    } cases[] = {{'a', 1},  {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 0}, {0xC1, 0}, {0xC2, 2}, {0xDF, 2},
                 {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xF8, 0}, {0xFF, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.lead));
        EXPECT_EQ(KivUtf8LeadLength(c.lead), c.length);
    }
}

}  // namespace
