// KivUnicodeString on typical paths against std::filesystem::path.
#include "KivUnicodeString.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Measures three jobs, each written once for KivUnicodeString and once for std::filesystem::path:
// construct, construct then edit, and split then rejoin. Each benchmark runs on both sample paths,
// chosen through PathOf by its argument. Each pass ends by handing a C string pointer to
// DoNotOptimize, so the work that produces the 8-bit text stays in the measured time.
const char* const kAsciiPath = "/home/user/projects/imaging/src/module/KivXalFileSearch.cpp";
// The literal is cut after some escapes because a hex escape takes in every hex digit that
// follows: the "e" of "es" and the "f" of "finitif" would otherwise become part of it.
const char* const kUtf8Path =
    "/home/user/Donn\xC3\xA9"
    "es/\xC3\xA9t\xC3\xA9 2024/rapport_d\xC3\xA9"
    "finitif.txt";

// 0 selects the ASCII path, any other value the UTF-8 one.
const char* PathOf(const benchmark::State& iState) {
    return iState.range(0) ? kUtf8Path : kAsciiPath;
}

void BM_KivConstruct(benchmark::State& ioState) {
    const char* text = PathOf(ioState);
    for (auto _ : ioState) {
        KivUnicodeString path(text);
        benchmark::DoNotOptimize(path.ConvertToChar());
    }
}

void BM_FsPathConstruct(benchmark::State& ioState) {
    const char* text = PathOf(ioState);
    for (auto _ : ioState) {
        std::filesystem::path path(text);
        benchmark::DoNotOptimize(path.c_str());
    }
}

// An edit drops the view, so ConvertToChar encodes again.
void BM_KivConstructEditConvert(benchmark::State& ioState) {
    const char* text = PathOf(ioState);
    for (auto _ : ioState) {
        KivUnicodeString path(text);
        path.Append(KivUnicodeChar('x'));
        benchmark::DoNotOptimize(path.ConvertToChar());
    }
}

void BM_FsPathConstructEditConvert(benchmark::State& ioState) {
    const char* text = PathOf(ioState);
    for (auto _ : ioState) {
        std::filesystem::path path(text);
        // Appends the same single character as the KivUnicodeString benchmark, so the edits match.
        path += 'x';
        benchmark::DoNotOptimize(path.c_str());
    }
}

// Directory and name at the last separator, then put back together.
void BM_KivSplitAndJoin(benchmark::State& ioState) {
    const KivUnicodeString path(PathOf(ioState));
    const KivUnicodeString separator("/");
    for (auto _ : ioState) {
        // In the ASCII path the last separator is at index 38 of 59 characters, so dir takes 38
        // characters and name the 59 - 38 - 1 = 20 from index 39.
        const int last = path.SearchSubString(separator, 0, SearchBackward);
        const KivUnicodeString dir = path.SubString(0, last);
        // The length must be in characters, like the index; a byte count would be too large for
        // the UTF-8 path.
        const KivUnicodeString name = path.SubString(last + 1, path.GetLengthInChar() - last - 1);
        benchmark::DoNotOptimize((dir + separator + name).ConvertToChar());
    }
}

void BM_FsPathSplitAndJoin(benchmark::State& ioState) {
    const std::filesystem::path path(PathOf(ioState));
    for (auto _ : ioState) {
        const std::filesystem::path dir = path.parent_path();
        const std::filesystem::path name = path.filename();
        // The "/" operator puts the separator back, so this too rebuilds the full path.
        benchmark::DoNotOptimize((dir / name).c_str());
    }
}

}  // namespace

// The argument appears in the report as utf8:0 or utf8:1.
BENCHMARK(BM_KivConstruct)->ArgName("utf8")->Arg(0)->Arg(1);
BENCHMARK(BM_FsPathConstruct)->ArgName("utf8")->Arg(0)->Arg(1);
BENCHMARK(BM_KivConstructEditConvert)->ArgName("utf8")->Arg(0)->Arg(1);
BENCHMARK(BM_FsPathConstructEditConvert)->ArgName("utf8")->Arg(0)->Arg(1);
BENCHMARK(BM_KivSplitAndJoin)->ArgName("utf8")->Arg(0)->Arg(1);
BENCHMARK(BM_FsPathSplitAndJoin)->ArgName("utf8")->Arg(0)->Arg(1);
BENCHMARK_MAIN();
