// Building a table cell by cell and dumping it. The cells follow the mix of
// the shared gen_cells.py (names, integers, words, decimals, 1 to 24 ASCII
// characters), drawn from the same generator.
#include "KivXalTableDump.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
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

std::vector<KivUnicodeString> MakeCells(int iRows, int iColumns) {
    CellGenerator generator;
    std::vector<KivUnicodeString> cells;
    cells.reserve(static_cast<std::size_t>(iRows) * static_cast<std::size_t>(iColumns));
    for (int row = 0; row < iRows; ++row)
        for (int column = 0; column < iColumns; ++column) cells.emplace_back(generator.Cell(column).c_str());
    return cells;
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

constexpr int kColumns = 8;

void BM_TableBuildAndDump(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::vector<KivUnicodeString> cells = MakeCells(rows, kColumns);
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

void BM_TableDumpOnly(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const KivXalTableDump table = Build(MakeCells(rows, kColumns), rows, kColumns);
    for (auto _ : state) benchmark::DoNotOptimize(table.Dump());
    state.SetComplexityN(rows);
}
BENCHMARK(BM_TableDumpOnly)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
