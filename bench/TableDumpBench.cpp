// Building a table cell by cell and dumping it, against a plain two-pass
// renderer of the same cells into one std::string (the floor), in one
// process. The cells follow the mix of bench/tools/gen_cells.py (names,
// integers, words, decimals, 1 to 24 ASCII characters), drawn from the same
// generator. Both refuse to run unless their texts are equal byte for byte.
//
// The ratio of the report: --benchmark_filter='/100000$' --benchmark_repetitions=15
// --benchmark_enable_random_interleaving=true, then the medians of
// BM_TableBuildAndDump over BM_TwoPassRenderer.
#include "KivXalTableDump.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

class CellGenerator {
public:
    std::string Cell(int iColumn) {
        static const char* const kWords[] = {"alpha",
                                             "beta",
                                             "gamma",
                                             "delta",
                                             "image",
                                             "frame",
                                             "path",
                                             "ok",
                                             "failed",
                                             "x",
                                             "long-running task",
                                             "n/a",
                                             "Kiv",
                                             "tmp",
                                             "cache"};
        char buffer[64];
        switch (iColumn % 4) {
            case 0:
                std::snprintf(buffer, sizeof buffer, "item%llu", Draw(Power10(1 + Draw(8))));
                return buffer;
            case 1:
                std::snprintf(buffer, sizeof buffer, "%llu", Draw(Power10(1 + Draw(12))));
                return buffer;
            case 2: {
                std::string words;
                const unsigned long long count = 1 + Draw(2);
                for (unsigned long long i = 0; i < count; ++i) {
                    if (i > 0) words += ' ';
                    words += kWords[Draw(15)];
                }
                return words.substr(0, 24);
            }
            default: {
                const unsigned long long whole = Draw(100000);
                std::snprintf(buffer, sizeof buffer, "%llu.%03llu", whole, Draw(1000));
                return buffer;
            }
        }
    }

private:
    static unsigned long long Power10(unsigned long long iExponent) {
        unsigned long long value = 1;
        while (iExponent-- > 0) value *= 10;
        return value;
    }
    unsigned long long Draw(unsigned long long iBound) {
        _state = _state * 6364136223846793005ull + 1442695040888963407ull;
        return (_state >> 33) % iBound;
    }

    std::uint64_t _state = 1;
};

// The cells row by row.
std::vector<std::string> MakeCells(int iRows, int iColumns) {
    CellGenerator generator;
    std::vector<std::string> cells;
    cells.reserve(static_cast<std::size_t>(iRows) * static_cast<std::size_t>(iColumns));
    for (int row = 0; row < iRows; ++row)
        for (int column = 0; column < iColumns; ++column) cells.push_back(generator.Cell(column));
    return cells;
}

std::vector<KivUnicodeString> AsTableCells(const std::vector<std::string>& iCells) {
    return std::vector<KivUnicodeString>(iCells.begin(), iCells.end());
}

KivXalTableDump Build(const std::vector<KivUnicodeString>& iCells, int iRows, int iColumns) {
    KivXalTableDump table;
    for (int column = 2; column <= iColumns; ++column) table.AddColumn(KivXalTableDump::aLeft);
    std::size_t next = 0;
    for (int row = 0; row < iRows; ++row) {
        if (row > 0) table.NextRow();
        for (int column = 1; column <= iColumns; ++column) table.AddToColumn(column, iCells[next++]);
    }
    return table;
}

// A cell's 8-bit text (the cells are ASCII: one byte per character).
std::string_view Text(const std::string& iCell) {
    return iCell;
}
std::string_view Text(const KivUnicodeString& iCell) {
    return iCell.VisitChars([&iCell](auto iChars) -> std::string_view {
        if constexpr (sizeof iChars[0] == 1)
            return iChars;
        else
            return {iCell.ConvertToChar(), iCell.GetLengthInBytes()};
    });
}

// The floor: column widths in a first pass, then every cell left-aligned and
// padded to its width, each followed by one space, rows joined by newlines,
// written into one string sized in advance.
template <class Cell>
std::string RenderTwoPass(const std::vector<Cell>& iCells, int iRows, int iColumns) {
    const std::size_t columns = static_cast<std::size_t>(iColumns);
    std::vector<std::size_t> widths(columns, 0);
    for (std::size_t at = 0; at < iCells.size(); at += columns)
        for (std::size_t column = 0; column < columns; ++column)
            widths[column] = std::max(widths[column], Text(iCells[at + column]).size());
    std::size_t line = 0;
    for (std::size_t width : widths) line += width + 1;
    std::string out;
    out.reserve(static_cast<std::size_t>(iRows) * (line + 1));
    const Cell* cell = iCells.data();
    for (int row = 0; row < iRows; ++row) {
        if (row > 0) out += '\n';
        for (std::size_t column = 0; column < columns; ++column, ++cell) {
            const std::string_view text = Text(*cell);
            out += text;
            out.append(widths[column] - text.size() + 1, ' ');
        }
    }
    return out;
}

// The table's text as 8-bit text, as a caller writes it out.
std::string BuildAndDump(const std::vector<KivUnicodeString>& iCells, int iRows, int iColumns) {
    const KivUnicodeString dump = Build(iCells, iRows, iColumns).Dump();
    return std::string(dump.ConvertToChar(), dump.GetLengthInBytes());
}

constexpr int kColumns = 8;

// Stops the benchmark unless the table and the floor write the same text.
bool SameAsFloor(benchmark::State& state, const std::vector<std::string>& iCells, int iRows) {
    if (BuildAndDump(AsTableCells(iCells), iRows, kColumns) == RenderTwoPass(iCells, iRows, kColumns))
        return true;
    state.SkipWithError("the table's text differs from the two-pass renderer's");
    return false;
}

void BM_TableBuildAndDump(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::vector<std::string> text = MakeCells(rows, kColumns);
    if (!SameAsFloor(state, text, rows)) return;
    const std::vector<KivUnicodeString> cells = AsTableCells(text);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const KivXalTableDump table = Build(cells, rows, kColumns);
        const KivUnicodeString dump = table.Dump();
        bytes = dump.GetLengthInBytes();
        benchmark::DoNotOptimize(dump.ConvertToChar());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetComplexityN(rows);
}
BENCHMARK(BM_TableBuildAndDump)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_TwoPassRenderer(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::vector<std::string> cells = MakeCells(rows, kColumns);
    if (!SameAsFloor(state, cells, rows)) return;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = RenderTwoPass(cells, rows, kColumns);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetComplexityN(rows);
}
BENCHMARK(BM_TwoPassRenderer)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_TableDumpOnly(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const KivXalTableDump table = Build(AsTableCells(MakeCells(rows, kColumns)), rows, kColumns);
    for (auto _ : state) benchmark::DoNotOptimize(table.Dump());
    state.SetComplexityN(rows);
}
BENCHMARK(BM_TableDumpOnly)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The floor over the table's own cell objects (KivUnicodeString instead of
// std::string): the part of the gap that the larger cells make alone.
void BM_TwoPassRendererOfTableCells(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::vector<std::string> text = MakeCells(rows, kColumns);
    const std::vector<KivUnicodeString> cells = AsTableCells(text);
    if (RenderTwoPass(cells, rows, kColumns) != RenderTwoPass(text, rows, kColumns)) {
        state.SkipWithError("the renderer's text differs between the two kinds of cells");
        return;
    }
    for (auto _ : state) {
        const std::string out = RenderTwoPass(cells, rows, kColumns);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TwoPassRendererOfTableCells)->Arg(100000)->Unit(benchmark::kMillisecond);

// Building alone, the other half beside BM_TableDumpOnly.
void BM_TableBuildOnly(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::vector<KivUnicodeString> cells = AsTableCells(MakeCells(rows, kColumns));
    for (auto _ : state) {
        const KivXalTableDump table = Build(cells, rows, kColumns);
        benchmark::DoNotOptimize(&table);
    }
}
BENCHMARK(BM_TableBuildOnly)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
