// paths_fs: the path decomposition of paths_decompose, written with
// std::filesystem::path, the floor the path object is measured against.
//
// usage: paths_fs FILE [REPS]     time the loop
//        paths_fs -p FILE         print each path's results
//
// For each path of FILE (one per line), REPS times (default 1): the
// directory (parent_path), the name and the extension (stem, extension), and
// the whole path joined again (parent_path / (stem + extension)). The results follow the path
// object's rules, so that both programs print the same: the extension comes
// without its dot, a name that starts with a dot is all extension (".profile"
// has the extension "profile"), and a name ending with a dot has an empty
// extension. Prints the sum of the lengths of the four results; the time of
// the loop alone goes to stderr. With -p, prints for each path its directory,
// name, extension and whole path, separated by tabs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Parts {
    fs::path dir;
    std::string name;
    std::string ext;
    fs::path whole;
};

Parts Decompose(const std::string& iText) {
    const fs::path path(iText);
    const fs::path dir = path.parent_path();
    const fs::path stem = path.stem();
    const fs::path ext = path.extension();
    Parts parts{dir, stem.native(), ext.native(), dir / (stem.native() + ext.native())};
    if (!parts.ext.empty()) {
        parts.ext.erase(0, 1);  // without its dot
    } else if (parts.name.size() > 1 && parts.name[0] == '.') {
        parts.ext = parts.name.substr(1);  // ".profile": no name, the extension "profile"
        parts.name.clear();
    }
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    const bool print = argc == 3 && std::strcmp(argv[1], "-p") == 0;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: paths_fs FILE [REPS] | paths_fs -p FILE\n");
        return 2;
    }
    const char* file = print ? argv[2] : argv[1];
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "paths_fs: cannot read %s\n", file);
        return 1;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (print) {
        for (const std::string& text : lines) {
            const Parts parts = Decompose(text);
            std::printf("%s\t%s\t%s\t%s\n", parts.dir.c_str(), parts.name.c_str(), parts.ext.c_str(),
                        parts.whole.c_str());
        }
        return 0;
    }
    const long reps = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 1;

    unsigned long long sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long r = 0; r < reps; ++r) {
        for (const std::string& text : lines) {
            const Parts parts = Decompose(text);
            sum += parts.dir.native().size() + parts.name.size() + parts.ext.size() +
                   parts.whole.native().size();
        }
    }
    const std::chrono::duration<double> loop = std::chrono::steady_clock::now() - start;

    std::printf("%llu\n", sum);
    const double done = double(lines.size()) * double(reps);
    std::fprintf(stderr, "paths_fs: %zu paths x %ld reps: loop %.3f s, %.1f ns per path\n", lines.size(),
                 reps, loop.count(), done > 0 ? loop.count() * 1e9 / done : 0.0);
    return 0;
}
