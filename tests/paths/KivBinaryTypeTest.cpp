#include "KivBinaryType.h"
#include "KivPeImage.h"
#include "KivTestSupport.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

using kivtest::PeImage;
using kivtest::PutLittle;

namespace {

std::string WithPeOffset(std::uint32_t iOffset) {
    std::string bytes = PeImage(kivtest::kPe32Magic);
    PutLittle(bytes, 0x3C, iOffset, 4);
    return bytes;
}

std::string Replaced(std::string iBytes, std::size_t iOffset, char iByte) {
    iBytes[iOffset] = iByte;
    return iBytes;
}

// A file that starts with "MZ" but names no whole PE header: GetBinaryTypeW
// takes it for a DOS program, a kind of its own; the header reader examines
// nothing.
#if defined(_WIN32)
constexpr KivBinaryType kDosProgram = KivBinaryOther;
#else
constexpr KivBinaryType kDosProgram = KivBinaryNotExamined;
#endif

}  // namespace

TEST(KivBinaryType, ReadsTheWidthFromTheHeader) {
    kivtest::TempDir dir;
    const std::string pe32 = PeImage(kivtest::kPe32Magic);
    // Just the bytes up to the magic: the rest of the optional header is not needed.
    const std::size_t magicEnd = 0x40 + 4 + 20 + 2;
    struct Case {
        const char* what;
        std::string bytes;
        KivBinaryType expected;
    } cases[] = {
        {"32-bit", pe32, KivBinary32bit},
        {"64-bit", PeImage(kivtest::kPe32PlusMagic), KivBinary64bit},
        {"ROM image magic", PeImage(0x107), KivBinaryOther},
        {"bad magic", PeImage(0x1234), KivBinaryOther},
        {"cut just after the magic", pe32.substr(0, magicEnd), KivBinary32bit},
        {"cut inside the magic", pe32.substr(0, magicEnd - 1), KivBinaryNotExamined},
        {"truncated COFF header", pe32.substr(0, 0x40 + 4 + 10), kDosProgram},
        {"signature only", pe32.substr(0, 0x44), kDosProgram},
        {"truncated DOS header", pe32.substr(0, 0x3E), KivBinaryNotExamined},
        {"MZ alone", "MZ", KivBinaryNotExamined},
        {"empty file", "", KivBinaryNotExamined},
        {"no MZ", Replaced(pe32, 1, 'X'), KivBinaryNotExamined},
        {"MZ without PE signature", Replaced(pe32, 0x41, 'X'), kDosProgram},
        {"signature not NUL-terminated", Replaced(pe32, 0x43, 1), kDosProgram},
        {"no optional header", PeImage(kivtest::kPe32Magic, 0), KivBinaryNotExamined},
        {"offset beyond the file", WithPeOffset(0x1000), kDosProgram},
        {"offset that leaves no room for the header",
         WithPeOffset(static_cast<std::uint32_t>(pe32.size() - 4)), kDosProgram},
        // Would wrap a 32-bit sum of offset and header size.
        {"huge offset", WithPeOffset(0xFFFFFFF0u), kDosProgram},
        {"offset at the DOS header itself", WithPeOffset(0), kDosProgram},
        {"text file", "hello world\n", KivBinaryNotExamined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "tool.exe";
        ASSERT_TRUE(kivtest::WriteFile(path, c.bytes));
        EXPECT_EQ(KivGetBinaryType(path.c_str()), c.expected);
    }
}

// The system is given the whole path: one holding a NUL names no file.
TEST(KivBinaryType, PathHoldingANulIsNotExamined) {
    kivtest::TempDir dir;
    const std::string path = dir / "tool.exe";
    ASSERT_TRUE(kivtest::WriteFile(path, PeImage(kivtest::kPe32PlusMagic)));
    const std::string withNul = path + std::string("\0.txt", 5);
    EXPECT_EQ(KivGetBinaryType(KivUnicodeString(withNul.data(), withNul.size())), KivBinaryNotExamined);
    EXPECT_EQ(KivGetBinaryType(path.c_str()), KivBinary64bit);
}

TEST(KivBinaryType, FilesThatCannotBeExamined) {
    kivtest::TempDir dir;
    EXPECT_EQ(KivGetBinaryType((dir / "missing.exe").c_str()), KivBinaryNotExamined);
    EXPECT_EQ(KivGetBinaryType(""), KivBinaryNotExamined);
    EXPECT_EQ(KivGetBinaryType(dir.Path().c_str()), KivBinaryNotExamined);
#if defined(_WIN32)
    // A file another program holds open without sharing cannot be read.
    const std::string locked = dir / "locked.dll";
    ASSERT_TRUE(kivtest::WriteFile(locked, PeImage(kivtest::kPe32Magic)));
    HANDLE holder = CreateFileW(kivtest::Wide(locked).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(KivGetBinaryType(locked.c_str()), KivBinaryNotExamined);
    CloseHandle(holder);
    EXPECT_EQ(KivGetBinaryType(locked.c_str()), KivBinary32bit);
#else
    // A named pipe must not block the examination.
    const std::string fifo = dir / "pipe.exe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(KivGetBinaryType(fifo.c_str()), KivBinaryNotExamined);
    if (::geteuid() != 0) {
        const std::string locked = dir / "locked.exe";
        ASSERT_TRUE(kivtest::WriteFile(locked, PeImage(kivtest::kPe32Magic)));
        ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
        EXPECT_EQ(KivGetBinaryType(locked.c_str()), KivBinaryNotExamined);
    }
#endif
}

namespace {

namespace fs = std::filesystem;

// The Windows launchers that Python's pip (in pip._vendor.distlib) and
// setuptools ship, and their widths (as `file` tells them).
struct Launcher {
    const char* name;
    KivBinaryType width;
};
constexpr Launcher kLaunchers[] = {
    {"w32.exe", KivBinary32bit}, {"t32.exe", KivBinary32bit}, {"cli-32.exe", KivBinary32bit},
    {"w64.exe", KivBinary64bit}, {"t64.exe", KivBinary64bit}, {"cli-64.exe", KivBinary64bit},
};

// The root of this machine's Linux files: Wine shows them as drive Z:.
fs::path LinuxRoot() {
#if defined(_WIN32)
    return "Z:/";
#else
    return "/";
#endif
}

// A name matches a component that is a prefix followed by "*", or is equal.
bool Matches(const std::string& iName, const std::string& iComponent) {
    if (iComponent.empty() || iComponent.back() != '*') return iName == iComponent;
    return iName.compare(0, iComponent.size() - 1, iComponent, 0, iComponent.size() - 1) == 0;
}

// The existing folders below iFrom whose path matches iComponents.
std::vector<fs::path> FoldersMatching(const fs::path& iFrom, const std::vector<std::string>& iComponents,
                                      std::size_t iAt = 0) {
    if (iAt == iComponents.size()) return {iFrom};
    std::vector<fs::path> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(iFrom, error)) {
        if (!entry.is_directory(error) || !Matches(entry.path().filename().string(), iComponents[iAt]))
            continue;
        for (const fs::path& folder : FoldersMatching(entry.path(), iComponents, iAt + 1))
            found.push_back(folder);
    }
    return found;
}

// The folders of distlib and setuptools of every Python 3 of this machine.
std::vector<fs::path> LauncherFolders() {
    const std::vector<std::vector<std::string>> prefixes = {
        {"usr", "lib", "python3*", "dist-packages"},
        {"usr", "local", "lib", "python3*", "dist-packages"},
        {"usr", "local", "lib", "python3*", "site-packages"},
        {"root", ".pyenv", "versions", "*", "lib", "python3*", "site-packages"},
    };
    const std::vector<std::vector<std::string>> packages = {{"pip", "_vendor", "distlib"}, {"setuptools"}};
    std::vector<fs::path> folders;
    for (const auto& prefix : prefixes) {
        for (const auto& package : packages) {
            std::vector<std::string> components = prefix;
            components.insert(components.end(), package.begin(), package.end());
            for (const fs::path& folder : FoldersMatching(LinuxRoot(), components)) folders.push_back(folder);
        }
    }
    return folders;
}

#if defined(_WIN32)
// What GetBinaryTypeW itself says: the width, KivBinaryOther for another
// kind, KivBinaryNotExamined when it fails.
KivBinaryType SystemAnswer(const fs::path& iPath) {
    DWORD type = 0;
    if (!GetBinaryTypeW(iPath.wstring().c_str(), &type)) return KivBinaryNotExamined;
    if (type == SCS_32BIT_BINARY) return KivBinary32bit;
    if (type == SCS_64BIT_BINARY) return KivBinary64bit;
    return KivBinaryOther;
}
#endif

}  // namespace

// Real programs of both widths. On Windows GetBinaryTypeW answers for them,
// and it must agree with the header reader that answers on Linux.
TEST(KivBinaryType, PythonLaunchersHaveTheirWidth) {
    int examined = 0;
    for (const fs::path& folder : LauncherFolders()) {
        for (const Launcher& launcher : kLaunchers) {
            const fs::path path = folder / launcher.name;
            std::error_code error;
            if (!fs::is_regular_file(path, error)) continue;
            SCOPED_TRACE(path.string());
            ++examined;
            EXPECT_EQ(KivGetBinaryType(path.u8string().c_str()), launcher.width);
#if defined(_WIN32)
            EXPECT_EQ(SystemAnswer(path), launcher.width);
#endif
        }
    }
    if (examined == 0) GTEST_SKIP() << "no Python on this machine ships the Windows launchers";
}

#if defined(_WIN32)
// GetBinaryTypeW answers for a program but refuses every DLL; the header
// reader answers for the DLL, so that it has its width as on Linux.
TEST(KivBinaryType, SystemProgramAndDllOfWindows) {
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    ASSERT_GT(length, 0u);
    const fs::path folder(std::wstring(system, length));
    const fs::path notepad = folder / "notepad.exe";
    const fs::path kernel32 = folder / "kernel32.dll";
    EXPECT_EQ(SystemAnswer(notepad), KivBinary64bit);
    EXPECT_EQ(KivGetBinaryType(notepad.u8string().c_str()), KivBinary64bit);
    EXPECT_EQ(SystemAnswer(kernel32), KivBinaryNotExamined) << "GetBinaryTypeW now answers for DLLs";
    EXPECT_EQ(KivGetBinaryType(kernel32.u8string().c_str()), KivBinary64bit);
}
#endif
