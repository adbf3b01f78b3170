// A copy and a move made to fail at each of their system calls in turn,
// with each error the call can give: a failure leaves both folders as they
// were and tells the injected error, EINTR is retried, and a result of 1
// means the whole file is at the target. The order of the calls that make
// a move across file systems survive a power cut, an old target that cannot
// be kept aside, and each allocation of an operation failing in turn.
#if !defined(_WIN32)

#include "KivXalFile.h"

#include "KivFileTestTools.h"
#include "KivTestSupport.h"
#include "KivTracedOperation.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

using kivtest::NamesIn;
using kivtest::ReadFile;
using kivtest::TempDir;
using kivtest::WriteFile;

struct Error {
    int number;
    const char* name;
};
constexpr Error kEIO{EIO, "EIO"}, kENOSPC{ENOSPC, "ENOSPC"}, kEDQUOT{EDQUOT, "EDQUOT"},
    kEINTR{EINTR, "EINTR"}, kEACCES{EACCES, "EACCES"}, kENOMEM{ENOMEM, "ENOMEM"};

// The errors each system call of a copy or a move can give, of those six;
// a call not listed (lseek, fcntl, ioctl, capget) gives none of them.
const std::map<std::string, std::vector<Error>>& ErrorsOfEachCall() {
    static const std::vector<Error> examine{kEACCES, kEIO, kENOMEM},
        name{kEACCES, kEIO, kENOMEM, kENOSPC, kEDQUOT},
        open{kEACCES, kEIO, kENOMEM, kENOSPC, kEDQUOT, kEINTR}, write{kEIO, kENOSPC, kEDQUOT, kEINTR};
    static const std::map<std::string, std::vector<Error>> errors{
        {"access", examine},
        {"faccessat2", examine},
        {"newfstatat", examine},
        {"fstat", {kEIO, kENOMEM}},
        {"readlink", examine},
        {"unlink", examine},
        {"openat", open},
        {"read", {kEIO, kEINTR}},
        {"write", write},
        {"copy_file_range", {kEIO, kENOMEM, kENOSPC, kEDQUOT, kEINTR}},
        {"ftruncate", {kEIO, kEINTR}},
        {"fsync", write},
        {"close", write},
        {"linkat", name},
        {"link", name},
        {"symlink", name},
        {"rename", name},
        {"renameat2", name},
        {"fchown", {kEIO, kENOMEM}},
        {"fchownat", {kEIO, kENOMEM}},
        {"fchmod", {kEIO}},
        {"utimensat", {kEACCES, kENOMEM}},
        {"flistxattr", {kEIO, kENOMEM}},
        {"getrandom", {kEINTR}},
    };
    return errors;
}

// What a folder holds: name => content, or the text of a link.
using Contents = std::map<std::string, std::string>;

Contents ContentsOf(const std::string& iFolder) {
    Contents contents;
    for (const std::string& name : NamesIn(iFolder)) {
        const std::string path = iFolder + "/" + name;
        char text[4096];
        const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
        contents[name] =
            length >= 0 ? "link to " + std::string(text, static_cast<std::size_t>(length)) : ReadFile(path);
    }
    return contents;
}

bool IsHiddenName(const std::string& iName) {
    return iName.rfind(".kiv-", 0) == 0 && iName.size() > 9 &&
           iName.compare(iName.size() - 4, 4, ".tmp") == 0;
}

struct Scenario {
    const char* what;
    bool move, acrossFileSystems, replace, link;
};

// The source's folder and the target's, on one file system or two.
class FileOperationFolders : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kivtest::SecondFileSystemIsThere()) GTEST_SKIP() << kivtest::kNoSecondFileSystem;
        ASSERT_FALSE(_other.Path().empty());
    }

    // Both folders of iScenario holding its source and old target alone.
    void Prepare(const Scenario& iScenario) {
        (void)!std::system(("rm -rf '" + _tmp.Path() + "'/* '" + _other.Path() + "'/*").c_str());
        ASSERT_TRUE(kivtest::MakeDirectory(SourceFolder()));
        ASSERT_TRUE(kivtest::MakeDirectory(TargetFolder(iScenario)));
        if (iScenario.link) {
            ASSERT_TRUE(kivtest::MakeSymbolicLink("elsewhere", From()));
        } else {
            ASSERT_TRUE(WriteFile(From(), std::string(100000, 's') + "end"));
        }
        if (iScenario.replace) {
            ASSERT_TRUE(WriteFile(To(iScenario), "old target"));
        }
    }
    std::string SourceFolder() const { return _tmp / "source"; }
    std::string TargetFolder(const Scenario& iScenario) const {
        return (iScenario.acrossFileSystems ? _other : _tmp) / "target";
    }
    std::string From() const { return SourceFolder() + "/from"; }
    std::string To(const Scenario& iScenario) const { return TargetFolder(iScenario) + "/to"; }

    TempDir _tmp;
    TempDir _other{"/dev/shm"};
};

class TracedFileOperation : public FileOperationFolders {
protected:
    void SetUp() override {
        if (!kivtest::StraceRuns()) GTEST_SKIP() << "strace is not installed or may not trace here";
        FileOperationFolders::SetUp();
    }
};

// After a result of 1: the source's content at the target (the source gone
// for a move); the old target, when it could not be removed, under a hidden
// name that the reason tells of.
void ExpectDone(const Scenario& iScenario, const Contents& iSource, const Contents& iTarget,
                const kivtest::Outcome& iOutcome, int iInjected, Contents iSourceAfter,
                Contents iTargetAfter) {
    Contents source = iSource, target = iTarget;
    target["to"] = iSource.at("from");
    if (iScenario.move) source.erase("from");
    if (iOutcome.error != 0) {
        EXPECT_EQ(iOutcome.error, iInjected);
        for (const auto& entry : Contents(iTargetAfter)) {
            if (IsHiddenName(entry.first) && entry.second == iTarget.at("to"))
                iTargetAfter.erase(entry.first);
        }
    }
    EXPECT_EQ(iSourceAfter, source);
    EXPECT_EQ(iTargetAfter, target);
}

TEST_F(TracedFileOperation, EachCallFailingLeavesTheFilesAsTheyWereOrTheWholeFileAtTheTarget) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "hundreds of traced runs: swept in the default build only";
#endif
    const Scenario scenarios[] = {
        {"copy onto a free name", false, false, false, false},
        {"copy over a file", false, false, true, false},
        {"move on one file system onto a free name", true, false, false, false},
        {"move on one file system over a file", true, false, true, false},
        {"move across file systems onto a free name", true, true, false, false},
        {"move across file systems over a file", true, true, true, false},
        {"move of a link across file systems onto a free name", true, true, false, true},
        {"move of a link across file systems over a file", true, true, true, true},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        Prepare(scenario);
        const kivtest::TracedOperation operation{scenario.move, scenario.replace, false, From(),
                                                 To(scenario)};
        const std::vector<kivtest::Call> calls = kivtest::CallsOf(operation, _tmp.Path() + ".log");
        ASSERT_GT(calls.size(), 2u) << "the trace shows no operation";
        for (const kivtest::Call& call : calls) {
            const auto errors = ErrorsOfEachCall().find(call.name);
            if (errors == ErrorsOfEachCall().end()) continue;
            for (const Error& error : errors->second) {
                SCOPED_TRACE(call.line + " failing with " + error.name);
                Prepare(scenario);
                const Contents source = ContentsOf(SourceFolder()),
                               target = ContentsOf(TargetFolder(scenario));
                const kivtest::Outcome outcome = kivtest::RunTraced(
                    operation, kivtest::ChangeOneCall(call, std::string("error=") + error.name));
                const Contents sourceAfter = ContentsOf(SourceFolder()),
                               targetAfter = ContentsOf(TargetFolder(scenario));
                if (error.number == EINTR) {
                    EXPECT_EQ(outcome.result, 1) << "EINTR is retried";
                    EXPECT_EQ(outcome.error, 0);
                }
                if (outcome.result == 1) {
                    ExpectDone(scenario, source, target, outcome, error.number, sourceAfter, targetAfter);
                    continue;
                }
                EXPECT_EQ(outcome.result, -1);
                EXPECT_EQ(outcome.error, error.number);
                EXPECT_EQ(sourceAfter, source);
                EXPECT_EQ(targetAfter, target);
            }
        }
    }
}

// Index of the first call from iFrom named iName whose line holds iText;
// the size of iCalls when none.
std::size_t Find(const std::vector<kivtest::Call>& iCalls, std::size_t iFrom, const std::string& iName,
                 const std::string& iText = "") {
    while (iFrom < iCalls.size() &&
           (iCalls[iFrom].name != iName || iCalls[iFrom].line.find(iText) == std::string::npos))
        ++iFrom;
    return iFrom;
}

// Only a move across file systems, which destroys its source, syncs: the
// copy before it takes its name, the target's folder after, and the source
// goes last. A copy and a rename on one file system sync nothing.
TEST_F(TracedFileOperation, AMoveAcrossFileSystemsIsOnTheDiskBeforeTheSourceGoes) {
    const struct {
        Scenario scenario;
        const char* placing;  // the call that gives the copy the target's name
    } cases[] = {
        {{"copy over a file", false, false, true, false}, nullptr},
        {{"move on one file system over a file", true, false, true, false}, nullptr},
        {{"move across file systems onto a free name", true, true, false, false}, "linkat"},
        {{"move across file systems over a file", true, true, true, false}, "renameat2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario.what);
        Prepare(c.scenario);
        const kivtest::TracedOperation operation{c.scenario.move, c.scenario.replace, false, From(),
                                                 To(c.scenario)};
        const std::vector<kivtest::Call> calls = kivtest::CallsOf(operation, _tmp.Path() + ".log");
        ASSERT_GT(calls.size(), 2u) << "the trace shows no operation";
        const std::size_t copySynced = Find(calls, 0, "fsync");
        if (c.placing == nullptr) {
            EXPECT_EQ(copySynced, calls.size()) << calls[copySynced].line;
            continue;
        }
        const std::size_t placed = Find(calls, copySynced, c.placing, "\"" + To(c.scenario) + "\"");
        const std::size_t folderSynced = Find(calls, placed, "fsync");
        const std::size_t sourceGone = Find(calls, folderSynced, "unlink", "\"" + From() + "\"");
        EXPECT_LT(copySynced, placed);
        EXPECT_LT(placed, folderSynced);
        EXPECT_LT(folderSynced, sourceGone);
        EXPECT_LT(sourceGone, calls.size());
        EXPECT_EQ(
            Find(calls, 0, "openat", "\"" + TargetFolder(c.scenario) + "\", O_RDONLY|O_CLOEXEC|O_DIRECTORY"),
            folderSynced - 1)
            << "the second sync is the folder's";
    }
}

// A move across file systems whose kept old target cannot be removed once
// the source is gone is done: MoveTo says 1 and MovePath Done, each with
// the reason, and the old target stays beside the target under its hidden
// name.
TEST_F(TracedFileOperation, AMoveWhoseOldTargetStaysIsDoneWithTheReason) {
    const Scenario scenario{"move across file systems over a file", true, true, true, false};
    for (bool asWritten : {false, true}) {
        SCOPED_TRACE(asWritten ? "MovePath" : "MoveTo");
        Prepare(scenario);
        kivtest::TracedOperation operation{true, true, false, From(), To(scenario)};
        operation.asWritten = asWritten;
        const std::vector<kivtest::Call> calls = kivtest::CallsOf(operation, _tmp.Path() + ".log");
        const std::size_t sourceGone = Find(calls, 0, "unlink", "\"" + From() + "\"");
        const std::size_t oldTargetGone = Find(calls, sourceGone, "unlink", "/.kiv-");
        ASSERT_LT(oldTargetGone, calls.size()) << "the trace shows no removal of the kept old target";
        Prepare(scenario);
        const Contents source = ContentsOf(SourceFolder()), target = ContentsOf(TargetFolder(scenario));
        const kivtest::Outcome outcome =
            kivtest::RunTraced(operation, kivtest::ChangeOneCall(calls[oldTargetGone], "error=EIO"));
        EXPECT_EQ(outcome.result, asWritten ? KivXalFile::Outcome::Done : 1);
        EXPECT_EQ(outcome.error, EIO);
        Contents targetAfter = ContentsOf(TargetFolder(scenario));
        ASSERT_EQ(targetAfter.size(), 2u);
        EXPECT_EQ(targetAfter["to"], source.at("from"));
        targetAfter.erase("to");
        EXPECT_TRUE(IsHiddenName(targetAfter.begin()->first)) << targetAfter.begin()->first;
        EXPECT_EQ(targetAfter.begin()->second, target.at("to"));
        EXPECT_EQ(ContentsOf(SourceFolder()), Contents());
    }
}

// A user who does not own the old target may replace it but may not link
// it (fs.protected_hardlinks): the old target is exchanged with the copy,
// and put back when the source cannot be removed (its folder is shut to
// the user); where the file system offers no exchange (refused here with
// EINVAL) the move fails before the target is touched.
TEST_F(TracedFileOperation, AnOldTargetThatCannotBeKeptAsideIsNotLost) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the files to two users";
    const Scenario scenario{"move across file systems over a file", true, true, true, false};
    const struct {
        const char* what;
        std::vector<std::string> strace;
        int error;
    } cases[] = {
        {"exchanged", {"-o", "/dev/null"}, EACCES},
        {"no exchange",
         {"-o", "/dev/null", "-e", "trace=renameat2", "-e", "inject=renameat2:error=EINVAL:when=1"},
         EPERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Prepare(scenario);
        for (const std::string& folder : {_tmp.Path(), _other.Path(), SourceFolder()})
            ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(TargetFolder(scenario).c_str(), 0777), 0);
        const Contents source = ContentsOf(SourceFolder()), target = ContentsOf(TargetFolder(scenario));
        const kivtest::TracedOperation operation{true, true, true, From(), To(scenario)};
        const kivtest::Outcome outcome = kivtest::RunTraced(operation, c.strace);
        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(ContentsOf(SourceFolder()), source);
        EXPECT_EQ(ContentsOf(TargetFolder(scenario)), target);
    }
}

// The calling thread's allocation to fail, counted down; 0 for none.
thread_local long tFailingAllocation = 0;

using FailedAllocation = FileOperationFolders;

// Each allocation of a file operation failing in turn: the operation lets
// std::bad_alloc through, as the header says it may, or fails with ENOMEM
// where it asks without exceptions, and the files are as they were; once
// no allocation fails, it is done.
TEST_F(FailedAllocation, LeavesTheFilesAsTheyWere) {
    const Scenario scenarios[] = {
        {"copy over a file", false, false, true, false},
        {"move on one file system over a file", true, false, true, false},
        {"move across file systems onto a free name", true, true, false, false},
        {"move across file systems over a file", true, true, true, false},
        {"move of a link across file systems over a file", true, true, true, true},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        bool done = false;
        for (long failing = 1; !done && failing < 10000; ++failing) {
            Prepare(scenario);
            const Contents source = ContentsOf(SourceFolder()), target = ContentsOf(TargetFolder(scenario));
            KivXalFile from{KivUnicodeString(From().c_str())}, to{KivUnicodeString(To(scenario).c_str())};
            try {
                tFailingAllocation = failing;
                const int result =
                    scenario.move ? from.MoveTo(to, scenario.replace) : from.CopyTo(to, scenario.replace);
                tFailingAllocation = 0;
                done = result == 1;
                if (!done) {
                    EXPECT_EQ(result, -1);
                    EXPECT_EQ(KivXalFile::GetLastSystemError(), ENOMEM);
                }
            } catch (const std::bad_alloc&) {
                tFailingAllocation = 0;
            }
            if (done) continue;
            SCOPED_TRACE("allocation " + std::to_string(failing) + " failed");
            EXPECT_EQ(ContentsOf(SourceFolder()), source);
            EXPECT_EQ(ContentsOf(TargetFolder(scenario)), target);
        }
        EXPECT_TRUE(done);
    }
}

}  // namespace

// The allocations of this program, which FailedAllocation makes fail one at
// a time on its thread. They pair malloc with free; GCC, inlining them into
// the standard containers, takes that for new paired with free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t iSize) {
    if (tFailingAllocation > 0 && --tFailingAllocation == 0) throw std::bad_alloc();
    if (void* memory = std::malloc(iSize > 0 ? iSize : 1)) return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t iSize) {
    return ::operator new(iSize);
}

// Given too, as a sanitizer's own would not count.
void* operator new(std::size_t iSize, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(iSize);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t iSize, const std::nothrow_t&) noexcept {
    return ::operator new(iSize, std::nothrow);
}

void operator delete(void* iMemory) noexcept {
    std::free(iMemory);
}

void operator delete[](void* iMemory) noexcept {
    std::free(iMemory);
}

void operator delete(void* iMemory, std::size_t) noexcept {
    std::free(iMemory);
}

void operator delete[](void* iMemory, std::size_t) noexcept {
    std::free(iMemory);
}

#endif
