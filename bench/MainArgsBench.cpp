// Cost of parsing large command lines: the time per token should stay flat
// from 10^4 to 10^6 tokens, apart from what the reference below also shows.
#include "KivXalMainArgs.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kUndeclaredNames = 3000;

struct CommandLine {
    std::vector<std::string> texts;
    std::vector<char*> argv;
};

// A reproducible mix: about 60% values, 15% declared names, 15% of a few
// thousand undeclared names, 10% groups of single letters.
std::unique_ptr<CommandLine> MakeCommandLine(int iTokens) {
    auto line = std::make_unique<CommandLine>();
    line->texts.reserve(iTokens + 1);
    line->texts.push_back("tool");
    const char* declared[] = {"-v", "-o", "-I", "-files"};
    std::uint32_t seed = 12345;
    for (int i = 0; i < iTokens; ++i) {
        seed = seed * 1664525u + 1013904223u;
        std::uint32_t pick = (seed >> 8) % 100;
        if (pick < 60)
            line->texts.push_back("file_" + std::to_string(i) + ".txt");
        else if (pick < 75)
            line->texts.push_back(declared[pick % 4]);
        else if (pick < 90)
            line->texts.push_back("-undeclared" + std::to_string((seed >> 4) % kUndeclaredNames));
        else
            line->texts.push_back(pick % 2 ? "-vqx" : "-qv");
    }
    for (std::string& text : line->texts) line->argv.push_back(&text[0]);
    line->argv.push_back(nullptr);
    return line;
}

CommandLine& CommandLineOf(int iTokens) {
    static std::map<int, std::unique_ptr<CommandLine>> lines;
    std::unique_ptr<CommandLine>& line = lines[iTokens];
    if (!line) line = MakeCommandLine(iTokens);
    return *line;
}

void Declare(KivXalMainArgs& ioArgs) {
    ioArgs.AddArg("v", 0);
    ioArgs.AddArg("q", 0);
    ioArgs.AddArg("x", 0);
    ioArgs.AddArg("o", 1);
    ioArgs.AddArg("I", 2);
    ioArgs.AddArg("files", -1);
}

void BM_Parse(benchmark::State& ioState) {
    CommandLine& line = CommandLineOf(static_cast<int>(ioState.range(0)));
    for (auto _ : ioState) {
        KivXalMainArgs args;
        Declare(args);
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
        Declare(args);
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
