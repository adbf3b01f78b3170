/*
 * Checks the helpers of KivXalStringSplitter, which cut a text at a separator character or at its
 * last separator, and search a text or its pieces. Most tests run a table of cases, and output
 * arguments are also passed as null to show that the result does not depend on them. Empty pieces
 * are dropped, and positions count from 1, with 0 for not found. The last tests build objects,
 * which refer to the caller's string but own their list of pieces.
 */
#include "KivXalStringSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the list into standard strings, which the test macros can compare and print. The list is
// indexed from 1, so the loop runs up to and including Size().
std::vector<std::string> Texts(const KivListValKivUnicodeString& iList) {
    std::vector<std::string> texts;
    for (int i = 1; i <= iList.Size(); ++i) texts.emplace_back(iList[i].ConvertToChar());
    return texts;
}

struct SeparateCase {
    const char* text;
    char separator;
    std::vector<std::string> pieces;
};

// The result is the number of pieces kept: "a,b,,c" has four runs between commas, one of them
// empty, and gives 3.
TEST(KivXalStringSplitter, SeperateStringsGivesTheNonEmptyRunsInOrder) {
    const std::vector<SeparateCase> cases = {
        {"a,b,,c", ',', {"a", "b", "c"}},
        {",a,", ',', {"a"}},
        {"a,b", ',', {"a", "b"}},
        {"a,b,", ',', {"a", "b"}},
        {"abc", ',', {"abc"}},
        {"x", ',', {"x"}},
        {"", ',', {}},
        {",,,", ',', {}},
        {",", ',', {}},
        {"a b  c", ' ', {"a", "b", "c"}},
        // Multibyte characters are whole characters, never cut.
        {"caf\xC3\xA9,\xE2\x82\xAC,\xF0\x9F\x98\x80",
         ',',
         {"caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}},
        // Undecodable bytes stay in their piece and come back unchanged.
        {"a\xFF,\xFE", ',', {"a\xFF", "\xFE"}},
    };
    for (const SeparateCase& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\" at '" + c.separator + "'");
        // The list is new for each case because the call appends to what it is given.
        KivListValKivUnicodeString pieces;
        const int count = KivXalStringSplitter::SeperateStrings(c.text, KivUnicodeChar(c.separator), &pieces);
        EXPECT_EQ(count, static_cast<int>(c.pieces.size()));
        EXPECT_EQ(Texts(pieces), c.pieces);
        // Without a list the call only counts, and must reach the same number.
        EXPECT_EQ(KivXalStringSplitter::SeperateStrings(c.text, KivUnicodeChar(c.separator), nullptr), count);
    }
}

TEST(KivXalStringSplitter, SeperateStringsAcceptsANonAsciiSeparator) {
    KivListValKivUnicodeString pieces;
    // The literal is split up because a hex escape takes in every hex digit after it: in "\xA7b"
    // the b would become part of the escape. The text has three separators, two of them adjacent,
    // hence three pieces.
    EXPECT_EQ(KivXalStringSplitter::SeperateStrings("a\xC2\xA7"
                                                    "b\xC2\xA7\xC2\xA7"
                                                    "c",
                                                    KivUnicodeChar(U'\u00A7'), &pieces),
              3);
    EXPECT_EQ(Texts(pieces), (std::vector<std::string>{"a", "b", "c"}));
}

// The list is not emptied first: callers collect the pieces of several strings.
TEST(KivXalStringSplitter, SeperateStringsAppendsAfterExistingEntries) {
    KivListValKivUnicodeString pieces;
    pieces.Append("p");
    pieces.Append("q");
    // The result is 2, the pieces added by this call, and not 4, the length of the list.
    EXPECT_EQ(KivXalStringSplitter::SeperateStrings("a,b", ',', &pieces), 2);
    EXPECT_EQ(Texts(pieces), (std::vector<std::string>{"p", "q", "a", "b"}));
}

// Where split is false, before and after repeat the texts the outputs started with, since a failed
// split must leave them alone.
struct SplitCase {
    const char* text;
    const char* separator;
    bool split;
    const char* before;
    const char* after;
};

// The separator itself goes into neither part, and either part may be empty: "/usr" gives "" and
// "usr". Only the return value tells such a split from a failed one. A separator of two characters
// gives no split even where it occurs, as "a//b" at "//" shows.
TEST(KivXalStringSplitter, SplitAfterLastCutsAtTheLastSeparator) {
    const std::vector<SplitCase> cases = {
        {"D:\\dir\\file.txt", "\\", true, "D:\\dir", "file.txt"},
        {"a/b/", "/", true, "a/b", ""},
        {"/usr", "/", true, "", "usr"},
        {"/", "/", true, "", ""},
        {"report.tar.gz", ".", true, "report.tar", "gz"},
        {"\xC3\xA9t\xC3\xA9.txt", ".", true, "\xC3\xA9t\xC3\xA9", "txt"},
        {"abc", "/", false, "old before", "old after"},
        {"a//b", "//", false, "old before", "old after"},
        {"a/b", "", false, "old before", "old after"},
        {"", "/", false, "old before", "old after"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" at \"" + c.separator + "\"");
        // Both outputs start with a known text, so that a write during a failed split would show.
        KivUnicodeString before("old before");
        KivUnicodeString after("old after");
        EXPECT_EQ(KivXalStringSplitter::SplitAfterLast(c.text, c.separator, &before, &after), c.split);
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(KivXalStringSplitter::SplitAfterLast(c.text, c.separator, nullptr, nullptr), c.split);
        // Each output is optional by itself, so the second part is also asked for without the
        // first.
        KivUnicodeString onlyAfter("old after");
        EXPECT_EQ(KivXalStringSplitter::SplitAfterLast(c.text, c.separator, nullptr, &onlyAfter), c.split);
        EXPECT_EQ(onlyAfter, c.after);
    }
}

// Callers split a path into itself: the input is a copy, so an output
// aliasing it must not disturb the split.
TEST(KivXalStringSplitter, SplitAfterLastIntoItsOwnInput) {
    KivUnicodeString path("dir/sub/file");
    KivUnicodeString after;
    EXPECT_TRUE(KivXalStringSplitter::SplitAfterLast(path, "/", &path, &after));
    EXPECT_EQ(path, "dir/sub");
    EXPECT_EQ(after, "file");
}

TEST(KivXalStringSplitter, Contains) {
    // Slash and backslash are kept apart: this text holds one of each, and each is found by its
    // own search.
    EXPECT_TRUE(KivXalStringSplitter::Contains("D:/a\\b", "/"));
    EXPECT_TRUE(KivXalStringSplitter::Contains("D:/a\\b", "\\"));
    EXPECT_TRUE(KivXalStringSplitter::Contains("abc", "a"));
    EXPECT_FALSE(KivXalStringSplitter::Contains("abc", "d"));
    EXPECT_FALSE(KivXalStringSplitter::Contains("", "d"));
    // An empty text is found at the start of any string.
    EXPECT_TRUE(KivXalStringSplitter::Contains("abc", ""));
}

// Here count is the expected number of pieces holding subString, and first is the position of the
// first such piece, or 0 when there is none.
struct PieceSearchCase {
    const char* text;
    const char* subString;
    int count;
    int first;
};

// For "x;y.b;z.c" the pieces are x, y.b and z.c. The dot is in the second and third, so the count
// is 2 and the first position is 2.
TEST(KivXalStringSplitter, CountPositionsAndFindPositionLookInsideThePieces) {
    const std::vector<PieceSearchCase> cases = {
        {"x.a;y.b;z", ".", 2, 1},
        {"x.a;y.b;z", "q", 0, 0},
        {"x;y.b;z.c", ".", 2, 2},
        {"x.a;y", ".", 1, 1},
        {"x;y", ".", 0, 0},
        {"a;b", "b", 1, 2},
        {"", ".", 0, 0},
        {";;;", ".", 0, 0},
        // Empty pieces are skipped, so indices count real pieces only.
        {";;a;;b.c", ".", 1, 2},
        // The separator never occurs in a piece.
        {"a;b", ";", 0, 0},
        // A text spanning two pieces is in neither.
        {"ab;cd", "b;c", 0, 0},
        // An empty text is in every piece.
        {"a;;b", "", 2, 1},
        {"", "", 0, 0},
    };
    for (const PieceSearchCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.subString + "\" in \"" + c.text + "\"");
        // Both functions get the same arguments, so a row with count 0 must also have position 0.
        EXPECT_EQ(KivXalStringSplitter::CountPositions(c.text, ';', c.subString), c.count);
        EXPECT_EQ(KivXalStringSplitter::FindPosition(c.text, ';', c.subString), c.first);
    }
}

TEST(KivXalStringSplitter, ObjectKeepsThePiecesOfItsString) {
    const KivUnicodeString text("a b  c");
    const std::vector<std::string> expected = {"a", "b", "c"};
    KivXalStringSplitter splitter(text, ' ');
    // Addresses are compared: the object refers to the caller's string and holds no copy, so that
    // string must outlive it.
    EXPECT_EQ(&splitter._text, &text);
    EXPECT_EQ(splitter._sepChar, KivUnicodeChar(' '));
    EXPECT_EQ(Texts(splitter._pieces), expected);

    KivXalStringSplitter copy(splitter);
    // A copy refers to the same caller's string too, and so depends on its lifetime just as the
    // source does.
    EXPECT_EQ(&copy._text, &text);
    EXPECT_EQ(copy._sepChar, KivUnicodeChar(' '));
    EXPECT_EQ(Texts(copy._pieces), expected);

    // Moving copies: the moved-from object keeps its pieces.
    KivXalStringSplitter moved(std::move(splitter));
    EXPECT_EQ(&moved._text, &text);
    EXPECT_EQ(Texts(moved._pieces), expected);
    EXPECT_EQ(Texts(splitter._pieces), expected);  // NOLINT(bugprone-use-after-move)

    // The copies own their lists.
    copy._pieces.Append("d");
    // If the two objects shared a list, the "d" appended to copy would turn up here.
    EXPECT_EQ(Texts(moved._pieces), expected);
}

// The pieces are taken once, at construction.
TEST(KivXalStringSplitter, ObjectDoesNotFollowLaterChangesOfItsString) {
    KivUnicodeString text("a,b");
    KivXalStringSplitter splitter(text, ',');
    text.Append(",c");
    // The string now reads "a,b,c" and _text still refers to it, while _pieces holds only a and b.
    // After such a change the two members no longer agree.
    EXPECT_EQ(&splitter._text, &text);
    EXPECT_EQ(Texts(splitter._pieces), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
