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
#include "../PathListProgram.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Calls iUse(directory, name, extension, whole path) for iText, the name and
// the extension as views into std::filesystem's own results.
template <class F>
void Decompose(const std::string& iText, F&& iUse) {
    const fs::path path(iText);
    const fs::path dir = path.parent_path();
    const fs::path stem = path.stem();
    const fs::path ext = path.extension();
    const fs::path joined = dir / (stem.native() + ext.native());
    std::string_view name = stem.native();
    std::string_view extension = ext.native();
    if (!extension.empty()) {
        extension.remove_prefix(1);  // without its dot
    } else if (name.size() > 1 && name[0] == '.') {
        extension = name.substr(1);  // ".profile": no name, the extension "profile"
        name = {};
    }
    iUse(dir.native(), name, extension, joined.native());
}

}  // namespace

int main(int argc, char** argv) {
    PathList list;
    if (int failed = ReadPathList(argc, argv, "paths_fs", list)) return failed;
    if (list.print) {
        for (const std::string& text : list.lines) {
            Decompose(text, [](std::string_view iDir, std::string_view iName, std::string_view iExt,
                               std::string_view iWhole) {
                std::fwrite(iDir.data(), 1, iDir.size(), stdout);
                std::fputc('\t', stdout);
                std::fwrite(iName.data(), 1, iName.size(), stdout);
                std::fputc('\t', stdout);
                std::fwrite(iExt.data(), 1, iExt.size(), stdout);
                std::fputc('\t', stdout);
                std::fwrite(iWhole.data(), 1, iWhole.size(), stdout);
                std::fputc('\n', stdout);
            });
        }
        return 0;
    }
    return TimePathList("paths_fs", list, [](const std::string& iText) {
        unsigned long long sum = 0;
        Decompose(iText, [&sum](std::string_view iDir, std::string_view iName, std::string_view iExt,
                                std::string_view iWhole) {
            sum += iDir.size() + iName.size() + iExt.size() + iWhole.size();
        });
        return sum;
    });
}
