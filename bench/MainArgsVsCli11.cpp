// Parsing one command line of 10^6 tokens with KivXalMainArgs and with
// CLI11, side by side. Both parse the same mix (BenchCommandLine.h); CLI11
// gets "--" in front of names of several letters, its spelling for them.
// CLI11 runs in two set-ups: the names our parser registers on the spot
// declared up front (the same result), or left to allow_extras() (its
// lightest way of accepting names it does not know).
#include "BenchCommandLine.h"
#include "KivXalMainArgs.h"

#include <benchmark/benchmark.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kTokens = 1000000;

bench::CommandLine& OurLine() {
    static std::unique_ptr<bench::CommandLine> line = bench::MakeCommandLine(kTokens, "-");
    return *line;
}

bench::CommandLine& Cli11Line() {
    static std::unique_ptr<bench::CommandLine> line = bench::MakeCommandLine(kTokens, "--");
    return *line;
}

struct Cli11Parse {
    CLI::App app;
    int v = 0, q = 0, x = 0;
    std::vector<std::string> o, I, files, rest;
    std::vector<std::vector<std::string>> undeclared;

    explicit Cli11Parse(bool iDeclareAll) : undeclared(iDeclareAll ? bench::kUndeclaredNames : 0) {
        app.add_flag("-v", v);
        app.add_flag("-q", q);
        app.add_flag("-x", x);
        app.add_option("-o", o)->expected(0, 1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        app.add_option("-I", I)->expected(0, -1);
        app.add_option("--files", files)->expected(0, -1);
        for (size_t i = 0; i < undeclared.size(); ++i)
            app.add_option("--undeclared" + std::to_string(i), undeclared[i])->expected(0, -1);
        app.allow_extras(!iDeclareAll);
        app.add_option("rest", rest);
    }

    bool Parse(const bench::CommandLine& iLine) {
        try {
            app.parse(static_cast<int>(iLine.texts.size()), iLine.argv.data());
        } catch (const CLI::ParseError& error) {
            std::fprintf(stderr, "CLI11: %s\n", error.what());
            return false;
        }
        return true;
    }

    // Values taken by an option or a positional, and those allow_extras()
    // kept aside. An option given without a value holds an empty text.
    size_t PlainTokens() const {
        size_t count = CountPlain(rest) + CountPlain(app.remaining());
        for (const auto* values : {&o, &I, &files}) count += CountPlain(*values);
        for (const auto& values : undeclared) count += CountPlain(values);
        return count;
    }

    static size_t CountPlain(const std::vector<std::string>& iTexts) {
        size_t count = 0;
        for (const std::string& text : iTexts) count += !text.empty() && text[0] != '-';
        return count;
    }
};

size_t OurPlainTokens(bench::CommandLine& iLine) {
    KivXalMainArgs args;
    bench::DeclareToolArgs(args);
    args.InitializeArgs(static_cast<int>(iLine.texts.size()), iLine.argv.data());
    KivListValKivUnicodeString values;
    for (const char* name : {"v", "q", "x", "o", "I", "files"}) args.GetArgValues(name, values);
    for (int i = 0; i < bench::kUndeclaredNames; ++i)
        args.GetArgValues(("undeclared" + std::to_string(i)).c_str(), values);
    KivListValKivUnicodeString unclassified;
    if (!args.GetUnclassifiedArgs(unclassified)) return 0;
    return static_cast<size_t>(values.Size() + unclassified.Size());
}

size_t ExpectedPlainTokens(const bench::CommandLine& iLine) {
    size_t count = 0;
    for (const std::string& text : iLine.texts) count += text[0] != '-';
    return count - 1;  // the program name
}

// Both parsers must account for every plain token, or the comparison is
// void. Checked on a shorter line of the same mix: with all names declared,
// CLI11 takes seconds for the long one.
bool ParsersAgree() {
    const int tokens = 20000;
    std::unique_ptr<bench::CommandLine> ours = bench::MakeCommandLine(tokens, "-");
    std::unique_ptr<bench::CommandLine> theirs = bench::MakeCommandLine(tokens, "--");
    const size_t expected = ExpectedPlainTokens(*ours);
    bool agree = true;
    for (bool declareAll : {true, false}) {
        Cli11Parse cli(declareAll);
        if (!cli.Parse(*theirs) || cli.PlainTokens() != expected) {
            std::fprintf(stderr, "CLI11 (%s) places %zu of %zu plain tokens\n",
                         declareAll ? "all declared" : "extras", cli.PlainTokens(), expected);
            agree = false;
        }
    }
    if (OurPlainTokens(*ours) != expected) {
        std::fprintf(stderr, "KivXalMainArgs places %zu of %zu plain tokens\n", OurPlainTokens(*ours),
                     expected);
        agree = false;
    }
    return agree;
}

void BM_KivXalMainArgs(benchmark::State& ioState) {
    bench::CommandLine& line = OurLine();
    for (auto _ : ioState) {
        KivXalMainArgs args;
        bench::DeclareToolArgs(args);
        args.InitializeArgs(static_cast<int>(line.texts.size()), line.argv.data());
        benchmark::DoNotOptimize(args.Run());
    }
    ioState.SetItemsProcessed(ioState.iterations() * kTokens);
}

void BM_Cli11(benchmark::State& ioState) {
    const bool declareAll = ioState.range(0) != 0;
    bench::CommandLine& line = Cli11Line();
    for (auto _ : ioState) {
        Cli11Parse cli(declareAll);
        benchmark::DoNotOptimize(cli.Parse(line));
    }
    ioState.SetLabel(declareAll ? "all names declared" : "allow_extras");
    ioState.SetItemsProcessed(ioState.iterations() * kTokens);
}

}  // namespace

BENCHMARK(BM_KivXalMainArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cli11)->ArgName("declareAll")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!ParsersAgree()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
