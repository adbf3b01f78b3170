// paths_decompose: path decomposition with the path object, the work of
// floors/paths_fs.cpp: for each path of FILE, REPS times, build the object
// and take the directory, the name, the extension and the whole path joined
// again (Get 1, 2, 4, 7). Prints the sum of their lengths; the time of the
// loop alone goes to stderr. With -p, prints for each path those four,
// separated by tabs, which paths_fs -p prints equally.
//
// usage: paths_decompose FILE [REPS] | paths_decompose -p FILE
#include "KivXalFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Print(const std::vector<std::string>& iLines) {
    for (const std::string& text : iLines) {
        const KivXalFile path(KivUnicodeString(text.data(), text.size()));
        for (int desc : {1, 2, 4}) {
            std::fputs(path.Get(desc).ConvertToChar(), stdout);
            std::fputc('\t', stdout);
        }
        std::fputs(path.Get(7).ConvertToChar(), stdout);
        std::fputc('\n', stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool print = argc == 3 && std::strcmp(argv[1], "-p") == 0;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: paths_decompose FILE [REPS] | paths_decompose -p FILE\n");
        return 2;
    }
    const char* file = print ? argv[2] : argv[1];
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "paths_decompose: cannot read %s\n", file);
        return 1;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (print) {
        Print(lines);
        return 0;
    }
    const long reps = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 1;

    unsigned long long sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long r = 0; r < reps; ++r) {
        for (const std::string& text : lines) {
            const KivXalFile path(KivUnicodeString(text.data(), text.size()));
            sum += path.Get(1).GetLengthInBytes();
            sum += path.Get(2).GetLengthInBytes();
            sum += path.Get(4).GetLengthInBytes();
            sum += path.Get(7).GetLengthInBytes();
        }
    }
    const std::chrono::duration<double> loop = std::chrono::steady_clock::now() - start;

    std::printf("%llu\n", sum);
    const double done = double(lines.size()) * double(reps);
    std::fprintf(stderr, "paths_decompose: %zu paths x %ld reps: loop %.3f s, %.1f ns per path\n",
                 lines.size(), reps, loop.count(), done > 0 ? loop.count() * 1e9 / done : 0.0);
    return 0;
}
