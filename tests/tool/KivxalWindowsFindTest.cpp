// kivxal find on Windows: a tree that Linux made, seen through Wine's Z:
// drive, the executables of the system's folder, and a drive's root.
#include "ToolRun.h"

#include <gtest/gtest.h>

#if defined(_WIN32)

namespace {

using tooltest::Kivxal;
using tooltest::Native;
using tooltest::Sorted;

#if defined(KIVXAL_LINUX_TREE)
// What Wine shows of a Linux path: the drive Z: is Linux's root.
std::string OnDriveZ(const std::string& iLinuxPath) {
    return "Z:" + Native(iLinuxPath);
}
#endif

// The cross build makes, on the Linux side, a tree with a link to a file, a
// link to a directory beside, a dangling link, a link up to an ancestor and a
// hard link, and lists its regular files with find -L. Through Wine's Z:
// drive the program lists the same files, level by level, and reports the
// same loop.
TEST(KivxalWindowsFindTest, TreeOfTheLinuxSideListsWhatFindLListed) {
#if !defined(KIVXAL_LINUX_TREE)
    GTEST_SKIP() << "the tree is made by the Linux side of a cross build";
#else
    if (!kivtest::RunningUnderWine()) GTEST_SKIP() << "the Linux side's tree is seen through Wine only";
    const std::string top = OnDriveZ(KIVXAL_LINUX_TREE);
    const std::string listed = kivtest::ReadFile(top + ".find");
    ASSERT_FALSE(listed.empty()) << "the build makes " << top << ".find";
    // Each path with the levels below the top it lies at.
    std::vector<std::pair<std::string, long>> files;
    for (const auto& path : Sorted(listed, '\0'))
        files.emplace_back(top + Native("/" + path), std::count(path.begin(), path.end(), '/'));
    for (const long levels : {-1L, 0L, 1L, 2L}) {
        SCOPED_TRACE(levels);
        std::vector<std::string> expected;
        for (const auto& [path, level] : files)
            if (levels < 0 || level <= levels) expected.push_back(path);
        std::sort(expected.begin(), expected.end());
        const auto result =
            levels < 0 ? Kivxal({"find", top}) : Kivxal({"find", "-d", std::to_string(levels), top});
        EXPECT_EQ(Sorted(result.out), expected);
        if (levels < 0) {
            EXPECT_EQ(result.exitCode, 1);  // the loop is an error of the run, as for find
            EXPECT_EQ(result.err, "kivxal: " + top + Native("/one/deep/up") +
                                      ": file system loop: the same directory as " + top + "\n");
        }
    }
#endif
}

// The rows of the files of iFolder (recursively) that iKind names.
std::vector<std::string> RowsOfKind(const std::string& iFolder, const std::string& iKind) {
    const auto result = Kivxal({"find", "-l", iFolder});
    std::vector<std::string> rows;
    for (const auto& row : Sorted(result.out))
        if (row.find(" " + iKind + " ") != std::string::npos) rows.push_back(row);
    return rows;
}

bool EndsWithNoCase(const std::string& iText, const std::string& iEnd) {
    return iText.size() >= iEnd.size() &&
           _stricmp(iText.c_str() + iText.size() - iEnd.size(), iEnd.c_str()) == 0;
}

// The system's own 64-bit programs and libraries.
TEST(KivxalWindowsFindTest, SystemFolderHoldsSixtyFourBitExecutables) {
    const auto rows = RowsOfKind("C:\\windows", "64-bit Windows executable");
    for (const char* file : {"\\notepad.exe", "\\system32\\kernel32.dll", "\\system32\\notepad.exe"}) {
        SCOPED_TRACE(file);
        EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                               [file](const std::string& iRow) {
                                   return EndsWithNoCase(iRow, std::string(" C:\\windows") + file);
                               }),
                  rows.end());
    }
}

// The 32-bit programs and libraries are in syswow64, which Wine fills only
// with its 32-bit part installed.
TEST(KivxalWindowsFindTest, SystemFolderHoldsThirtyTwoBitExecutables) {
    const auto rows = RowsOfKind("C:\\windows", "32-bit Windows executable");
    if (rows.empty() && kivtest::RunningUnderWine() && Kivxal({"find", "C:\\windows\\syswow64"}).out.empty())
        GTEST_SKIP() << "this Wine has no 32-bit part (wine32): its syswow64 holds no files";
    EXPECT_NE(std::find_if(
                  rows.begin(), rows.end(),
                  [](const std::string& iRow) { return EndsWithNoCase(iRow, "\\syswow64\\kernel32.dll"); }),
              rows.end());
}

// The regular files in the root of iDrive, as "C:\name", from the listing
// of its \\?\ form, which names nothing relative.
std::vector<std::string> RootFiles(const std::string& iDrive) {
    std::vector<std::string> files;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((L"\\\\?\\" + kivtest::Wide(iDrive) + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0)
            files.push_back(iDrive + "\\" + kivtest::Narrow(entry.cFileName));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    std::sort(files.begin(), files.end());
    return files;
}

// "C:\" is the root of drive C from a working directory on C, which "C:"
// alone names: the listing shows the root's files with their sizes, none of
// the working directory's under a root path that does not exist. The paths
// begin with the root as given ("C:/" too: no separator is added after one).
TEST(KivxalWindowsFindTest, ADriveRootListsTheRootNotTheWorkingDirectory) {
    kivtest::TempDir folder;
    ASSERT_TRUE(kivtest::WriteFile(folder / "cwd-only.txt", "here"));
    const std::string drive = folder.Path().substr(0, 2);
    // A file of the root, where the system lets one be made (Wine does).
    const std::string rootFile = drive + "\\kivxal-root-" + std::to_string(GetCurrentProcessId()) + ".txt";
    const bool madeRootFile = kivtest::WriteFile(rootFile, "root");
    kivtest::ChildSettings inFolder;
    inFolder.workingDirectory = folder.Path();
    for (const std::string& root : {drive + "\\", drive + "/"}) {
        SCOPED_TRACE(root);
        std::vector<std::string> expected;
        for (const std::string& file : RootFiles(drive))
            expected.push_back(root + file.substr(drive.size() + 1));
        const std::string shownRootFile = root + rootFile.substr(drive.size() + 1);
        const auto plain = Kivxal({"find", "-d", "0", root}, inFolder);
        EXPECT_EQ(plain.exitCode, 0);
        EXPECT_EQ(Sorted(plain.out), expected);
        const auto table = Kivxal({"find", "-d", "0", "-l", root}, inFolder);
        EXPECT_EQ(table.exitCode, 0);
        std::vector<std::string> paths;
        for (const std::string& row : Sorted(table.out)) {
            const std::size_t path = row.find(drive);
            paths.push_back(path == std::string::npos ? row : row.substr(path));
            // The root's file with its size, which a path in the wrong
            // folder could not give ("?").
            if (madeRootFile && paths.back() == shownRootFile) {
                EXPECT_EQ(row, "    4  o" + std::string(27, ' ') + shownRootFile);
            }
        }
        EXPECT_EQ(paths, expected);
    }
    if (madeRootFile) DeleteFileW(kivtest::Wide(rootFile).c_str());
}

}  // namespace

#endif
