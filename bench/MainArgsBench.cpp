// Cost of parsing large command lines: the time per token should stay flat
// from 10^4 to 10^6 tokens, apart from what the reference below also shows.
#include "BenchCommandLine.h"
#include "KivXalMainArgs.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::CommandLine;
using bench::kUndeclaredNames;

CommandLine& CommandLineOf(int iTokens) {
    static std::map<int, std::unique_ptr<CommandLine>> lines;
    std::unique_ptr<CommandLine>& line = lines[iTokens];
    if (!line) line = bench::MakeCommandLine(iTokens);
    return *line;
}

void BM_Parse(benchmark::State& ioState) {
    CommandLine& line = CommandLineOf(static_cast<int>(ioState.range(0)));
    for (auto _ : ioState) {
        KivXalMainArgs args;
        bench::DeclareToolArgs(args);
        args.InitializeArgs(static_cast<int>(line.texts.size()), line.argv.data());
        benchmark::DoNotOptimize(args.Run());
    }
    ioState.SetItemsProcessed(ioState.iterations() * ioState.range(0));
}

// Parses, then asks for the values of every name, as a tool listing all
// its arguments would.
void BM_ParseAndQueryEveryName(benchmark::State& ioState) {
    CommandLine& line = CommandLineOf(static_cast<int>(ioState.range(0)));
    std::vector<KivUnicodeString> names = {"v", "q", "x", "o", "I", "files", "vqx", "qv"};
    for (int i = 0; i < kUndeclaredNames; ++i) names.emplace_back(("undeclared" + std::to_string(i)).c_str());
    for (auto _ : ioState) {
        KivXalMainArgs args;
        bench::DeclareToolArgs(args);
        args.InitializeArgs(static_cast<int>(line.texts.size()), line.argv.data());
        KivListValKivUnicodeString values;
        for (const KivUnicodeString& name : names) args.GetArgValues(name, values);
        benchmark::DoNotOptimize(values.Size());
    }
    ioState.SetItemsProcessed(ioState.iterations() * ioState.range(0));
}

// Reference: only turns every token into a string and keeps it, the least
// any parse must do. Past the processor's cache this alone grows faster than
// the token count, so compare the parse with it.
void BM_KeepTokensAsStrings(benchmark::State& ioState) {
    CommandLine& line = CommandLineOf(static_cast<int>(ioState.range(0)));
    for (auto _ : ioState) {
        KivListValKivUnicodeString tokens;
        for (std::size_t i = 1; i < line.texts.size(); ++i) tokens.Append(KivUnicodeString(line.argv[i]));
        benchmark::DoNotOptimize(tokens.Size());
    }
    ioState.SetItemsProcessed(ioState.iterations() * ioState.range(0));
}

}  // namespace

BENCHMARK(BM_KeepTokensAsStrings)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndQueryEveryName)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
