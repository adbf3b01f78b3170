// A move to another volume killed at the moments that show its order: the
// whole file is always under the source's name or the target's, and an old
// target is kept until the source is gone.
#if defined(_WIN32)

#include "KivXalFile.h"

#include "KivFileTestTools.h"
#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>

namespace {

using kivtest::Exists;
using kivtest::NamesIn;
using kivtest::ReadFile;
using kivtest::Wide;
using kivtest::WriteFile;

// Runs only as a child of KilledMoveWindows, which names its paths.
TEST(KilledMoveWindowsChild, Moves) {
    const char* from = std::getenv("KIV_MOVE_FROM");
    const char* to = std::getenv("KIV_MOVE_TO");
    ASSERT_TRUE(from && to);
    KivXalFile source{KivUnicodeString(from)}, target{KivUnicodeString(to)};
    EXPECT_EQ(source.MoveTo(target, std::getenv("KIV_MOVE_REPLACE") != nullptr), 1);
}

// The size of the file iPath, 0 when there is none.
unsigned long long SizeOf(const std::string& iPath) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Wide(iPath).c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Under Wine, Z:\dev\shm is a memory file system apart from drive C:.
class KilledMoveWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kivtest::RunningUnderWine()) GTEST_SKIP() << "no second volume known on this machine";
        _other = "Z:\\dev\\shm\\kivxal-killed-" + std::to_string(GetCurrentProcessId());
        if (!kivtest::MakeDirectory(_other)) GTEST_SKIP() << "Z:\\dev\\shm cannot be used";
    }
    void TearDown() override {
        if (!_other.empty()) kivtest::RemoveTree(Wide(_other));
    }

    // Starts the child's move, waits until iMoment is seen (or the child
    // ends) and kills it there.
    void KillWhen(const std::function<bool()>& iMoment, bool iReplace) {
        SetEnvironmentVariableW(L"KIV_MOVE_FROM", Wide(From()).c_str());
        SetEnvironmentVariableW(L"KIV_MOVE_TO", Wide(To()).c_str());
        SetEnvironmentVariableW(L"KIV_MOVE_REPLACE", iReplace ? L"1" : nullptr);
        std::wstring line =
            kivtest::CommandLineOf({kivtest::SelfPath(), "--gtest_filter=KilledMoveWindowsChild.*"});
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        const BOOL started = CreateProcessW(Wide(kivtest::SelfPath()).c_str(), &line[0], nullptr, nullptr,
                                            FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child);
        for (const wchar_t* name : {L"KIV_MOVE_FROM", L"KIV_MOVE_TO", L"KIV_MOVE_REPLACE"})
            SetEnvironmentVariableW(name, nullptr);
        ASSERT_TRUE(started);
        while (!iMoment() && WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT) {}
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, INFINITE);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }

    std::string From() const { return _here / "from"; }
    std::string To() const { return _other + "\\to"; }
    // The hidden names (".kiv-*.tmp") in the target's folder.
    std::set<std::string> HiddenNames() const {
        std::set<std::string> hidden = NamesIn(_other);
        hidden.erase("to");
        return hidden;
    }

    kivtest::TempDir _here;
    std::string _other;
};

TEST_F(KilledMoveWindows, WholeFileIsAlwaysUnderOneOfItsNames) {
    const std::string bytes(std::size_t{48} << 20, 'm');
    const std::string old = "old target";
    struct Moment {
        const char* what;
        std::function<bool()> seen;
    } moments[] = {
        {"the copy is being written", [this] { return !HiddenNames().empty(); }},
        {"the target's name is taken", [&] { return SizeOf(To()) == bytes.size(); }},
        {"the source goes", [this] { return !Exists(From()); }},
    };
    for (bool replace : {false, true}) {
        for (const Moment& moment : moments) {
            SCOPED_TRACE(std::string(moment.what) + (replace ? ", replacing a file" : ", onto a free name"));
            ASSERT_TRUE(WriteFile(From(), bytes));
            if (replace) {
                ASSERT_TRUE(WriteFile(To(), old));
            }
            KillWhen(moment.seen, replace);
            const bool sourceThere = Exists(From());
            const std::string source = ReadFile(From()), target = ReadFile(To());
            EXPECT_TRUE(source == bytes || target == bytes) << "the file is under neither name";
            EXPECT_TRUE(!sourceThere || source == bytes) << "the source is changed";
            EXPECT_TRUE(target == bytes || target == (replace ? old : "")) << "the target is half written";
            // Until the source is gone the old target is somewhere.
            if (replace && sourceThere && target != old) {
                bool kept = false;
                for (const std::string& name : HiddenNames())
                    kept = kept || ReadFile(_other + "\\" + name) == old;
                EXPECT_TRUE(kept) << "the old target is lost";
            }
            kivtest::RemoveTree(Wide(_other));
            ASSERT_TRUE(kivtest::MakeDirectory(_other));
            DeleteFileW(Wide(From()).c_str());
        }
    }
}

}  // namespace

#endif
