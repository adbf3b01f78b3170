/*
 * Builds small text tables and compares their dumps, cell reads and row counts with texts worked
 * out by hand, or with a plain renderer. A column is held as one text whose rows are joined by
 * newlines, beside an alignment and a width that grows as cells are added. AddToColumn writes to
 * the last row, NextRow opens another one in all columns, and Dump pads each cell to its column's
 * width and puts one space after it. Refused calls are watched through a check handler, which has
 * to be installed before the call that fails and put back afterwards.
 */
#include "KivXalTableDump.h"
#include "KivXalTraces.h"
#include "ReportsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace reportstest;

namespace {

using Table = KivXalTableDump;

// Rows of the table's dump, '|' for the newline.
std::string Dumped(const Table& iTable) {
    return Bars(iTable.Dump());
}

TEST(TableDump, NewTableHasOneEmptyRow) {
    // The single column starts as the empty text, and a text has one row more than it has
    // newlines, so the count is 1 and not 0.
    Table table;
    EXPECT_EQ(table.GetNbRows(), 1);
    EXPECT_EQ(Text(table.Dump()), " ");  // an empty cell of width 0, then the separator
}

TEST(TableDump, WorkedExample) {
    // Column 1 is two wide and aligned left, column 2 three wide and aligned right. Row 1 is
    // therefore "ab", a separator, "  7", a separator; row 2 is "c ", a separator, "123", a
    // separator. The last cell has its separator too, but the last row has no newline.
    Table table(Table::aLeft);
    table.AddColumn(Table::aRight);
    EXPECT_TRUE(table.AddToColumn(1, "ab"));
    EXPECT_TRUE(table.AddToColumn(2, "7"));
    EXPECT_TRUE(table.NextRow());
    EXPECT_TRUE(table.AddToColumn(1, "c"));
    EXPECT_TRUE(table.AddToColumn(2, "123"));
    EXPECT_EQ(Text(table.Dump()), "ab   7 \nc  123 ");
}

TEST(TableDump, WidthsCountCharactersAndNeverShrink) {
    Table table;
    table.AddToColumn(1, "\xC3\xA9");  // one character, two bytes
    // A second call on the same row extends the cell instead of replacing it. The cell is now two
    // characters in three bytes, and "x" below gets one space of fill; a width counted in bytes
    // would give it two.
    table.AddToColumn(1, "t");
    table.NextRow();
    table.AddToColumn(1, "x");
    EXPECT_EQ(Dumped(table), "\xC3\xA9t |x  ");
}

TEST(TableDump, RowsAreAddedToEveryColumn) {
    Table table;
    table.AddColumn(Table::aLeft);
    table.NextRow();
    table.NextRow();
    EXPECT_EQ(table.GetNbRows(), 3);
    // Nothing was ever written to column 2, so its text is just the two newlines of three empty
    // rows.
    EXPECT_EQ(Bars(table.GetColumn(2)), "||");

    // A column added later gets as many rows as the table has.
    table.AddColumn(Table::aRight);
    EXPECT_EQ(Bars(table.GetColumn(3)), "||");
    EXPECT_EQ(table.GetNbRows(), 3);

    ASSERT_TRUE(table.InsertRow(2));
    // Each column's own text is counted, because the table's single row count could not show that
    // one column had fallen out of step with the others.
    for (int column = 1; column <= 3; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(Table::GetNbRows(table.GetColumn(column)), 4);
    }
}

TEST(TableDump, InsertRowPlacesAnEmptyRow) {
    // The new row takes the given index and pushes the row that had it down: index 2 turns "a|b"
    // into "a||b". The highest index taken is the row count plus one, here 3.
    const struct {
        int index;
        const char* first;
        const char* second;
    } cases[] = {
        {1, "|a|b", "|1|2"}, {2, "a||b", "1||2"}, {3, "a|b|", "1|2|"},  // one past the end: an empty last row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        Table table;
        table.AddColumn(Table::aRight);
        table.AddToColumn(1, "a");
        table.AddToColumn(2, "1");
        table.NextRow();
        table.AddToColumn(1, "b");
        table.AddToColumn(2, "2");
        CheckCapture checks;
        EXPECT_TRUE(table.InsertRow(c.index));
        EXPECT_EQ(Bars(table.GetColumn(1)), c.first);
        EXPECT_EQ(Bars(table.GetColumn(2)), c.second);
        EXPECT_TRUE(checks.Take().empty());
    }
}

TEST(TableDump, InsertRowOnANewTableAndOutsideTheRows) {
    Table table;
    EXPECT_TRUE(table.InsertRow(1));
    EXPECT_EQ(table.GetNbRows(), 2);
    // The table has two rows by now, so 1 to 3 would be accepted and 4 is the first index too
    // high.
    const int refused[] = {0, 4, -1};
    for (int index : refused) {
        SCOPED_TRACE(index);
        CheckCapture checks;
        EXPECT_FALSE(table.InsertRow(index));
        EXPECT_EQ(checks.Take(), Expressions{"1<=iIndex && iIndex<=GetNbRows()+1"});
        EXPECT_EQ(table.GetNbRows(), 2);
    }
}

TEST(TableDump, AddToColumnRefusesNewlinesBeforeBadIndices) {
    // These texts are compared with the reported expression character by character, uneven spacing
    // included, so rewording a condition in the table's code means changing them here as well.
    const char* const newline = "0>iText.SearchSubString(\"\\n\")";
    const char* const index = "iColumnIndex>=1&& iColumnIndex<=_columns.Size()";
    const struct {
        int column;
        const char* text;
        const char* report;
    } cases[] = {
        {1, "a\nb", newline},
        {3, "\n", newline},  // the newline report comes first
        {0, "a", index},
        {2, "a", index},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        Table table;
        // The cell filled beforehand shows that a refused call changes nothing: the dump would
        // reveal added text as well as a widened column.
        table.AddToColumn(1, "x");
        CheckCapture checks;
        EXPECT_FALSE(table.AddToColumn(c.column, c.text));
        EXPECT_EQ(checks.Take(), Expressions{c.report});
        EXPECT_EQ(Dumped(table), "x ");
        EXPECT_EQ(table.GetNbRows(), 1);
    }
}

TEST(TableDump, AppendToCellExtendsAnyCellAndWidensItsColumn) {
    Table table;
    table.AddToColumn(1, "ab");
    table.NextRow();
    table.AddToColumn(1, "c");
    // Row 1 is not the last one, so its addition has to go in before the newline: "ab|c" becomes
    // "ab1|c".
    EXPECT_TRUE(table.AppendToCell(1, 1, "1"));
    EXPECT_TRUE(table.AppendToCell(1, 2, "23"));  // the last row: the end of the string
    EXPECT_EQ(Bars(table.GetColumn(1)), "ab1|c23");
    EXPECT_EQ(Dumped(table), "ab1 |c23 ");
    // "c234" is four characters long and widens the column from 3 to 4, so the untouched row 1 is
    // now dumped with one space of fill before its separator.
    EXPECT_TRUE(table.AppendToCell(1, 2, "4"));
    EXPECT_EQ(Dumped(table), "ab1  |c234 ");
}

TEST(TableDump, CellOperationsCheckColumnThenRow) {
    // The table below has two columns and two rows. In the case 0,0 both indices are bad and only
    // the column is reported, which fixes the order of the two checks.
    const char* const column = "1<=iColumnIndex && iColumnIndex<=_columns.Size()";
    const char* const row = "1<=iRowIndex && iRowIndex<=GetNbRows()";
    const struct {
        int column;
        int row;
        const char* report;
    } cases[] = {
        {0, 1, column}, {3, 1, column}, {0, 0, column}, {1, 0, row}, {2, 3, row},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        Table table;
        table.AddColumn(Table::aLeft);
        table.AddToColumn(1, "a");
        table.NextRow();
        CheckCapture checks;
        EXPECT_FALSE(table.AppendToCell(c.column, c.row, "z"));
        EXPECT_EQ(checks.Take(), Expressions{c.report});
        // The output text is filled beforehand because a failed GetCell must leave the caller's
        // value as it was, not empty it.
        KivUnicodeString cell("kept");
        EXPECT_FALSE(table.GetCell(c.column, c.row, cell));
        EXPECT_EQ(checks.Take(), Expressions{c.report});
        EXPECT_EQ(Text(cell), "kept");
        EXPECT_EQ(Bars(table.GetColumn(1)), "a|");
    }
}

TEST(TableDump, GetCellGivesOnlyNonEmptyCells) {
    Table table;
    KivUnicodeString cell("kept");
    {
        // A column that is still the empty string: the row lookup reports.
        CheckCapture checks;
        // Column 1 and row 1 both exist, so the table's own checks pass. The failure comes from
        // the row lookup, which does not accept an empty text, and this is why the report names
        // another source file.
        EXPECT_FALSE(table.GetCell(1, 1, cell));
        ASSERT_EQ(checks.All().size(), 1u);
        EXPECT_EQ(checks.All()[0].expression, "text.GetLengthInChar()>0");
        EXPECT_NE(checks.All()[0].file.find("KivXalTraces"), std::string::npos);
    }
    table.AddToColumn(1, "x");
    EXPECT_TRUE(table.GetCell(1, 1, cell));
    EXPECT_EQ(Text(cell), "x");

    // The column's text becomes "x||z" once "z" is added: row 2 is empty, but the text as a whole
    // is not.
    table.NextRow();
    table.NextRow();
    table.AddToColumn(1, "z");
    cell = "kept";
    CheckCapture checks;
    // An empty cell gives false here without a report, so a caller cannot take false alone as a
    // sign of a bad index.
    EXPECT_FALSE(table.GetCell(1, 2, cell));  // an empty cell between others
    EXPECT_EQ(Text(cell), "kept");
    EXPECT_TRUE(table.GetCell(1, 3, cell));
    EXPECT_EQ(Text(cell), "z");
    EXPECT_TRUE(checks.Take().empty());
}

// Right alignment is 2 in the two low bits; every other value renders left.
TEST(TableDump, AlignmentUsesTheTwoLowBits) {
    // 6 is binary 110, whose two low bits are 10, so it aligns right just as 2 does. 3 has both
    // low bits set and is not 2, so it aligns left.
    const struct {
        int stored;
        const char* expected;
    } cases[] = {
        {0, "x   |abc "}, {1, "x   |abc "}, {2, "  x |abc "}, {3, "x   |abc "}, {6, "  x |abc "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Table table(static_cast<Table::align>(c.stored));
        table.AddToColumn(1, "x");
        table.NextRow();
        table.AddToColumn(1, "abc");
        EXPECT_EQ(Dumped(table), c.expected);
    }
}

// The dump against a plain renderer of the same cells. The dump finds the
// cells of 8-bit columns eight bytes at a time, so the cells take every
// length from 0 to 19 at every offset of a column's text, beside a NUL byte
// and a column whose cells are all empty.
TEST(TableDump, DumpEqualsAPlainRendererOfItsCells) {
    // The third column is never given any text. Its width stays 0 and it adds nothing but its
    // separator to each row.
    const int kColumns = 4;
    const int kRows = 60;
    std::vector<std::vector<std::string>> cells(kRows, std::vector<std::string>(kColumns));
    for (int row = 0; row < kRows; ++row) {
        cells[row][0] = std::string(static_cast<std::size_t>(row % 20), static_cast<char>('a' + row % 26));
        // 7 and 13 have no common factor, so the lengths run through all values from 0 to 12 in a
        // mixed order, and the cells start at changing offsets.
        cells[row][1] = std::string(static_cast<std::size_t>((row * 7) % 13), '7');
        // The explicit length 3 keeps the NUL and the letter after it; built from the literal
        // alone, the string would end at the NUL.
        cells[row][3] =
            row == 30 ? std::string("n\0l", 3) : std::string(static_cast<std::size_t>(row % 3), 'z');
    }
    const Table::align alignments[kColumns] = {Table::aLeft, Table::aRight, Table::aRight, Table::aLeft};
    Table table(alignments[0]);
    for (int column = 1; column < kColumns; ++column) table.AddColumn(alignments[column]);
    std::vector<std::size_t> widths(kColumns, 0);
    for (int row = 0; row < kRows; ++row) {
        // A new table already has its first row, so NextRow is called only between rows. Calling
        // it for row 0 too would leave an empty row at the top.
        if (row > 0) table.NextRow();
        for (int column = 0; column < kColumns; ++column) {
            const std::string& cell = cells[row][column];
            // The size is passed along with the bytes so that the cell with the NUL arrives whole.
            table.AddToColumn(column + 1, KivUnicodeString(cell.data(), cell.size()));
            // Bytes can stand for characters in this sum because the cells hold ASCII only.
            widths[column] = std::max(widths[column], cell.size());
        }
    }
    std::string expected;
    for (int row = 0; row < kRows; ++row) {
        if (row > 0) expected += '\n';
        for (int column = 0; column < kColumns; ++column) {
            const std::string& cell = cells[row][column];
            const std::string fill(widths[column] - cell.size(), ' ');
            // The fill goes before the cell in a right-aligned column and after it otherwise; the
            // separator follows in both cases.
            expected += alignments[column] == Table::aRight ? fill + cell : cell + fill;
            expected += ' ';
        }
    }
    const KivUnicodeString dump = table.Dump();
    // The dump is compared by its length in bytes. Read as a plain C string it would stop at the
    // NUL in the 31st row.
    EXPECT_EQ(std::string(dump.ConvertToChar(), dump.GetLengthInBytes()), expected);
}

// Columns of ASCII text and columns holding other characters side by side:
// widths and fills count characters wherever the wider column stands.
TEST(TableDump, MixesAsciiAndWiderColumns) {
    // Cells are listed by column, then by row. In the third case the middle column holds "7" and
    // three euro signs: three characters in nine bytes, so "7" gets two spaces of fill. The last
    // case is ASCII throughout, for comparison.
    const struct {
        const char* cells[3][2];
        const char* expected;
    } cases[] = {
        {{{"\xC3\xA9t", "x"}, {"7", "123"}, {"ab", "c"}}, "\xC3\xA9t   7 ab |x  123 c  "},
        {{{"ab", "c"}, {"7", "123"}, {"\xC3\xA9t", "x"}}, "ab   7 \xC3\xA9t |c  123 x  "},
        {{{"ab", "c"}, {"7", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"}, {"x", "a"}},
         "ab   7 x |c  \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC a "},
        {{{"ab", "c"}, {"7", "123"}, {"x", "a"}}, "ab   7 x |c  123 a "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Table table;
        table.AddColumn(Table::aRight);
        table.AddColumn(Table::aLeft);
        for (int row = 0; row < 2; ++row) {
            if (row > 0) table.NextRow();
            for (int column = 0; column < 3; ++column) table.AddToColumn(column + 1, c.cells[column][row]);
        }
        EXPECT_EQ(Dumped(table), c.expected);
    }
}

TEST(TableDump, RemoveColumnKeepsTheOthersWithTheirSettings) {
    Table table(Table::aRight);
    table.AddColumn(Table::aLeft);
    table.AddColumn(Table::aRight);
    table.AddToColumn(1, "a");
    table.AddToColumn(2, "bbbb");
    table.AddToColumn(3, "c");
    table.NextRow();
    table.AddToColumn(1, "aa");
    table.AddToColumn(3, "cc");
    // The old column 3 moves to index 2 and brings its right alignment and its width of 2 along,
    // so "c" is dumped as " c". The width of 4 that "bbbb" needed goes with the removed column.
    EXPECT_TRUE(table.RemoveColumn(2));
    EXPECT_EQ(Dumped(table), " a  c |aa cc ");
}

TEST(TableDump, RemovingTheOnlyColumnEmptiesItAndKeepsItsWidth) {
    Table table(Table::aRight);
    table.AddToColumn(1, "abc");
    table.NextRow();
    CheckCapture checks;
    EXPECT_FALSE(table.RemoveColumn(0));  // refused without a report
    EXPECT_FALSE(table.RemoveColumn(2));
    EXPECT_TRUE(checks.Take().empty());
    // A table keeps at least one column, so removing the last one clears its text, and with it the
    // second row, but not its settings. The dump is three spaces of width and one separator, and a
    // later "z" is still aligned right in three places.
    EXPECT_TRUE(table.RemoveColumn(1));
    EXPECT_EQ(table.GetNbRows(), 1);
    EXPECT_TRUE(table.GetColumn(1).IsEmpty());
    EXPECT_EQ(Text(table.Dump()), "    ");
    EXPECT_TRUE(table.AddToColumn(1, "z"));
    EXPECT_EQ(Text(table.Dump()), "  z ");
}

TEST(TableDump, ChangesThroughGetColumnAndRecomputedWidths) {
    Table table;
    table.AddColumn(Table::aLeft);
    table.AddToColumn(1, "ab");
    table.AddToColumn(2, "q");
    // GetColumn gives a reference to the stored text, so this assignment bypasses the width, which
    // stays 2 until it is recomputed. A cell longer than its width is not cut.
    table.GetColumn(1) = "abcdef";
    EXPECT_EQ(Dumped(table), "abcdef q ");  // written whole, no fill
    table.NextRow();
    // The empty second row shows the widths in use: 2 and 1 plus two separators make five spaces.
    // After the recomputation column 1 is 6 wide and the row has nine.
    EXPECT_EQ(Dumped(table), "abcdef q |     ");
    EXPECT_TRUE(table.RecomputeColumnWidth(1));
    EXPECT_EQ(Dumped(table), "abcdef q |         ");

    // RecomputeColumnWidth also narrows a column to its longest row.
    table.GetColumn(1) = "a\n";
    EXPECT_TRUE(table.RecomputeColumnWidth(1));
    EXPECT_EQ(Dumped(table), "a q |    ");
    CheckCapture checks;
    // The table has two columns, so index 3 is refused with a report, and not silently as
    // RemoveColumn does.
    EXPECT_FALSE(table.RecomputeColumnWidth(3));
    EXPECT_EQ(checks.Take(), Expressions{"1<=iColumnIndex && iColumnIndex<=_columns.Size()"});
}

// Dump follows column 1: a shorter column gives padded empty cells, the
// extra rows of a longer one are not written.
TEST(TableDump, DumpFollowsTheRowsOfColumnOne) {
    Table table;
    table.AddColumn(Table::aLeft);
    table.AddColumn(Table::aLeft);
    table.AddToColumn(1, "a");
    table.NextRow();
    table.AddToColumn(1, "b");
    table.AddToColumn(2, "xy");
    // The column's text was "|xy" and is now the single row "xy". Its width stays 2, so row 2 of
    // the dump gets two spaces and a separator for the missing cell.
    table.GetColumn(2) = "xy";
    // Written past the width bookkeeping, this column has width 0, so its cells get no fill. Its
    // third row is left out because column 1 has two rows.
    table.GetColumn(3) = "1\n2\n3";
    EXPECT_EQ(Dumped(table), "a xy 1 |b    2 ");
}

TEST(TableDump, GetColumnFallbackIsSharedAndResetOnEveryCall) {
    Table first;
    Table second;
    CheckCapture checks;
    // A bad index still yields a usable reference, to a spare text that belongs to no table. The
    // next assertions show that another table on the same thread hands out the same object.
    KivUnicodeString& fallback = first.GetColumn(2);
    EXPECT_EQ(checks.Take(), Expressions{"iColumnIndex>=1 && iColumnIndex<=_columns.Size()"});
    EXPECT_TRUE(fallback.IsEmpty());
    EXPECT_EQ(&second.GetColumn(0), &fallback);
    fallback = "junk";
    // The right-hand text goes into the real column, while the call itself empties the spare text.
    // A reference to the spare text therefore keeps its content only until the next GetColumn on
    // that thread.
    second.GetColumn(1) = "kept";
    EXPECT_TRUE(fallback.IsEmpty());  // reset by a call with a valid index too
    EXPECT_EQ(Text(second.GetColumn(1)), "kept");
    EXPECT_TRUE(first.GetColumn(1).IsEmpty());
}

// Counts failed checks from any thread; the capture of the other tests is
// for one thread only.
std::atomic<int> gThreadChecks{0};
void CountCheck(const char*, const char*, int) {
    // The handler installed by the main thread is called on whichever thread fails a check, so the
    // counter has to be atomic.
    ++gThreadChecks;
}

// Sharing one fallback column, a thread writing into it while others call
// GetColumn crashed (a double free) and raced. Each thread's own: the
// writer's text survives the other threads' calls, theirs stays empty.
TEST(TableDump, EachThreadHasItsOwnFallbackColumn) {
    constexpr int kReaders = 7;
    constexpr int kCalls = 2000;
    const KivCheckHandler previous = KivSetCheckHandler(&CountCheck);
    gThreadChecks = 0;
    std::atomic<int> started{0};
    std::atomic<int> readersDone{0};
    // Every thread lives until all have read, so no two share a thread's storage by turns.
    const auto start = [&started] {
        // Each thread reports itself and then spins until all eight have arrived, so that the
        // calls overlap instead of running one thread after another.
        ++started;
        while (started < kReaders + 1) std::this_thread::yield();
    };
    const auto waitForReaders = [&readersDone] {
        while (readersDone < kReaders) std::this_thread::yield();
    };
    std::atomic<int> nonEmptyReads{0};
    std::atomic<bool> writerKept{false};
    std::vector<const KivUnicodeString*> fallbacks(kReaders + 1);
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        Table table;
        start();
        // The writer calls GetColumn just once and goes on through the reference, since each
        // further call would empty the text it is writing.
        KivUnicodeString& fallback = table.GetColumn(0);
        fallbacks[0] = &fallback;
        for (int i = 0; i < kCalls; ++i) {
            fallback = "written on one thread";
            fallback.Append(KivUnicodeString(KivUnicodeChar('x'), i % 50));
        }
        fallback = "kept";
        waitForReaders();
        // The comparison waits until the readers have made all their calls, so a reset reaching
        // across threads after the last write would show here.
        writerKept = fallback == "kept";
    });
    for (int reader = 1; reader <= kReaders; ++reader) {
        threads.emplace_back([&, reader] {
            Table table;
            table.AddToColumn(1, "cell");
            start();
            for (int i = 0; i < kCalls; ++i) {
                // The table has one column, so 0 and 3 are both out of range and each call fails
                // exactly one check, which the total below relies on.
                const KivUnicodeString& fallback = table.GetColumn(i % 2 == 0 ? 0 : 3);
                // Each thread writes only its own element of a vector sized beforehand, so no lock
                // is needed.
                fallbacks[static_cast<std::size_t>(reader)] = &fallback;
                if (!fallback.IsEmpty()) ++nonEmptyReads;
            }
            // The count goes up before the wait. The other way round, each reader would wait for
            // itself and the test would hang.
            ++readersDone;
            waitForReaders();
        });
    }
    for (std::thread& thread : threads) thread.join();
    // The previous handler comes back only after all threads have ended; earlier, some of their
    // failures would miss the counter.
    KivSetCheckHandler(previous);
    EXPECT_TRUE(writerKept);
    EXPECT_EQ(nonEmptyReads, 0);
    // One failure from the writer and 7 times 2000 from the readers make 14001.
    EXPECT_EQ(gThreadChecks, 1 + kReaders * kCalls);
    // Sorting brings equal addresses together, so std::unique returns the end only if all eight
    // threads had different objects.
    std::sort(fallbacks.begin(), fallbacks.end());
    EXPECT_EQ(std::unique(fallbacks.begin(), fallbacks.end()), fallbacks.end());
}

TEST(TableDump, CopiesAreIndependent) {
    Table table(Table::aRight);
    table.AddToColumn(1, "abc");
    table.NextRow();
    Table copy(table);
    // "z" lands in the copy's second row and is dumped as "  z ", so the copy took over the
    // alignment and the width of 3 as well as the text. The original's second row stays empty.
    copy.AddToColumn(1, "z");
    Table assigned;
    assigned = table;
    EXPECT_EQ(Dumped(table), "abc |    ");
    EXPECT_EQ(Dumped(copy), "abc |  z ");
    EXPECT_EQ(Dumped(assigned), "abc |    ");
}

TEST(TableDump, StaticRowCountMatchesTheRowModel) {
    // The static count works on any text and needs no table: it is the number of newlines plus
    // one, so even the empty text has one row.
    const struct {
        const char* text;
        int rows;
    } cases[] = {{"", 1}, {"a", 1}, {"a|", 2}, {"||", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Table::GetNbRows(Rows(c.text)), c.rows);
    }
}

// A report names the source file of the check and the line that makes it, in
// the table and in the row operations it calls.
TEST(TableDump, ChecksNameTheirSourceAndLine) {
    // Each case fails exactly one check on a fresh table. The last one asks for a cell of an empty
    // column, so its report comes from the row lookup and not from the table.
    const struct {
        std::function<void()> fail;
        const char* source;
    } cases[] = {
        {[] { Table().InsertRow(0); }, "KivXalTableDump"},
        {[] { Table().AddToColumn(2, "x"); }, "KivXalTableDump"},
        {[] {
             KivUnicodeString cell;
             Table().GetCell(1, 1, cell);
         },
         "KivXalTraces"},
    };
    for (const auto& c : cases) {
        CheckCapture checks;
        c.fail();
        ASSERT_EQ(checks.All().size(), 1u);
        const CheckReport report = checks.All()[0];
        SCOPED_TRACE(report.expression);
        EXPECT_NE(report.file.find(c.source), std::string::npos) << report.file;
        // SourceStatement opens the reported file, so the sources must be readable where the test
        // runs. It returns the whole statement because compilers differ in the line they give to a
        // check that spans several.
        EXPECT_NE(SourceStatement(report).find("KIV_CHECK("), std::string::npos)
            << report.file << ":" << report.line;
    }
}

}  // namespace
