/*
 * Tests how KivUnicodeString turns bytes into code points and back, and how its edits, searches,
 * order and conversions behave on all-ASCII and on wider text. A byte that cannot be decoded is
 * kept as the code point 0xDC00 plus its value, so 0xFF becomes U+DCFF and is written back as
 * 0xFF. The helpers look at a string from both sides: the 8-bit view and the characters. Many
 * tests walk a table of cases, with SCOPED_TRACE naming the failing row. Several call
 * ConvertToChar() before a change on purpose, since only a view already filled can be out of date
 * afterwards.
 */
#include "KivUnicodeString.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

// Takes the length from GetLengthInBytes() instead of looking for a terminator, so a text such as
// "a\0b" comes back with all three bytes.
std::string Bytes(const KivUnicodeString& iText) {
    return std::string(iText.ConvertToChar(), iText.GetLengthInBytes());
}

// Forces the 8-bit view to be written again from the code points.
std::string ReencodedBytes(KivUnicodeString iText) {
    // iText is a copy, so the caller's string keeps its own view. The inserted string is empty, so
    // the bytes must come out unchanged.
    iText.Insert(0, KivUnicodeString());
    return Bytes(iText);
}

// The lambda is generic so that it accepts whatever range VisitChars hands over; each element is
// widened to char32_t, which lets one comparison serve both forms of the string.
std::u32string CodePoints(const KivUnicodeString& iText) {
    return iText.VisitChars([](auto iChars) { return std::u32string(iChars.begin(), iChars.end()); });
}

// Appends character by character, with no decoding step, so a test can build texts that bytes
// cannot give: U+DCC3 followed by U+DCA9 stays two characters here, while the bytes C3 A9 decode
// to U+00E9.
KivUnicodeString FromCodePoints(const std::u32string& iCodes) {
    KivUnicodeString text;
    for (char32_t code : iCodes) text.Append(KivUnicodeChar(code));
    return text;
}

TEST(KivUnicodeString, DecodesUtf8AndEscapesEveryUndecodableByte) {
    // Both sides are std::basic_string types, not plain pointers, so that a row can hold a NUL
    // character.
    struct Case {
        std::string bytes;
        std::u32string codes;
    };
    const Case cases[] = {
        {"caf\xC3\xA9", U"caf\u00E9"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"a\xFF"
         "b",
         {U'a', 0xDCFF, U'b'}},
        {"\x80", {0xDC80}},
        {"\xC0\xAF", {0xDCC0, 0xDCAF}},                          // overlong '/'
        {"\xE0\x80\xAF", {0xDCE0, 0xDC80, 0xDCAF}},              // overlong '/'
        {"\xED\xA0\x80", {0xDCED, 0xDCA0, 0xDC80}},              // encoded surrogate U+D800
        {"\xED\xB2\x80", {0xDCED, 0xDCB2, 0xDC80}},              // encoded escape U+DC80 is no byte 0x80
        {"\xF4\x90\x80\x80", {0xDCF4, 0xDC90, 0xDC80, 0xDC80}},  // above U+10FFFF
        {"\xF5\x80", {0xDCF5, 0xDC80}},
        {"\xE2\x82", {0xDCE2, 0xDC82}},  // truncated at the end
        {"\xE2\x82"
         "A",
         {0xDCE2, 0xDC82, U'A'}},  // truncated before ASCII
        {std::string("a\0b", 3), {U'a', 0, U'b'}},
        {"abcdefgh\xC3\xA9ijklmnopq\xFF", U"abcdefgh\u00E9ijklmnopq\xDCFF"},
    };
    for (const Case& c : cases) {
        // Printed through PrintToString because the raw bytes may be unprintable or hold a NUL.
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const KivUnicodeString text(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(CodePoints(text), c.codes);
        // The length counts code points, an escape being one: the two bytes E2 82 give 2, while
        // the four bytes of U+1F600 give 1.
        EXPECT_EQ(text.GetLengthInChar(), static_cast<int>(c.codes.size()));
        EXPECT_EQ(Bytes(text), c.bytes);
        EXPECT_EQ(ReencodedBytes(text), c.bytes);
        // Starts from the code points, so this checks the encoder without help from the decoder.
        EXPECT_EQ(Bytes(FromCodePoints(c.codes)), c.bytes);
    }
}

TEST(KivUnicodeString, EveryByteSequenceRoundTrips) {
    // 256 * 256 = 65536 pairs, NUL bytes included, which is why the string is built from a pointer
    // and a length. ASSERT_EQ ends the test at the first bad pair instead of reporting thousands.
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            // The braces select the initializer-list constructor and give a string of exactly
            // these two bytes; parentheses would mean a count and a fill character.
            const std::string bytes{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_EQ(ReencodedBytes(KivUnicodeString(bytes.data(), bytes.size())), bytes);
        }
    }
    // Longer texts from bytes that start, continue or break sequences.
    const unsigned char alphabet[] = {'a',  0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xA9, 0xBF, 0xC2,
                                      0xC3, 0xE0, 0xE2, 0xED, 0xF0, 0xF4, 0xF5, 0xFF};
    // The fixed seed makes the same texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 5000; ++round) {
        // Lengths run from 0 to 23, so the empty text is covered too.
        std::string bytes(random() % 24, '\0');
        for (char& byte : bytes) byte = static_cast<char>(alphabet[random() % sizeof alphabet]);
        ASSERT_EQ(ReencodedBytes(KivUnicodeString(bytes.data(), bytes.size())), bytes);
    }
}

TEST(KivUnicodeString, WritesUnrepresentableCodePointsAsReplacementCharacter) {
    // Only 0xDC80 to 0xDCFF stand for bytes. The list holds the neighbours on both sides, 0xDC7F
    // and 0xDD00, the other ends of the surrogate range, and values above U+10FFFF.
    const char32_t replaced[] = {0xD800, 0xDBFF, 0xDC00, 0xDC7F, 0xDD00, 0xDFFF, 0x110000, 0xFFFFFFFF};
    for (char32_t code : replaced) {
        SCOPED_TRACE(code);
        // EF BF BD is the UTF-8 form of U+FFFD.
        EXPECT_EQ(Bytes(KivUnicodeString(KivUnicodeChar(code), 1)), "\xEF\xBF\xBD");
    }
    // The lowest escape, one above 0xDC7F in the list, writes its single byte and no replacement
    // character.
    EXPECT_EQ(Bytes(KivUnicodeString(KivUnicodeChar(char32_t{0xDC80}), 1)), "\x80");
    // The byte length counts what is written: two replacement characters of three bytes each make
    // 6.
    EXPECT_EQ(KivUnicodeString(KivUnicodeChar(char32_t{0x110000}), 2).GetLengthInBytes(), 6u);
}

TEST(KivUnicodeString, CharFromEightBitCharacter) {
    EXPECT_EQ(KivUnicodeChar('a').GetCode(), U'a');
    // A single 8-bit character from 0x80 on is taken as an undecodable byte, 0xDC00 + 0xE9 =
    // 0xDCE9, not as U+00E9. The result must not depend on whether char is signed.
    EXPECT_EQ(KivUnicodeChar('\xE9').GetCode(), char32_t{0xDCE9});
    EXPECT_TRUE(KivUnicodeChar('7').IsDigit());
    EXPECT_FALSE(KivUnicodeChar(char32_t{0x0663}).IsDigit());  // Arabic-Indic three
}

TEST(KivUnicodeString, ConstructionAndAssignment) {
    // A typed null pointer, so the calls below go through const char* and not through some other
    // meaning of nullptr.
    const char* none = nullptr;
    EXPECT_TRUE(KivUnicodeString(none).IsEmpty());
    // With a null pointer the length of 5 must be ignored, or memory at address 0 would be read.
    EXPECT_TRUE(KivUnicodeString(none, 5).IsEmpty());
    KivUnicodeString text("abc");
    text = none;
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_STREQ(text.ConvertToChar(), "");
    text = "self";
    // The assignment has to finish reading the source before it changes or releases the buffer the
    // source points into.
    text = text.ConvertToChar();  // the text lives in the string being assigned
    EXPECT_EQ(text, "self");
    EXPECT_EQ(KivUnicodeString(KivUnicodeChar('/'), 3), "///");
    EXPECT_TRUE(KivUnicodeString(KivUnicodeChar('/'), 0).IsEmpty());
    // A count of zero or less gives an empty string; converted to an unsigned size, -4 would ask
    // for a huge one.
    EXPECT_TRUE(KivUnicodeString(KivUnicodeChar('/'), -4).IsEmpty());

    KivUnicodeString moved("moved away");
    KivUnicodeString target(std::move(moved));
    EXPECT_EQ(target, "moved away");
    EXPECT_STREQ(moved.ConvertToChar(), "");  // NOLINT: a moved-from string is empty
}

TEST(KivUnicodeString, IndexOutOfRangeGivesNul) {
    const KivUnicodeString text("a\xC3\xA9");
    // Indexes count characters, not bytes: position 1 is the whole U+00E9, although the text is
    // three bytes long.
    EXPECT_EQ(text[1].GetCode(), char32_t{0xE9});
    EXPECT_EQ(text[2].GetCode(), U'\0');
    // Minus one becomes the largest size_t, which catches a bounds check that adds to the index
    // and wraps around.
    EXPECT_EQ(text[static_cast<std::size_t>(-1)].GetCode(), U'\0');
}

TEST(KivUnicodeString, EqualityWithEightBitTextComparesCodePoints) {
    EXPECT_TRUE(KivUnicodeString("caf\xC3\xA9") == "caf\xC3\xA9");
    // A null pointer compares as an empty text.
    EXPECT_TRUE(KivUnicodeString() == nullptr);
    EXPECT_TRUE(KivUnicodeString("a") != nullptr);
    EXPECT_TRUE(KivUnicodeString("ab") != "abc");
    EXPECT_TRUE(KivUnicodeString("abc") != "ab");
    EXPECT_TRUE(KivUnicodeString("Abc") != "abc");
    // Two escaped bytes write the same bytes as U+00E9 but are other characters.
    EXPECT_TRUE(FromCodePoints({0xDCC3, 0xDCA9}) != "\xC3\xA9");
    // The string has length 2 and ends in a NUL character, so a comparison that stopped at the
    // first NUL would wrongly call it equal to "a".
    EXPECT_TRUE(KivUnicodeString(std::string("a\0", 2).data(), 2) != "a");
}

// The view of a string follows its changes; views of several strings live together.
TEST(KivUnicodeString, ViewFollowsEveryChange) {
    KivUnicodeString text("dir");
    KivUnicodeString other("other");
    // Held through all the changes to text below; it would show other contents if the strings
    // shared one conversion buffer.
    const char* otherView = other.ConvertToChar();
    EXPECT_STREQ(text.ConvertToChar(), "dir");
    text.Append(KivUnicodeString("/\xC3\xA9"));
    EXPECT_STREQ(text.ConvertToChar(), "dir/\xC3\xA9");
    text.Append(KivUnicodeChar('x'));
    EXPECT_STREQ(text.ConvertToChar(), "dir/\xC3\xA9x");
    text.Insert(0, "/");
    EXPECT_STREQ(text.ConvertToChar(), "/dir/\xC3\xA9x");
    text.ReplaceAll("/", "\\");
    EXPECT_STREQ(text.ConvertToChar(), "\\dir\\\xC3\xA9x");
    text.ToLower();
    EXPECT_STREQ(text.ConvertToChar(), "\\dir\\\xC3\xA9x");
    // The text lower-cased before this had no capitals, so a one-letter capital is used to see the
    // view really change.
    text = "D";
    text.ToLower();
    EXPECT_STREQ(text.ConvertToChar(), "d");
    text.BuildFromNum(12, "%d");
    EXPECT_STREQ(text.ConvertToChar(), "12");
    EXPECT_STREQ(otherView, "other");
    // The pointer belongs to the temporary sum, which lives until the end of the full expression,
    // so it must be used inside this statement.
    EXPECT_STREQ((KivUnicodeString("a\xFF") + KivUnicodeString("\xC3\xA9")).ConvertToChar(), "a\xFF\xC3\xA9");
}

// An all-ASCII text is one string however it was made (cut, replaced or
// lower-cased out of a wider text), so it equals, hashes and sorts as the
// same text read from bytes.
KivUnicodeString Cleared(KivUnicodeString iText) {
    // iText is a copy that may have held wider characters; clearing it, unlike default
    // construction, tests the way back to the all-ASCII form.
    iText.Clear();
    return iText;
}

TEST(KivUnicodeString, AsciiTextIsTheSameStringHoweverItWasMade) {
    KivUnicodeString replaced(
        "/\xC3\xA9"
        "ab\xC3\xA9");
    // The result is the number of replacements: one at the start and one at the end, leaving
    // "/ab".
    EXPECT_EQ(replaced.ReplaceAll("\xC3\xA9", ""), 2);
    KivUnicodeString swapped(
        "\xE2\x82\xAC"
        "ab");
    swapped.ReplaceAll("\xE2\x82\xAC", "/");
    KivUnicodeString lowered(
        "\xE2\x84\xAA"
        "A");  // Kelvin sign
    // The Kelvin sign U+212A has the plain letter k as its lower case, so a text with a wide
    // character turns into the ASCII "ka".
    lowered.ToLower();
    KivUnicodeString emptied("\xC3\xA9");
    // The string is its own search text, so it is read while being changed; the whole text matches
    // once and nothing remains.
    emptied.ReplaceAll(emptied, "");
    const struct {
        const char* how;
        KivUnicodeString made;
        const char* text;
    } cases[] = {
        {"cut", KivUnicodeString("\xC3\xA9/ab").SubString(1, 3), "/ab"},
        {"cut from an escape", KivUnicodeString("\xFF/ab\xFF").SubString(1, 3), "/ab"},
        {"replaced away", replaced, "/ab"},
        {"replaced by ASCII", swapped, "/ab"},
        {"lower-cased", lowered, "ka"},
        {"emptied", emptied, ""},
        {"code points", KivUnicodeString(std::u32string(U"/ab")), "/ab"},
        {"appended characters", FromCodePoints(U"/ab"), "/ab"},
        {"bytes", KivUnicodeString(std::string("/ab")), "/ab"},
        {"no character", KivUnicodeString(KivUnicodeChar(char32_t{0xE9}), 0), ""},
        {"truncated before a wide character", KivUnicodeString("/ab\xC3\xA9").Truncate(3), "/ab"},
        {"cleared", Cleared(KivUnicodeString("\xC3\xA9")), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const KivUnicodeString plain(c.text);
        EXPECT_TRUE(c.made.IsAscii());
        EXPECT_EQ(c.made, plain);
        // Equal strings need equal hashes, or the unordered_set lookup below would search the
        // wrong bucket and miss.
        EXPECT_EQ(c.made.Hash(), plain.Hash());
        EXPECT_FALSE(c.made < plain || plain < c.made);
        // Compare gives 2 for identical texts, 1 when they differ only in case and 0 otherwise.
        EXPECT_EQ(c.made.Compare(plain), 2);
        EXPECT_EQ(std::unordered_set<KivUnicodeString>{plain}.count(c.made), 1u);
        EXPECT_EQ(Bytes(c.made), c.text);
    }
}

// Order is code point order, which is not the order of the UTF-8 bytes
// once escapes (U+DC80..U+DCFF) are involved.
TEST(KivUnicodeString, OrderIsCodePointOrderAcrossForms) {
    // The \xFF row shows the difference from byte order: as a byte 0xFF is above 0xEF, yet its
    // escape U+DCFF is below U+FF21.
    const struct {
        const char *lesser, *greater;
    } cases[] = {
        {"ab", "ab\xC3\xA9"}, {"z", "\xC3\xA9"},    {"\x7F", "\xC2\x80"},
        {"a\xC3\xA9", "b"},   {"\xC3\xA9", "\xFF"}, {"\xFF", "\xEF\xBC\xA1"},  // U+DCFF < U+FF21
        {"", "\xC3\xA9"},     {"abc", "abd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lesser) + " < " + c.greater);
        const KivUnicodeString lesser(c.lesser), greater(c.greater);
        EXPECT_TRUE(lesser < greater);
        // Checked in both directions because sorted containers need a strict order; a comparison
        // true both ways would break them.
        EXPECT_FALSE(greater < lesser);
        EXPECT_NE(lesser, greater);
    }
}

// Bringing a character from U+0080 on into an all-ASCII string keeps every
// character, the positions and the view.
TEST(KivUnicodeString, AddingWideCharactersToAsciiText) {
    const struct {
        const char* how;
        // The lambdas capture nothing, so they convert to a plain function pointer.
        void (*change)(KivUnicodeString&);
        const char* expected;
    } cases[] = {
        {"append", [](KivUnicodeString& t) { t.Append(KivUnicodeString("\xC3\xA9")); }, "ab/c\xC3\xA9"},
        {"append char", [](KivUnicodeString& t) { t.Append(KivUnicodeChar(char32_t{0xE9})); },
         "ab/c\xC3\xA9"},
        {"append escape", [](KivUnicodeString& t) { t.Append(KivUnicodeChar('\xFF')); }, "ab/c\xFF"},
        {"append unwritable", [](KivUnicodeString& t) { t.Append(KivUnicodeChar(char32_t{0xD800})); },
         "ab/c\xEF\xBF\xBD"},
        {"insert", [](KivUnicodeString& t) { t.Insert(1, "\xF0\x9F\x98\x80"); },
         "a\xF0\x9F\x98\x80"
         "b/c"},
        {"replace", [](KivUnicodeString& t) { t.ReplaceAll("/", "\xE2\x82\xAC"); },
         "ab\xE2\x82\xAC"
         "c"},
        {"concatenate", [](KivUnicodeString& t) { t = KivUnicodeString("\xC3\xA9") + t; },
         "\xC3\xA9"
         "ab/c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        KivUnicodeString text("ab/c");
        // Fills the view while the text is still all ASCII, so bytes left over from before the
        // change would be noticed.
        text.ConvertToChar();
        c.change(text);
        const KivUnicodeString expected(c.expected);
        // Used for its length only. In the unwritable row text holds U+D800 while this string
        // decodes to U+FFFD, so the two are not equal although their bytes and lengths agree.
        EXPECT_FALSE(text.IsAscii());
        EXPECT_EQ(Bytes(text), c.expected);
        EXPECT_EQ(text.GetLengthInBytes(), std::strlen(c.expected));
        EXPECT_EQ(text.GetLengthInChar(), expected.GetLengthInChar());
        EXPECT_EQ(ReencodedBytes(text), c.expected);
        // Search and index must agree on positions: c is at 3 after an append and at 4 after the
        // insertion. A failed search gives -1, which becomes an out-of-range index and reads as
        // NUL, so the check fails cleanly.
        EXPECT_EQ(text[static_cast<std::size_t>(text.SearchSubString("c"))].GetCode(), U'c');
    }
}

// A character from U+0080 on is never found in an all-ASCII string, even
// when its low byte is an ASCII one (U+010A and U+DC0A end in the newline's).
TEST(KivUnicodeString, CharacterSearchesInBothForms) {
    // Both texts have five characters with newlines at 1 and 4, so one table of expected positions
    // serves both forms.
    const KivUnicodeString ascii("a\nb/\n"), wide("\xC3\xA9\nb/\n");
    for (char32_t code : {char32_t{0x10A}, char32_t{0xDC0A}}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ascii.FindChar(KivUnicodeChar(code)), -1);
        EXPECT_EQ(ascii.FindCharBackward(KivUnicodeChar(code), 5), -1);
        // A prefix test that cut the code down to its low byte would see "a\n" and wrongly match.
        EXPECT_FALSE(ascii.StartsWith(FromCodePoints({U'a', code})));
    }
    const KivUnicodeChar newline('\n');
    // The forward search includes its start and takes a negative one as 0. The backward search
    // looks only below its limit: before 1 finds nothing although a newline is at 1, before 2
    // finds it, and 99 is clipped to the end.
    const struct {
        int from, forward, before, backward;
    } cases[] = {
        {0, 1, 0, -1}, {-3, 1, 1, -1}, {2, 4, 2, 1}, {5, -1, 5, 4}, {99, -1, 99, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        for (const KivUnicodeString* text : {&ascii, &wide}) {
            EXPECT_EQ(text->FindChar(newline, c.from), c.forward);
            EXPECT_EQ(text->FindCharBackward(newline, c.before), c.backward);
        }
    }
    EXPECT_EQ(wide.FindChar(KivUnicodeChar(char32_t{0xE9})), 0);
    EXPECT_TRUE(wide.StartsWith("\xC3\xA9\n"));
    EXPECT_TRUE(wide.StartsWith(""));
    // One character longer than the text, so the comparison must not run past its end.
    EXPECT_FALSE(wide.StartsWith("\xC3\xA9\nb/\n/"));
    EXPECT_TRUE(ascii.StartsWith("a\n"));
    EXPECT_FALSE(ascii.StartsWith("\xC3\xA9"));
    EXPECT_EQ(KivUnicodeString("k").Compare("\xE2\x84\xAA"), 1);  // Kelvin sign lower-cases to k
}

// The view follows a string into and out of the all-ASCII form.
TEST(KivUnicodeString, ViewFollowsChangesOfForm) {
    KivUnicodeString text("ab");
    EXPECT_STREQ(text.ConvertToChar(), "ab");
    text.Append(KivUnicodeChar(char32_t{0xE9}));
    EXPECT_STREQ(text.ConvertToChar(), "ab\xC3\xA9");
    // The only wide character is replaced, which takes the text back to all ASCII.
    text.ReplaceAll(KivUnicodeString(KivUnicodeChar(char32_t{0xE9}), 1), "c");
    EXPECT_STREQ(text.ConvertToChar(), "abc");
    // Two escaped bytes go in front, so the text turns wide again and has five characters.
    text.Insert(0, KivUnicodeString(KivUnicodeChar('\xFF'), 2));
    EXPECT_EQ(Bytes(text),
              "\xFF\xFF"
              "abc");
    EXPECT_EQ(Bytes(text.SubString(1, 2)),
              "\xFF"
              "a");
    // Kept until the end of the test, to show that later changes to text do not reach a substring
    // taken earlier.
    const KivUnicodeString cut = text.SubString(2, 3);
    EXPECT_STREQ(cut.ConvertToChar(), "abc");
    text.ToLower();
    EXPECT_EQ(Bytes(text),
              "\xFF\xFF"
              "abc");
    // Takes "ab" out of the wide text and assigns it to the string it came from, dropping both
    // escapes.
    text = text.SubString(2, 2);
    EXPECT_STREQ(text.ConvertToChar(), "ab");
    EXPECT_STREQ(cut.ConvertToChar(), "abc");
}

// Once a view is filled, reading a shared string from several threads only
// reads it (checked under the thread sanitizer).
TEST(KivUnicodeString, FilledViewsAreReadConcurrently) {
    KivUnicodeString wide("d\xC3\xA9j\xC3\xA0");
    wide.Append(KivUnicodeChar(char32_t{0x1F600}));
    // Done before any thread starts: filling a view writes to the string, and the threads are
    // meant only to read.
    wide.ConvertToChar();
    const KivUnicodeString ascii("plain text"), shared[] = {ascii, wide};
    std::vector<std::thread> threads;
    for (int index = 0; index < 4; ++index) {
        // Captures shared by reference, which holds because the threads are joined before the
        // array goes out of scope.
        threads.emplace_back([&shared] {
            for (int round = 0; round < 200; ++round) {
                for (const KivUnicodeString& text : shared) {
                    EXPECT_GT(std::strlen(text.ConvertToChar()), 0u);
                    // strlen is a fair measure here because neither text contains a NUL character.
                    EXPECT_EQ(text.GetLengthInBytes(), std::strlen(text.CastToCharPtr()));
                    // The character is in neither text, so each search reads the string to its
                    // end.
                    EXPECT_EQ(text.FindChar(KivUnicodeChar('!')), -1);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
}

TEST(KivUnicodeString, SubStringClipsAndKeepsCharacters) {
    struct Case {
        const char* text;
        int start, length;
        const char* expected;
    };
    // A negative start gives an empty result and is not moved to 0, while a length that is too
    // large is cut at the end. The INT_MAX rows catch a check that adds start and length, which
    // would overflow.
    const Case cases[] = {
        {"abcdef", 2, 3, "cde"},
        {"abc", 1, 0, ""},
        {"abc", 2, 10, "c"},
        {"abc", -1, 2, ""},
        {"abc", 5, 1, ""},
        {"abc", 3, 1, ""},
        {"abc", 1, -1, ""},
        {"abc", 0, INT_MAX, "abc"},
        {"abc", INT_MAX, INT_MAX, ""},
        {"\xC3\xA9/ab", 1, 2, "/a"},
        {"x\xC3\xA9y", 1, 1, "\xC3\xA9"},
        {"\xFF"
         "abc",
         0, 2,
         "\xFF"
         "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start) + " " + std::to_string(c.length));
        const KivUnicodeString part = KivUnicodeString(c.text).SubString(c.start, c.length);
        EXPECT_EQ(part, c.expected);
        EXPECT_STREQ(part.ConvertToChar(), c.expected);
    }
}

// The view of a truncated wide string must follow the cut, not keep the old bytes.
TEST(KivUnicodeString, TruncateKeepsTheFirstCharacters) {
    struct Case {
        const char* text;
        int length;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {"abc", -1, ""},
        {"abc", 3, "abc"},
        {"abc", 9, "abc"},
        {"\xC3\xA9/\xC3\xBC", 3, "\xC3\xA9/\xC3\xBC"},
        {"\xC3\xA9/\xC3\xBC", 2, "\xC3\xA9/"},
        {"a\xFF"
         "b",
         2, "a\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.length));
        KivUnicodeString text(c.text);
        // Fills the view first, so the shortened text is compared after a longer one has been
        // written.
        text.ConvertToChar();
        EXPECT_EQ(Bytes(text.Truncate(c.length)), c.expected);
        // Truncate changes the string itself and not just the value it returns.
        EXPECT_EQ(text, KivUnicodeString(c.expected));
    }
}

TEST(KivUnicodeString, InsertClipsThePosition) {
    struct Case {
        int position;
        const char* expected;
    };
    // A position below 0 counts as 0 and one above the length as the end, unlike SubString, where
    // a negative start gives nothing.
    const Case cases[] = {{0, "XYabc"}, {1, "aXYbc"}, {3, "abcXY"}, {99, "abcXY"}, {-5, "XYabc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        KivUnicodeString text("abc");
        EXPECT_EQ(text.Insert(c.position, "XY"), c.expected);
    }
    KivUnicodeString self("ab");
    // The inserted text is the string being changed, so it must be read as it was before: a + ab +
    // b.
    EXPECT_EQ(self.Insert(1, self), "aabb");
}

TEST(KivUnicodeString, AppendAndConcatenate) {
    KivUnicodeString text("ab");
    // Source and target are the same object; growing the buffer must not lose the characters still
    // to be copied.
    EXPECT_EQ(text.Append(text), "abab");
    EXPECT_EQ(text += KivUnicodeString("\xC3\xA9"), "abab\xC3\xA9");
    EXPECT_EQ(KivUnicodeString("x") + KivUnicodeString(), "x");
    const KivUnicodeString dir("d\xC3\xA9"), name("n\xFF");
    const KivUnicodeString path = dir + "/" + name + KivUnicodeString() + "." + "txt";
    EXPECT_STREQ(path.ConvertToChar(), "d\xC3\xA9/n\xFF.txt");
    // Concatenation builds a new string and leaves its operands as they were.
    EXPECT_EQ(dir, "d\xC3\xA9");
    EXPECT_EQ("/" + dir, "/d\xC3\xA9");
    // Counts characters: "abab" and U+00E9 make 5, though they take 6 bytes.
    EXPECT_EQ(text.GetLengthInChar(), 5);
}

// Appending bytes gives what appending the string of those bytes gives: the
// bytes are decoded on their own, so a sequence cut between the two sides
// stays two escapes ("a\xC3" + "\xA9" is no U+00E9).
TEST(KivUnicodeString, AppendBytesAsTheirString) {
    const struct {
        const char* start;
        std::string bytes;
    } cases[] = {
        {"dir/", "name.txt"},     {"dir/", "caf\xC3\xA9"},
        {"dir/", "a\xFF"},        {"d\xC3\xA9/", "name"},
        {"a\xC3", "\xA9"},        {"dir/", std::string("a\0b", 3)},
        {"", "\xF0\x9F\x98\x80"}, {"x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "+" + c.bytes);
        KivUnicodeString text(c.start), expected(c.start);
        text.Append(c.bytes.data(), c.bytes.size());
        expected.Append(KivUnicodeString(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(text, expected);
        // Checked apart from equality, since both ways of appending must also agree on whether the
        // text is all ASCII.
        EXPECT_EQ(text.IsAscii(), expected.IsAscii());
        EXPECT_EQ(text.GetLengthInChar(), expected.GetLengthInChar());
        EXPECT_EQ(Bytes(text), Bytes(expected));
    }
    KivUnicodeString text("ab");
    // A null pointer adds nothing, whatever length comes with it.
    EXPECT_EQ(text.Append(nullptr, 3), "ab");
}

TEST(KivUnicodeString, ReplaceAllInOnePass) {
    struct Case {
        const char *text, *old, *replacement, *expected;
        int count;
    };
    // Matches are taken from the left and do not overlap. In "a//b///c" the first two slashes
    // become one, then two of the next three do, and the last is copied, giving "a/b//c" and a
    // count of 2. An empty search text replaces nothing.
    const Case cases[] = {
        {"a//b///c", "//", "/", "a/b//c", 2},
        {"aaa", "a", "aa", "aaaaaa", 3},  // replacements are not searched again
        {"abab", "ab", "", "", 2},
        {"abc", "", "x", "abc", 0},
        {"abc", "x", "y", "abc", 0},
        {"", "a", "b", "", 0},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9", "e", "ete", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.old);
        KivUnicodeString text(c.text);
        EXPECT_EQ(text.ReplaceAll(c.old, c.replacement), c.count);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(KivUnicodeString, SearchSubString) {
    struct Case {
        const char *text, *search;
        int position;
        KivSearchMode mode;
        int expected;
    };
    // An empty search text is found at the start position as long as that is not beyond the
    // length: in "abc" 3 gives 3 and 4 gives -1. Backward it is found at the end, 3.
    const Case cases[] = {
        {"a/b/c", "/", 0, SearchForward, 1},
        {"a/b/c", "/", 2, SearchForward, 3},
        {"a/b/c", "/", 4, SearchForward, -1},
        {"a/b/c", "/", -3, SearchForward, 1},  // a negative start searches from 0
        {"a/b/c", "/", 99, SearchForward, -1},
        {"a/b/c", "/", 0, SearchBackward, 3},
        {"a/b/c", "/", 4, SearchBackward, 3},  // the start is ignored backward
        {"abc", "x", 0, SearchForward, -1},
        {"abc", "x", 0, SearchBackward, -1},
        {"abc", "abcd", 0, SearchForward, -1},
        {"abc", "", 2, SearchForward, 2},
        {"abc", "", 3, SearchForward, 3},
        {"abc", "", 4, SearchForward, -1},
        {"abc", "", 0, SearchBackward, 3},
        {"\xC3\xA9/x", "/", 0, SearchForward, 1},  // positions count characters
        {"\xC3\xA9/x/", "/", 0, SearchBackward, 3},
        {"\xC3\xA9/x", "", 3, SearchForward, 3},
        {"\xC3\xA9/x", "", 4, SearchForward, -1},
        {"\xC3\xA9/x", "", 0, SearchBackward, 3},
        {"a\xC3\xA9"
         "b\xC3\xA9",
         "\xC3\xA9"
         "b",
         0, SearchForward, 1},
        {"a\nb", "\xC4\x8A", 0, SearchForward, -1},  // U+010A is no newline
        {"a\nb", "\xC4\x8A", 0, SearchBackward, -1},
        {"", "", 0, SearchForward, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.search + " at " + std::to_string(c.position));
        EXPECT_EQ(KivUnicodeString(c.text).SearchSubString(c.search, c.position, c.mode), c.expected);
    }
}

// A match at the first character must still be reported as found (above 0).
TEST(KivUnicodeString, FindPositionIsOneBased) {
    struct Case {
        const char *text, *search;
        int position, expected;
    };
    // Only the result is one-based; the start position still counts from 0. ".txt" begins at index
    // 6, reported as 7, and searching "abc" for "a" from 1 skips index 0 and gives 0, not found.
    const Case cases[] = {
        {"report.txt", ".txt", 0, 7}, {"abc", "a", 0, 1}, {"abc", "x", 0, 0},
        {"abca", "a", 1, 4},          {"abc", "a", 1, 0}, {"", "a", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.search);
        EXPECT_EQ(KivUnicodeString(c.text).FindPosition(c.search, c.position), c.expected);
    }
}

struct CaseMapping {
    const char *text, *lower;
};
// Each character maps to one character, but the number of bytes may change: the Kelvin sign
// shrinks from three bytes to one, so lower-casing cannot overwrite the UTF-8 text byte for byte.
const CaseMapping kCaseMappings[] = {
    {"ABC xyz 09", "abc xyz 09"},
    {"\xC3\x89"
     "COLE",
     "\xC3\xA9"
     "cole"},                                                  // É
    {"\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x83"},  // ΣΑΣ: no final-sigma rule
    {"\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2",
     "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},  // ПРИВЕТ
    {"\xC4\xB0", "i"},                                     // İ: simple mapping is plain i
    {"I\xC4\xB1", "i\xC4\xB1"},                            // I is not dotless ı; ı stays
    {"\xC4\x80\xC4\x81", "\xC4\x81\xC4\x81"},              // Ā ā
    {"\xC7\x84\xC7\x85", "\xC7\x86\xC7\x86"},              // Ǆ ǅ
    {"\xE1\xBA\x9E\xC3\x9F", "\xC3\x9F\xC3\x9F"},          // ẞ ß
    {"\xE2\x84\xA6\xE2\x84\xAA", "\xCF\x89k"},             // Ohm and Kelvin signs
    {"\xEF\xBC\xA1", "\xEF\xBD\x81"},                      // fullwidth A
    {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},              // Deseret
    {"\xC9\xFF", "\xC9\xFF"},                              // escaped bytes stay
};

TEST(KivUnicodeString, ToLowerUsesSimpleCaseMappingInEveryLocale) {
    const char* const locales[] = {"C", "C.UTF-8", "tr_TR.UTF-8", "de_DE.UTF-8"};
    // Copied into a std::string because later setlocale calls may overwrite the text the returned
    // pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : locales) {
        // A locale that is not installed makes setlocale return null and is skipped, so the number
        // of locales tested depends on the machine.
        if (!std::setlocale(LC_ALL, locale)) continue;
        for (const CaseMapping& c : kCaseMappings) {
            SCOPED_TRACE(std::string(locale) + ": " + c.text);
            KivUnicodeString text(c.text);
            EXPECT_EQ(text.ToLower(), c.lower);
            EXPECT_STREQ(text.ConvertToChar(), c.lower);
        }
    }
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(KivUnicodeString, Compare) {
    struct Case {
        const char *left, *right;
        int expected;
    };
    const Case cases[] = {
        {"abc", "abc", 2},
        {"", "", 2},
        {"ABC", "abc", 1},
        {"\xC3\x89"
         "cole",
         "\xC3\xA9"
         "COLE",
         1},
        {"\xC4\xB0", "i", 1},
        {"abc", "abd", 0},
        {"abc", "ab", 0},
        {"\xC5\xBF", "s", 0},     // long s maps to itself, not to s
        {"\xC3\xA9", "\xC9", 0},  // an escaped byte is no letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " / " + c.right);
        // Run in both directions, as the result must not depend on which side holds the capitals.
        EXPECT_EQ(KivUnicodeString(c.left).Compare(c.right), c.expected);
        EXPECT_EQ(KivUnicodeString(c.right).Compare(c.left), c.expected);
    }
}

TEST(KivUnicodeString, ConvertToWChar) {
    const KivUnicodeString text("a\xC3\xA9\xF0\x9F\x98\x80");
    wchar_t buffer[8];
    // Fills the buffer with a visible character, so a missing terminator cannot be hidden by
    // memory that happens to be zero.
    std::fill(std::begin(buffer), std::end(buffer), L'?');
#if defined(_WIN32)
    // UTF-16: the last character is a surrogate pair.
    EXPECT_EQ(text.ConvertToWChar(buffer), 4);
#else
    // With a 32-bit wchar_t each code point takes one element, so three characters give 3; the
    // terminator is not counted.
    EXPECT_EQ(text.ConvertToWChar(buffer), 3);
#endif
    // Reads up to the first NUL, so this also checks that the conversion terminated the text.
    EXPECT_EQ(std::wstring(buffer), L"a\u00E9\U0001F600");
    EXPECT_EQ(text.ConvertToWChar(nullptr), -1);
}

TEST(KivUnicodeString, ConvertToNum) {
    struct Case {
        const char *text, *format;
        int result;
        unsigned int value;
    };
    // The result is 1 for a converted number, 0 for a text that is not made of ASCII digits alone,
    // and -1 for a format other than "%u". A number too large still gives 1 and stops at the
    // maximum: 4294967296 is stored as 4294967295.
    const Case cases[] = {
        {"0042", "%u", 1, 42},
        {"4294967295", "%u", 1, 4294967295u},
        {"4294967296", "%u", 1, 4294967295u},
        {"99999999999999999999999", "%u", 1, 4294967295u},
        {"", "%u", 0, 7},
        {"12a", "%u", 0, 7},
        {" 1", "%u", 0, 7},
        {"-1", "%u", 0, 7},
        {"+1", "%u", 0, 7},
        {"\xD9\xA3", "%u", 0, 7},  // Arabic-Indic three
        {"12", "%d", -1, 7},
        {"12", "%u ", -1, 7},
        {"12", nullptr, -1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + (c.format ? c.format : "null"));
        // A marker value: the rows with result 0 or -1 expect 7 back, so a failed conversion must
        // leave the target untouched.
        unsigned int value = 7;
        EXPECT_EQ(KivUnicodeString(c.text).ConvertToNum(&value, c.format), c.result);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(KivUnicodeString("1").ConvertToNum(nullptr, "%u"), -1);
}

}  // namespace
