// KivFCopy of a 256 MiB file against cp, directory reading (entry by entry
// and whole) against a plain opendir/readdir loop, and the directory
// search's list and streaming forms on the same folder.
#include "KivFileSystem.h"
#include "KivXalFile.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; posix_spawn below gets it so that cp runs with
// this process's environment.
extern char** environ;

namespace {

// A folder under /tmp with one 256 MiB file and one folder of 20,000 empty
// files, made once and removed at exit.
class Fixture {
public:
    // If mkdtemp fails, _root stays empty and the destructor has nothing to remove. Later failures
    // are not reported here: they leave a short or absent source, or fewer entries.
    Fixture() {
        // A writable array, not a literal pointer, because mkdtemp puts the generated name over
        // the X's in place.
        char templ[] = "/tmp/kivxal-bench-XXXXXX";
        if (::mkdtemp(templ) == nullptr) return;
        _root = templ;
        std::vector<char> block(1 << 20);
        // 131 is odd, so the low byte takes all 256 values before it repeats: 7, 138, then 269 -
        // 256 = 13, and so on.
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
        int fd = ::open(Source().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // 256 writes of 1 << 20 bytes make the 256 MiB; a short or failed write ends the loop
        // early.
        for (int i = 0; fd >= 0 && i < 256; ++i)
            if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) break;
        if (fd >= 0) ::close(fd);
        ::mkdir(Listing().c_str(), 0755);
        for (int i = 0; i < 20000; ++i) {
            int entry =
                ::open((Listing() + "/entry" + std::to_string(i) + ".txt").c_str(), O_WRONLY | O_CREAT, 0644);
            if (entry >= 0) ::close(entry);
        }
    }
    ~Fixture() {
        // The negation uses the result of system(), since a cast to void alone does not quiet
        // GCC's warning about an ignored result.
        if (!_root.empty()) (void)!std::system(("rm -rf '" + _root + "'").c_str());
    }
    std::string Source() const { return _root + "/source.bin"; }
    std::string Target() const { return _root + "/target.bin"; }
    std::string Listing() const { return _root + "/listing"; }

private:
    std::string _root;
};

// Built on the first call. Each benchmark calls this before its loop starts, so creating the files
// is not timed.
const Fixture& Files() {
    static Fixture fixture;
    return fixture;
}

// Argument 0: the target is removed (untimed) before each copy; 1: each copy
// replaces the previous one, so freeing the old blocks is part of the time.
void PrepareTarget(benchmark::State& ioState) {
    if (ioState.range(0) != 0) return;
    // Before the first copy there may be no target; unlink then fails and its result is ignored.
    ioState.PauseTiming();
    ::unlink(Files().Target().c_str());
    ioState.ResumeTiming();
}

void BM_KivFCopy256MiB(benchmark::State& ioState) {
    KivUnicodeString from = Files().Source().c_str(), to = Files().Target().c_str();
    for (auto _ : ioState) {
        PrepareTarget(ioState);
        if (KivFCopy(from, to, 1) != 0) ioState.SkipWithError("copy failed");
    }
}

void BM_Cp256MiB(benchmark::State& ioState) {
    std::string from = Files().Source(), to = Files().Target();
    for (auto _ : ioState) {
        PrepareTarget(ioState);
        // posix_spawn wants mutable, null-terminated arguments. The pointers refer into from and
        // to, which outlive the child.
        std::vector<char*> argv = {const_cast<char*>("/bin/cp"), from.data(), to.data(), nullptr};
        pid_t pid = 0;
        int status = 0;
        // posix_spawn returns an error number instead of setting errno. Only a started child is
        // waited for, and a nonzero status covers both a failing exit and death by a signal.
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || status != 0)
            ioState.SkipWithError("cp failed");
    }
}

void BM_KivReadDirectory20000(benchmark::State& ioState) {
    KivUnicodeString path = Files().Listing().c_str();
    char name[KivMaxEntryName];
    for (auto _ : ioState) {
        _KivDirectory directory;
        int end = 0, count = 0;
        KivEntryKind kind;
        if (KivOpenDirectory(path, &directory) != 0) ioState.SkipWithError("open failed");
        while (KivReadDirectory(&directory, name, &end, &kind) == 0 && end != 1) ++count;
        benchmark::DoNotOptimize(count);
    }
}

void BM_KivReadWholeDirectory20000(benchmark::State& ioState) {
    const std::string path = Files().Listing();
    // Declared outside the loop, so every pass reads into the same object, whereas the
    // entry-by-entry benchmark makes a new directory object each time.
    KivDirectoryEntries entries;
    for (auto _ : ioState) {
        if (KivReadWholeDirectory(path.c_str(), path.size(), &entries) != 0)
            ioState.SkipWithError("read failed");
        benchmark::DoNotOptimize(entries.Size());
    }
}

bool AcceptAll(KivUnicodeString, bool) {
    return true;
}

void BM_SearchList20000(benchmark::State& ioState) {
    const KivUnicodeString path = Files().Listing().c_str();
    for (auto _ : ioState) {
        // The list lives inside the loop body, so destroying its paths is timed along with
        // building it.
        const KivListValKivUnicodeString found =
            KivXalFile::LookIntoDirectoryWithNameOrExtensions(path, AcceptAll, -1);
        // Holds only if the fixture managed to create every entry, since AcceptAll turns nothing
        // away.
        if (found.Size() != 20000) ioState.SkipWithError("files missing");
    }
}

// The streaming form hands over each path; the caller keeps only its length.
void BM_SearchStream20000(benchmark::State& ioState) {
    const KivUnicodeString path = Files().Listing().c_str();
    for (auto _ : ioState) {
        std::size_t bytes = 0;
        KivXalFile::ForEachFileInDirectory(path, AcceptAll, -1, [&bytes](const KivUnicodeString& iPath) {
            bytes += iPath.GetLengthInBytes();
            return true;
        });
        benchmark::DoNotOptimize(bytes);
    }
}

// The count includes "." and "..", so a full pass gives 20002. A folder that cannot be opened
// counts as 0 without an error.
void BM_ReaddirFloor20000(benchmark::State& ioState) {
    std::string path = Files().Listing();
    for (auto _ : ioState) {
        DIR* dir = ::opendir(path.c_str());
        int count = 0;
        while (dir != nullptr && ::readdir(dir) != nullptr) ++count;
        if (dir != nullptr) ::closedir(dir);
        benchmark::DoNotOptimize(count);
    }
}

}  // namespace

BENCHMARK(BM_KivFCopy256MiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// Real time matters here: cp works in a child process, whose processor time would not show in this
// one's while it waits.
BENCHMARK(BM_Cp256MiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_KivReadDirectory20000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_KivReadWholeDirectory20000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SearchList20000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SearchStream20000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReaddirFloor20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
