/*
 * Checks the functions that treat a text as rows separated by newlines: counting them, taking one
 * out, finding where one begins or ends, searching backward and indenting. Rows are numbered from
 * 1 and positions count characters from 0, with -1 for no result. A newline belongs to the row it
 * ends, so a text that ends in one has an empty last row, and the empty text has one row. The
 * cases list the expected result and, where a check may fail, the expected report, because several
 * functions give the same result with and without one.
 */
#include "KivXalTraces.h"
#include "ReportsTestSupport.h"

#include <gtest/gtest.h>

using namespace reportstest;

namespace {

// The flags are combined with the bitwise or. Where rEnd is absent the start of the row is meant,
// so rNext alone asks for the start of the next row and rNext | rEnd for its end.
constexpr int rBegin = KivXalTraces::rBegin;
constexpr int rEnd = KivXalTraces::rEnd;
constexpr int rNext = KivXalTraces::rNext;
constexpr int rPrevious = KivXalTraces::rPrevious;

TEST(TextRows, CountsOneRowMoreThanNewlines) {
    // "ab|cd|ef" has two newlines and so three rows; "|a" has an empty first row.
    const struct {
        const char* text;
        int rows;
    } cases[] = {
        {"", 1}, {"a", 1}, {"a|", 2}, {"||", 3}, {"ab|cd|ef", 3}, {"|a", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KivXalTraces::GetNbRows(Rows(c.text)), c.rows);
    }
}

TEST(TextRows, GetRowNTakesOneRowWithoutItsNewline) {
    const struct {
        const char* text;
        int row;
        const char* expected;
        Expressions reports;
    } cases[] = {
        {"a|bc", 1, "a", {}}, {"a|bc", 2, "bc", {}},
        {"a|bc", 0, "", {}},  // below 1: empty, silently
        {"a|bc", -4, "", {}}, {"a|bc", 3, "", {"rowNb<=GetNbRows(text)"}},
        {"a|", 2, "", {}},  // the empty last row exists
        {"", 1, "", {}},      {"x||y", 2, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " row " + std::to_string(c.row));
        // The reports are compared as well because an empty result is ambiguous: row 2 of "x||y"
        // exists and is empty, while row 3 of "a|bc" does not exist and differs only by its
        // report.
        CheckCapture checks;
        EXPECT_EQ(Text(KivXalTraces::GetRowN(Rows(c.text), c.row)), c.expected);
        EXPECT_EQ(checks.Take(), c.reports);
    }
}

TEST(TextRows, GetRowPGivesTheRowThatHoldsAPosition) {
    // The row is one more than the number of newlines strictly before the position. In "a|b" the
    // newline stands at 1, so position 1 is still in row 1 and position 2 is in row 2. Position 3,
    // the length, is accepted and 4 is not.
    const struct {
        const char* text;
        int position;
        int row;
        Expressions reports;
    } cases[] = {
        {"a|b", 0, 1, {}},
        {"a|b", 1, 1, {}},  // the newline belongs to the row it ends
        {"a|b", 2, 2, {}},
        {"a|b", 3, 2, {}},  // the end of the text
        {"a|b", 4, -1, {"currentPosition<=text.GetLengthInChar()"}},
        {"a|b", -1, -1, {"currentPosition>=0"}},
        {"", 0, 1, {}},  // no backward search needed at 0, so no report
        {"a|", 2, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.position));
        CheckCapture checks;
        EXPECT_EQ(KivXalTraces::GetRowP(Rows(c.text), c.position), c.row);
        EXPECT_EQ(checks.Take(), c.reports);
    }
}

TEST(TextRows, SearchSubCharBackwardLooksStrictlyBeforeTheStart) {
    // The start may equal the length, so a search from 4 in "abca" sees the last character and
    // finds 3. A start of 0 or below has nothing before it and gives -1 silently, but an empty
    // text is reported even then.
    const struct {
        const char* text;
        int start;
        int found;
        Expressions reports;
    } cases[] = {
        {"abca", 4, 3, {}},
        {"abca", 3, 0, {}},  // the character at the start itself is not looked at
        {"abca", 1, 0, {}},
        {"abca", 0, -1, {}},
        {"abca", -2, -1, {}},
        {"bcd", 3, -1, {}},
        {"abca", 5, -1, {"iStartPosition<=iText.GetLengthInChar()"}},
        {"", 0, -1, {"iText.GetLengthInChar()"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.start));
        CheckCapture checks;
        EXPECT_EQ(KivXalTraces::SearchSubCharBackward(KivUnicodeString(c.text), KivUnicodeChar('a'), c.start),
                  c.found);
        EXPECT_EQ(checks.Take(), c.reports);
    }
}

TEST(TextRows, SearchSubCharBackwardComparesCodePoints) {
    const KivUnicodeString text("\xC3\xA9x\xC3\xA9y");  // é x é y
    // Both positions count characters. The text has four characters in six bytes, so 4 is its end,
    // and the second é is at 2 although it begins at byte 3.
    EXPECT_EQ(KivXalTraces::SearchSubCharBackward(text, KivUnicodeChar(U'\u00E9'), 4), 2);
}

TEST(TextRows, PositionOnRowWithNbFindsRowStartsAndEnds) {
    // The end of a row is the position of its newline, or the length of the text for the last row:
    // "ab|cd" has row 1 from 0 to 2 and row 2 from 3 to 5. An empty row begins and ends at the
    // same position.
    const struct {
        const char* text;
        int row;
        int flags;
        int position;
    } cases[] = {
        {"ab|cd", 1, rBegin, 0},   {"ab|cd", 1, rEnd, 2},    {"ab|cd", 2, rBegin, 3},
        {"ab|cd", 2, rEnd, 5},     {"ab|cd", 3, rBegin, -1},  // beyond the text: no report
        {"ab|cd", 3, rEnd, -1},    {"ab|", 2, rBegin, 3},     // the empty last row
        {"ab|", 2, rEnd, 3},       {"ab", 1, rEnd, 2},       {"ab|cd", 2, 8, 3},  // unknown bits are ignored
        {"ab|cd", 2, 8 | rEnd, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " row " + std::to_string(c.row) + " flags " +
                     std::to_string(c.flags));
        CheckCapture checks;
        EXPECT_EQ(KivXalTraces::PositionOnRowWithNb(Rows(c.text), c.row, c.flags), c.position);
        // A row number past the last row gives -1 without a report, so callers may use it to find
        // out where the rows stop.
        EXPECT_TRUE(checks.Take().empty());
    }
}

TEST(TextRows, PositionOnRowWithNbReportsTheFirstFailedCheckOnly) {
    // Several cases break more than one rule, which fixes the order of the checks: row number,
    // rNext, rPrevious, then the empty text. The empty text with row 0 and rNext breaks three of
    // them and reports only the row number.
    const struct {
        const char* text;
        int row;
        int flags;
        const char* report;
    } cases[] = {
        {"", 0, rNext, "rowNb>0"},
        {"ab", -1, rBegin, "rowNb>0"},
        {"", 1, rNext | rPrevious, "!(iRowPosition&rNext)"},
        {"ab", 1, rNext | rEnd, "!(iRowPosition&rNext)"},
        {"ab", 1, rNext | rPrevious | rEnd, "!(iRowPosition&rNext)"},
        {"", 1, rPrevious, "!(iRowPosition&rPrevious)"},
        {"ab", 1, rPrevious | rEnd, "!(iRowPosition&rPrevious)"},
        {"", 1, rBegin, "text.GetLengthInChar()>0"},
        {"", 1, rEnd, "text.GetLengthInChar()>0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " row " + std::to_string(c.row) + " flags " +
                     std::to_string(c.flags));
        CheckCapture checks;
        EXPECT_EQ(KivXalTraces::PositionOnRowWithNb(Rows(c.text), c.row, c.flags), -1);
        EXPECT_EQ(checks.Take(), Expressions{c.report});
    }
}

// Every flag combination at a position in the middle row, on a newline, and at the ends.
TEST(TextRows, PositionOnRowFromLocationInEveryFlagCombination) {
    // Either flag alone is allowed here, unlike in PositionOnRowWithNb, since a location has a row
    // before and after it; only the two together are refused.
    const char* const both = "!(iRowPosition & rNext && iRowPosition & rPrevious)";
    // Location 4 in "ab|cd|ef" is the "d" of row 2, which runs from 3 to 5. The next row runs from
    // 6 to 8 and the previous one from 0 to 2. When the wanted row does not exist, position and
    // row number are both -1, with no report unless the text is empty.
    const struct {
        const char* text;
        int location;
        int flags;
        int position;
        int row;
        const char* report;
    } cases[] = {
        {"ab|cd|ef", 4, rBegin, 3, 2, nullptr},
        {"ab|cd|ef", 4, rEnd, 5, 2, nullptr},
        {"ab|cd|ef", 4, rNext, 6, 3, nullptr},
        {"ab|cd|ef", 4, rNext | rEnd, 8, 3, nullptr},
        {"ab|cd|ef", 4, rPrevious, 0, 1, nullptr},
        {"ab|cd|ef", 4, rPrevious | rEnd, 2, 1, nullptr},
        {"ab|cd|ef", 4, rNext | rPrevious, -1, -1, both},
        {"ab|cd|ef", 4, rNext | rPrevious | rEnd, -1, -1, both},
        {"ab|cd|ef", 4, 8, 3, 2, nullptr},       // unknown bits are ignored
        {"ab|cd|ef", 2, rBegin, 0, 1, nullptr},  // on a newline: the row it ends
        {"ab|cd|ef", 2, rEnd, 2, 1, nullptr},
        {"ab|cd|ef", 2, rNext, 3, 2, nullptr},
        {"ab|cd|ef", 2, rPrevious, -1, -1, nullptr},
        {"ab|cd|ef", 2, rPrevious | rEnd, -1, -1, nullptr},
        {"ab|cd|ef", 7, rNext, -1, -1, nullptr},
        {"ab|cd|ef", 7, rNext | rEnd, -1, -1, nullptr},
        {"ab|cd|ef", 8, rBegin, 6, 3, nullptr},
        {"ab|cd|ef", 8, rEnd, 8, 3, nullptr},
        {"ab|cd|ef", 8, rPrevious, 3, 2, nullptr},
        {"ab|cd|ef", 8, rPrevious | rEnd, 5, 2, nullptr},
        {"ab|cd|ef", 0, rPrevious, -1, -1, nullptr},
        {"ab|", 1, rNext, 3, 2, nullptr},  // the next row is the empty last row
        {"ab|", 1, rNext | rEnd, 3, 2, nullptr},
        {"ab|", 3, rPrevious, 0, 1, nullptr},
        {"ab|", 3, rBegin, 3, 2, nullptr},
        {"a||b", 2, rBegin, 2, 2, nullptr},  // an empty middle row
        {"a||b", 2, rEnd, 2, 2, nullptr},
        {"a||b", 2, rPrevious, 0, 1, nullptr},
        {"a||b", 2, rNext | rEnd, 4, 3, nullptr},
        // The empty text: the backward search reports, then it goes on as a one-row text.
        {"", 0, rBegin, 0, 1, "iText.GetLengthInChar()"},
        {"", 0, rEnd, 0, 1, "iText.GetLengthInChar()"},
        {"", 0, rNext, -1, -1, "iText.GetLengthInChar()"},
        {"", 0, rPrevious | rEnd, -1, -1, "iText.GetLengthInChar()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.location) + " flags " +
                     std::to_string(c.flags));
        CheckCapture checks;
        // 42 is no possible answer here, so the comparison shows that the row number is written in
        // each of these cases, also when the result is -1.
        int row = 42;
        EXPECT_EQ(KivXalTraces::PositionOnRowFromLocation(Rows(c.text), c.location, c.flags, &row),
                  c.position);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(checks.Take(), c.report ? Expressions{c.report} : Expressions{});
        // The row number is optional. This call comes after Take because it may report again; what
        // it leaves behind is cleared by the next capture.
        EXPECT_EQ(KivXalTraces::PositionOnRowFromLocation(Rows(c.text), c.location, c.flags, nullptr),
                  c.position);
    }
}

TEST(TextRows, PositionOnRowFromLocationRefusesBadLocationsAndKeepsTheRowNumber) {
    // The text has 8 characters, and 8 itself is a valid location, so 9 is the first one refused.
    const struct {
        int location;
        const char* report;
    } cases[] = {
        {-1, "iLocation>=0"},
        {9, "iLocation<=text.GetLengthInChar()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        CheckCapture checks;
        int row = 42;
        EXPECT_EQ(KivXalTraces::PositionOnRowFromLocation(Rows("ab|cd|ef"), c.location, rBegin, &row), -1);
        // A bad location returns before the row number is touched, whereas a missing neighbour row
        // sets it to -1. A caller who passes a bad location keeps the old value.
        EXPECT_EQ(row, 42);
        EXPECT_EQ(checks.Take(), Expressions{c.report});
    }
}

TEST(TextRows, IndentPutsTheIndentationInFrontOfEveryRow) {
    const struct {
        const char* text;
        const char* indent;
        const char* expected;
        int rows;
    } cases[] = {
        {"a|b", "  ", "  a|  b", 2},
        {"a|", " ", " a| ", 2},  // the empty last row is indented too
        {"||", "x", "x|x|x", 3},
        {"", "--", "--", 1},
        {"a|b", "", "a|b", 2},
        {"", "", "", 1},
        // An indentation holding a newline: each original row gets it once
        // and the result counts the rows the text had.
        {"a|b", "|>", "|>a||>b", 2},
        {"a|", "|", "|a||", 2},
        // Texts and indentations beyond ASCII, alone or together.
        {"\xC3\xA9|b", "  ", "  \xC3\xA9|  b", 2},
        {"a|b", "\xC2\xBB",
         "\xC2\xBB"
         "a|\xC2\xBB"
         "b",
         2},
        {"\xFF|", "\xC2\xBB", "\xC2\xBB\xFF|\xC2\xBB", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " indented by " + c.indent);
        KivUnicodeString text = Rows(c.text);
        // The text is changed in place, and the returned count is that of the original rows. "a|b"
        // indented by "|>" becomes "|>a||>b", which has four rows, yet the result is 2.
        EXPECT_EQ(KivXalTraces::Indent(text, Rows(c.indent)), c.rows);
        EXPECT_EQ(Bars(text), c.expected);
    }
}

TEST(TextRows, IndentByItselfUsesTheOriginalText) {
    KivUnicodeString text = Rows("a|");
    // The same object is both the text to change and the indentation. The rows "a" and "" each get
    // the original "a|" in front, which gives "a|a|a|"; using the text while it is being rewritten
    // would give something else.
    EXPECT_EQ(KivXalTraces::Indent(text, text), 2);
    EXPECT_EQ(Bars(text), "a|a|a|");
}

// A report names the source file of the check and the line that makes it.
TEST(TextRows, ChecksNameTheirSourceAndLine) {
    CheckCapture checks;
    KivXalTraces::GetRowP(KivUnicodeString("ab"), -1);
    // The test has to stop here if the count is wrong, because the next line reads the first
    // report.
    ASSERT_EQ(checks.All().size(), 1u);
    const CheckReport report = checks.All()[0];
    EXPECT_NE(report.file.find("KivXalTraces"), std::string::npos) << report.file;
    EXPECT_NE(SourceStatement(report).find("KIV_CHECK("), std::string::npos)
        << report.file << ":" << report.line;
}

}  // namespace
