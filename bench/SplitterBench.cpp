// KivXalStringSplitter::SeperateStrings over a long UTF-8 text, against a
// plain std::string_view splitter over the same bytes.
#include "KivXalStringSplitter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// About 4 MB of comma-separated words mixing ASCII letters with two-, three-
// and four-byte characters, with some empty runs (",,"). Fixed seed: every
// run splits the same text.
const std::string& Utf8Text() {
    // The lambda runs once, on the first call; later calls return the same string, so views into
    // it stay valid for the whole run.
    static const std::string text = [] {
        // Six entries of one byte, two of two, two of three and one of four: 20 bytes over 11
        // entries, about 1.8 bytes a character. No entry may contain the comma, which is the
        // separator.
        const char* const alphabet[] = {"a",
                                        "b",
                                        "k",
                                        "x",
                                        "Z",
                                        "0",
                                        "\xC3\xA9",
                                        "\xC3\xBC",
                                        "\xE2\x82\xAC",
                                        "\xE6\x97\xA5",
                                        "\xF0\x9F\x98\x80"};
        const std::size_t letters = sizeof alphabet / sizeof alphabet[0];
        std::uint32_t state = 12345u;
        // A linear congruential generator that relies on unsigned wrap-around. Its low bits repeat
        // after short periods, so the callers shift them away and use the upper 16.
        auto next = [&state] { return state = state * 1664525u + 1013904223u; };
        std::string result;
        // The size is checked only between words, so the text can pass 4,194,304 bytes by less
        // than one word and its commas, at most 50 bytes. It always ends with a comma.
        while (result.size() < (4u << 20)) {
            // Gives 1 to 12 characters, never an empty word; empty runs come only from the doubled
            // comma below.
            const std::uint32_t wordLength = 1 + (next() >> 16) % 12;
            for (std::uint32_t i = 0; i < wordLength; ++i) result += alphabet[(next() >> 16) % letters];
            result += (next() >> 16) % 10 == 0 ? ",," : ",";
        }
        return result;
    }();
    return text;
}

const KivUnicodeString& UnicodeText() {
    // Built once from the same bytes, with an explicit size, so the conversion stays outside the
    // timed loops.
    static const KivUnicodeString text(Utf8Text().data(), Utf8Text().size());
    return text;
}

// Returns the number of non-empty pieces and, if oPieces is not null, appends them as views into
// iText, which must outlive them. For "a,,b," it takes "a", skips the empty run at index 2, takes
// "b", then stops with start at 5, the text's size: the result is 2.
int SplitStringView(std::string_view iText, char iSeparator, std::vector<std::string_view>* oPieces) {
    int count = 0;
    std::size_t start = 0;
    while (start < iText.size()) {
        // A byte search is enough for an ASCII separator in UTF-8, since every byte of a longer
        // character has its high bit set.
        std::size_t end = iText.find(iSeparator, start);
        // Without a further separator the rest of the text is the last piece; start then passes
        // the size and the loop ends.
        if (end == std::string_view::npos) end = iText.size();
        if (end > start) {
            ++count;
            if (oPieces) oPieces->push_back(iText.substr(start, end - start));
        }
        start = end + 1;
    }
    return count;
}

void BM_SeperateStrings(benchmark::State& ioState) {
    const KivUnicodeString& text = UnicodeText();
    for (auto _ : ioState) {
        // A new list for each pass keeps pieces from piling up, and puts filling and destroying it
        // into the measured time.
        KivListValKivUnicodeString pieces;
        benchmark::DoNotOptimize(KivXalStringSplitter::SeperateStrings(text, ',', &pieces));
        benchmark::DoNotOptimize(pieces.Size());
    }
    // Both splitters report the size of the UTF-8 text, whatever they work on inside, so their
    // bytes per second compare directly.
    ioState.SetBytesProcessed(static_cast<std::int64_t>(ioState.iterations() * Utf8Text().size()));
}
BENCHMARK(BM_SeperateStrings)->Unit(benchmark::kMillisecond);

void BM_StringViewSplit(benchmark::State& ioState) {
    const std::string_view text = Utf8Text();
    for (auto _ : ioState) {
        // Nothing is reserved, so the vector's growth is part of the time.
        std::vector<std::string_view> pieces;
        benchmark::DoNotOptimize(SplitStringView(text, ',', &pieces));
        benchmark::DoNotOptimize(pieces.data());
    }
    ioState.SetBytesProcessed(static_cast<std::int64_t>(ioState.iterations() * Utf8Text().size()));
}
BENCHMARK(BM_StringViewSplit)->Unit(benchmark::kMillisecond);

// Counting only (no list), as the path object does to count components.
void BM_SeperateStringsCount(benchmark::State& ioState) {
    const KivUnicodeString& text = UnicodeText();
    for (auto _ : ioState)
        benchmark::DoNotOptimize(KivXalStringSplitter::SeperateStrings(text, ',', nullptr));
    ioState.SetBytesProcessed(static_cast<std::int64_t>(ioState.iterations() * Utf8Text().size()));
}
BENCHMARK(BM_SeperateStringsCount)->Unit(benchmark::kMillisecond);

void BM_StringViewCount(benchmark::State& ioState) {
    const std::string_view text = Utf8Text();
    // The null list leaves only the scan and the counting, with no allocation.
    for (auto _ : ioState) benchmark::DoNotOptimize(SplitStringView(text, ',', nullptr));
    ioState.SetBytesProcessed(static_cast<std::int64_t>(ioState.iterations() * Utf8Text().size()));
}
BENCHMARK(BM_StringViewCount)->Unit(benchmark::kMillisecond);

// A path-sized text, the common case of the path object.
void BM_SeperateStringsShort(benchmark::State& ioState) {
    // Six pieces, one of them with a two-byte character. The text is built outside the loop, so
    // only the split and its list are timed.
    const KivUnicodeString text("home,user,projets,r\xC3\xA9sultats,2024,rapport.txt");
    for (auto _ : ioState) {
        KivListValKivUnicodeString pieces;
        benchmark::DoNotOptimize(KivXalStringSplitter::SeperateStrings(text, ',', &pieces));
        benchmark::DoNotOptimize(pieces.Size());
    }
}
BENCHMARK(BM_SeperateStringsShort);

}  // namespace

BENCHMARK_MAIN();
