// The command line and the timed loop of the programs that decompose a list
// of paths (ours and the std::filesystem floor), so that both time the same:
//   NAME FILE [REPS]   REPS passes over the paths of FILE (one a line)
//   NAME -p FILE       each path's results printed instead
#ifndef PathListProgram_h
#define PathListProgram_h

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

struct PathList {
    bool print = false;
    long reps = 1;
    std::vector<std::string> lines;
};

// Reads the command line and the list: 0, or the exit code after a message.
inline int ReadPathList(int argc, char** argv, const char* iName, PathList& oList) {
    oList.print = argc == 3 && std::strcmp(argv[1], "-p") == 0;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [REPS] | %s -p FILE\n", iName, iName);
        return 2;
    }
    const char* file = oList.print ? argv[2] : argv[1];
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", iName, file);
        return 1;
    }
    for (std::string line; std::getline(in, line);) oList.lines.push_back(line);
    if (!oList.print && argc == 3) oList.reps = std::strtol(argv[2], nullptr, 10);
    return 0;
}

// Times the passes: iEach(path) gives a checksum of one path's results,
// printed summed on standard output; the time per path goes to standard error.
template <typename Each>
int TimePathList(const char* iName, const PathList& iList, Each iEach) {
    unsigned long long sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long r = 0; r < iList.reps; ++r) {
        for (const std::string& text : iList.lines) sum += iEach(text);
    }
    const std::chrono::duration<double> loop = std::chrono::steady_clock::now() - start;
    std::printf("%llu\n", sum);
    const double done = double(iList.lines.size()) * double(iList.reps);
    std::fprintf(stderr, "%s: %zu paths x %ld reps: loop %.3f s, %.1f ns per path\n", iName,
                 iList.lines.size(), iList.reps, loop.count(), done > 0 ? loop.count() * 1e9 / done : 0.0);
    return 0;
}

#endif
