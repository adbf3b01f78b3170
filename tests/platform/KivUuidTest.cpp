/*
 * Checks the text form of generated identifiers: its shape over 200 draws, its uniqueness over
 * 10000, its stability for one object and the refusal of a null buffer. The tests get their texts
 * from one helper, which also expects the conversion to return 0.
 */
#include "KivUuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

std::string TextOf(const KivUuid& iUuid) {
    char text[39];
    // Filled with a non-zero byte, so that a stray zero in the buffer cannot stand in for a
    // terminator the conversion failed to write.
    std::memset(text, 'Z', sizeof text);
    EXPECT_EQ(iUuid.UUID_to_chaine(text, 0), 0);
    return text;
}

TEST(KivUuid, TextIsLowerCaseVersionFour) {
    for (int i = 0; i < 200; ++i) {
        std::string text = TextOf(KivUuid());
        SCOPED_TRACE(text);
        ASSERT_EQ(text.size(), 36u);
        for (std::size_t c = 0; c < text.size(); ++c) {
            if (c == 8 || c == 13 || c == 18 || c == 23)
                EXPECT_EQ(text[c], '-');
            else
                EXPECT_NE(std::strchr("0123456789abcdef", text[c]), nullptr);
        }
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::strchr("89ab", text[19]), nullptr);
    }
}

TEST(KivUuid, IdentifiersDifferAndTextIsStable) {
    std::set<std::string> seen;
    for (int i = 0; i < 10000; ++i) seen.insert(TextOf(KivUuid()));
    EXPECT_EQ(seen.size(), 10000u);
    KivUuid one;
    EXPECT_EQ(TextOf(one), TextOf(one));
}

TEST(KivUuid, NullBufferIsRefused) {
    EXPECT_EQ(KivUuid().UUID_to_chaine(nullptr, 0), -1);
}

}  // namespace
