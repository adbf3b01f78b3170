// Why the file operations of the path object failed: the system's error and
// its text, recorded per thread.
#include "KivXalFile.h"

#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

#if defined(_WIN32)
constexpr int kMissing = ERROR_FILE_NOT_FOUND;
constexpr int kExists = ERROR_FILE_EXISTS;
constexpr int kInvalid = ERROR_INVALID_PARAMETER;
constexpr int kNotOpen = ERROR_INVALID_HANDLE;
constexpr int kBusy = ERROR_BUSY;
#else
constexpr int kMissing = ENOENT;
constexpr int kExists = EEXIST;
constexpr int kInvalid = EINVAL;
constexpr int kNotOpen = EBADF;
constexpr int kBusy = EBUSY;
#endif

KivXalFile At(const std::string& iPath) {
    return KivXalFile(KivUnicodeString(iPath.c_str()));
}

std::string LastText() {
    return KivXalFile::GetLastSystemErrorText();
}

class KivXalFileFailure : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kivtest::WriteFile(_tmp / "a.txt", "a"));
        ASSERT_TRUE(kivtest::WriteFile(_tmp / "b.txt", "b"));
    }

    std::string Path(const std::string& iName) const { return _tmp / iName; }

    kivtest::TempDir _tmp;
};

// Each way an operation can fail leaves its own error; a result of 0 that
// leaves the work undone (an absent file) tells why too, while an absent
// path is an answer of Exist, no failure.
TEST_F(KivXalFileFailure, EachFailureTellsItsError) {
    struct Case {
        const char* what;
        int (*operation)(const std::string& iFolder);
        int result;
        int error;
    };
    const Case cases[] = {
        {"open of a missing file", [](const std::string& iFolder) { return At(iFolder + "/none").Open("r"); },
         0, kMissing},
        {"open without a mode",
         [](const std::string& iFolder) { return At(iFolder + "/a.txt").Open(nullptr); }, 0, kInvalid},
        {"write without an open file",
         [](const std::string& iFolder) { return static_cast<int>(At(iFolder + "/a.txt").Write("x", 1)); }, 0,
         kNotOpen},
        {"delete of a missing file",
         [](const std::string& iFolder) { return At(iFolder + "/none").Delete(7); }, 0, kMissing},
        {"delete without a name", [](const std::string& iFolder) { return At(iFolder + "/a.txt").Delete(1); },
         -1, kInvalid},
        {"copy of a missing source",
         [](const std::string& iFolder) {
             KivXalFile target = At(iFolder + "/c.txt");
             return At(iFolder + "/none").CopyTo(target, false);
         },
         0, kMissing},
        {"copy onto a file without overwrite",
         [](const std::string& iFolder) {
             KivXalFile target = At(iFolder + "/b.txt");
             return At(iFolder + "/a.txt").CopyTo(target, false);
         },
         -1, kExists},
        {"move onto a file without overwrite",
         [](const std::string& iFolder) {
             KivXalFile target = At(iFolder + "/b.txt");
             return At(iFolder + "/a.txt").MoveTo(target, false);
         },
         -1, kExists},
        {"copy of an open source",
         [](const std::string& iFolder) {
             KivXalFile source = At(iFolder + "/a.txt");
             KivXalFile target = At(iFolder + "/c.txt");
             return source.Open("r") == 1 ? source.CopyTo(target, false) : 99;
         },
         -1, kBusy},
        {"exist of a missing file", [](const std::string& iFolder) { return At(iFolder + "/none").Exist(7); },
         0, 0},
        {"exist of a missing folder",
         [](const std::string& iFolder) { return At(iFolder + "/none/").Exist(KivXalFile::Dir); }, -1, 0},
        {"exist of the extension alone",
         [](const std::string& iFolder) { return At(iFolder + "/a.txt").Exist(KivXalFile::Ext); }, -1,
         kInvalid},
        {"copy onto itself",
         [](const std::string& iFolder) {
             KivXalFile target = At(iFolder + "/a.txt");
             return At(iFolder + "/a.txt").CopyTo(target, true);
         },
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A failure before, so that a success must clear it.
        At(Path("none")).Open("r");
        EXPECT_EQ(c.operation(_tmp.Path()), c.result);
        EXPECT_EQ(KivXalFile::GetLastSystemError(), c.error);
        EXPECT_EQ(LastText().empty(), c.error == 0) << LastText();
    }
}

// The text is the system's, without a line end or final dot.
TEST_F(KivXalFileFailure, TheTextIsTheSystemsWithoutLineEndOrDot) {
    EXPECT_EQ(At(Path("none")).Open("r"), 0);
    const std::string text = LastText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text.back(), '.') << text;
#if !defined(_WIN32)
    EXPECT_EQ(text, "No such file or directory");
#endif
}

// A success after a failure gives 0 and the empty text again.
TEST_F(KivXalFileFailure, ASuccessClearsTheFailureBefore) {
    KivXalFile target = At(Path("b.txt"));
    ASSERT_EQ(At(Path("a.txt")).CopyTo(target, false), -1);
    ASSERT_EQ(KivXalFile::GetLastSystemError(), kExists);
    EXPECT_EQ(At(Path("a.txt")).CopyTo(target, true), 1);
    EXPECT_EQ(KivXalFile::GetLastSystemError(), 0);
    EXPECT_EQ(LastText(), "");
}

// Each thread sees the reason of its own last operation, also after another
// thread failed otherwise in between.
TEST_F(KivXalFileFailure, EachThreadSeesItsOwn) {
    std::promise<void> firstFailed, secondFailed;
    std::shared_future<void> second = secondFailed.get_future().share();
    int firstError = -1;
    std::string firstText;
    std::thread first([&] {
        At(Path("none")).Open("r");
        firstFailed.set_value();
        second.wait();
        firstError = KivXalFile::GetLastSystemError();
        firstText = LastText();
    });
    firstFailed.get_future().wait();
    KivXalFile target = At(Path("b.txt"));
    At(Path("a.txt")).MoveTo(target, false);
    secondFailed.set_value();
    first.join();
    EXPECT_EQ(firstError, kMissing);
    EXPECT_FALSE(firstText.empty());
    EXPECT_EQ(KivXalFile::GetLastSystemError(), kExists);
    EXPECT_NE(LastText(), firstText);
}

#if defined(_WIN32)
// Windows refuses to replace a read-only file: the move and the copy give
// ERROR_ACCESS_DENIED and leave it as it was.
TEST_F(KivXalFileFailure, AReadOnlyTargetIsAccessDenied) {
    const std::wstring target = kivtest::LiteralPath(Path("b.txt"));
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    KivXalFile readOnly = At(Path("b.txt"));
    EXPECT_EQ(At(Path("a.txt")).CopyTo(readOnly, true), -1);
    EXPECT_EQ(KivXalFile::GetLastSystemError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(At(Path("a.txt")).MoveTo(readOnly, true), -1);
    EXPECT_EQ(KivXalFile::GetLastSystemError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(LastText().empty());
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(kivtest::ReadFile(Path("b.txt")), "b");
}
#else
// /dev/full takes no byte: the write fails with the system's reason, and
// the close after it succeeds.
TEST_F(KivXalFileFailure, AWriteOntoAFullDeviceIsNoSpace) {
    KivXalFile full("/dev/full");
    ASSERT_EQ(full.Open("w"), 1);
    EXPECT_EQ(full.Write("abc", 3), 0u);
    EXPECT_EQ(KivXalFile::GetLastSystemError(), ENOSPC);
    EXPECT_EQ(LastText(), "No space left on device");
    EXPECT_EQ(full.Close(), 1);
    EXPECT_EQ(KivXalFile::GetLastSystemError(), 0);
}

// The status of a child that runs iBody as the user nobody (root passes
// every permission test); 255 when it cannot become nobody.
template <class Body>
int AsNobody(Body iBody) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(255);
        ::_exit(iBody());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// An existence test that the system refuses (a folder on the way that the
// user may not search) is a failure with its reason, not an absent file; a
// file that is really absent still gives 0.
TEST_F(KivXalFileFailure, AnExistenceTestTheSystemRefusesIsAFailure) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to shut a folder to another user";
    ASSERT_TRUE(kivtest::MakeDirectory(Path("shut")));
    ASSERT_TRUE(kivtest::WriteFile(Path("shut/f.txt"), "f"));
    ASSERT_EQ(::chmod(_tmp.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(Path("shut").c_str(), 0700), 0);
    const struct {
        const char* what;
        int (*operation)(const std::string& iFrom, const std::string& iTo);
        const char* from;
        int result, error;
    } cases[] = {
        {"copy",
         [](const std::string& iFrom, const std::string& iTo) {
             KivXalFile target = At(iTo);
             return At(iFrom).CopyTo(target, false);
         },
         "shut/f.txt", -1, EACCES},
        {"move",
         [](const std::string& iFrom, const std::string& iTo) {
             KivXalFile target = At(iTo);
             return At(iFrom).MoveTo(target, false);
         },
         "shut/f.txt", -1, EACCES},
        {"delete", [](const std::string& iFrom, const std::string&) { return At(iFrom).Delete(7); },
         "shut/f.txt", -1, EACCES},
        {"copy of an absent file",
         [](const std::string& iFrom, const std::string& iTo) {
             KivXalFile target = At(iTo);
             return At(iFrom).CopyTo(target, false);
         },
         "none.txt", 0, kMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string from = Path(c.from), to = Path("c.txt");
        EXPECT_EQ(AsNobody([&] {
                      const int result = c.operation(from, to);
                      return result == c.result && KivXalFile::GetLastSystemError() == c.error ? 0 : 1;
                  }),
                  0);
    }
    EXPECT_EQ(kivtest::ReadFile(Path("shut/f.txt")), "f");
}

// A write that fails part-way still tells the bytes that reached the file:
// a file size limit of 64 KiB lets 65,536 of 100,000 bytes through, and the
// reason is the system's (EFBIG).
TEST_F(KivXalFileFailure, AFailedWriteTellsTheBytesThatReachedTheFile) {
    const std::string path = Path("limited");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{65536, 65536};
        KivXalFile file = At(path);
        const std::string bytes(100000, 'w');
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || file.Open("w") != 1) ::_exit(2);
        const std::uint32_t written = file.Write(bytes.data(), 100000);
        ::_exit(written == 65536 && KivXalFile::GetLastSystemError() == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(kivtest::ReadFile(path).size(), 65536u);
}

// A folder whose entries may not be changed: the move gives EACCES, and the
// file stays where it was.
TEST_F(KivXalFileFailure, AMoveIntoAReadOnlyFolderIsAccessDenied) {
    ASSERT_TRUE(kivtest::MakeDirectory(Path("from")));
    ASSERT_TRUE(kivtest::MakeDirectory(Path("shut")));
    ASSERT_TRUE(kivtest::WriteFile(Path("from/f.txt"), "f"));
    ASSERT_EQ(::chmod(_tmp.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(Path("from").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(Path("shut").c_str(), 0555), 0);
    const std::string from = Path("from/f.txt");
    const std::string to = Path("shut/f.txt");
    const int status = AsNobody([&] {
        KivXalFile target = At(to);
        if (At(from).MoveTo(target, false) != -1) return 1;
        return KivXalFile::GetLastSystemError() == EACCES && LastText() == "Permission denied" ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kivtest::ReadFile(from), "f");
}
#endif

}  // namespace
