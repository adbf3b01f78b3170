// A large, reproducible command line for the parser benchmarks, and the
// declarations it is parsed with.
#ifndef BenchCommandLine_h
#define BenchCommandLine_h

#include "KivXalMainArgs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

const int kUndeclaredNames = 3000;

struct CommandLine {
    std::vector<std::string> texts;
    std::vector<char*> argv;
};

// A mix of iTokens tokens after the program name: about 60% values, 15%
// declared names, 15% of a few thousand undeclared names, 10% groups of
// single letters. Names of several letters get iLongPrefix ("-" for our
// parser, "--" for parsers that keep "-" for single letters); the sequence
// is otherwise the same for every prefix.
inline std::unique_ptr<CommandLine> MakeCommandLine(int iTokens, const std::string& iLongPrefix = "-") {
    auto line = std::make_unique<CommandLine>();
    line->texts.reserve(iTokens + 1);
    line->texts.push_back("tool");
    const std::string declared[] = {"-v", "-o", "-I", iLongPrefix + "files"};
    std::uint32_t seed = 12345;
    for (int i = 0; i < iTokens; ++i) {
        seed = seed * 1664525u + 1013904223u;
        std::uint32_t pick = (seed >> 8) % 100;
        if (pick < 60)
            line->texts.push_back("file_" + std::to_string(i) + ".txt");
        else if (pick < 75)
            line->texts.push_back(declared[pick % 4]);
        else if (pick < 90)
            line->texts.push_back(iLongPrefix + "undeclared" +
                                  std::to_string((seed >> 4) % kUndeclaredNames));
        else
            line->texts.push_back(pick % 2 ? "-vqx" : "-qv");
    }
    for (std::string& text : line->texts) line->argv.push_back(&text[0]);
    line->argv.push_back(nullptr);
    return line;
}

// The declarations of the tool that the mix above is written for.
inline void DeclareToolArgs(KivXalMainArgs& ioArgs) {
    ioArgs.AddArg("v", 0);
    ioArgs.AddArg("q", 0);
    ioArgs.AddArg("x", 0);
    ioArgs.AddArg("o", 1);
    ioArgs.AddArg("I", 2);
    ioArgs.AddArg("files", -1);
}

}  // namespace bench

#endif
