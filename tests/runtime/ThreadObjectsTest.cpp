// The library's per-thread objects (the reason of the last failed file
// operation, the table's fallback column): each thread's own, gone with its
// thread, and none made once the library's statics have gone at exit.
#include "KivXalFile.h"
#include "KivXalTableDump.h"

#include "RuntimeChild.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <thread>

namespace {

const char* const kMissingPath = "kivxal-thread-objects-missing/none.txt";

// Fails on the calling thread: the missing file cannot be opened.
void FailOnce() {
    KivXalFile(KivUnicodeString(kMissingPath)).Open("r");
}

// Threads that each fail and end, one after another: each starts with no
// reason of its own, even where the system hands it the storage of the one
// before, and each one's objects go when it ends (AddressSanitizer's leak
// check fails the asan run otherwise).
TEST(ThreadObjects, EachThreadStartsWithoutAReasonAndItsObjectsEndWithIt) {
    FailOnce();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        int before = -1, after = 0;
        std::thread thread([&] {
            before = KivXalFile::GetLastSystemError();
            FailOnce();
            after = KivXalFile::GetLastSystemError();
            KivXalTableDump().GetColumn(1);  // makes the thread's fallback column
        });
        thread.join();
        EXPECT_EQ(before, 0);
        EXPECT_NE(after, 0);
    }
    EXPECT_NE(KivXalFile::GetLastSystemError(), 0);
}

const char* Reason() {
    return KivXalFile::GetLastSystemError() != 0 ? "failed" : "none";
}

// What a host's static object does in its destructor. Made before the
// library's per-thread objects, it goes after them where the library's
// statics go with the program's (a shared object); a DLL's go after the
// program's.
struct AtExit {
    bool armed = false;
    ~AtExit() {
        if (!armed) return;
        FailOnce();
        KivXalTableDump table;
        table.AddToColumn(1, "cell");
        std::printf("after: %s %s\n", Reason(), table.GetColumn(1).ConvertToChar());
        std::fflush(stdout);
    }
} sAtExit;

TEST(ThreadObjectsChild, UsedAtExit) {
    SKIP_UNLESS_RUNTIME_CHILD();
    sAtExit.armed = true;
    FailOnce();
    KivXalTableDump table;
    table.GetColumn(1);
    std::printf("before: %s\n", Reason());
    std::fflush(stdout);
}

// After the library's statics have gone, a file operation records nothing
// and the table still answers: no crash, no use of what has gone.
TEST(ThreadObjects, AfterTheLibrarysStaticsHaveGoneNoReasonIsKept) {
#if defined(_WIN32)
    const char* const after = "after: failed cell\n";  // the DLL is still whole
#else
    const char* const after = "after: none cell\n";
#endif
    const auto child = runtimetest::RunChildTest("ThreadObjectsChild.UsedAtExit");
    EXPECT_EQ(child.exitCode, 0) << child.err;
    EXPECT_NE(child.out.find("before: failed\n"), std::string::npos) << child.out;
    const std::string last = child.out.substr(child.out.rfind('\n', child.out.size() - 2) + 1);
    EXPECT_EQ(last, after) << child.out;
}

}  // namespace
