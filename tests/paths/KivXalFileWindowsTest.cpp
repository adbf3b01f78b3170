// The path object on Windows' own paths: a drive's root, names ending with a
// dot or a space, paths too long for the system and the \\?\ form, each
// seen alike by every operation that takes a path.
#if defined(_WIN32)

#include "KivFileSystem.h"
#include "KivPeImage.h"
#include "KivTestSupport.h"
#include "KivTestText.h"
#include "KivXalBinaryFileInformation.h"
#include "KivXalFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using kivtest::LiteralPath;
using kivtest::Narrow;
using kivtest::ReadFile;
using kivtest::Wide;
using kivtest::WriteFile;

using Names = std::vector<std::string>;

using kivtest::Text;

KivXalFile At(const std::string& iPath) {
    return KivXalFile(KivUnicodeString(iPath.c_str()));
}

// Every regular file the search finds below iDirectory, sorted.
Names Search(const std::string& iDirectory, int iDepth) {
    const KivListValKivUnicodeString found = KivXalFile::LookIntoDirectoryWithNameOrExtensions(
        iDirectory.c_str(), [](KivUnicodeString, bool) { return true; }, iDepth);
    Names names;
    for (int i = 1; i <= found.Size(); ++i) names.push_back(Text(found[i]));
    std::sort(names.begin(), names.end());
    return names;
}

// The names in the folder iPath, as the system lists it.
std::set<std::string> Listed(const std::string& iPath) {
    std::set<std::string> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((LiteralPath(iPath) + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = Narrow(entry.cFileName);
        if (name != "." && name != "..") names.insert(name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

// A fresh folder that is the working directory while the test runs.
class KivXalFileWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(_tmp.Path().empty());
        _previous = kivtest::WorkingDirectory();
        ASSERT_TRUE(SetCurrentDirectoryW(Wide(_tmp.Path()).c_str()));
    }
    void TearDown() override { SetCurrentDirectoryW(_previous.c_str()); }

    // The drive of the folder ("C:").
    std::string Drive() const { return _tmp.Path().substr(0, 2); }
    std::string In(const std::string& iName) const { return _tmp / iName; }

    kivtest::TempDir _tmp;
    std::wstring _previous;
};

// The regular files in the root of iDrive, as "C:\name", from the listing
// of its \\?\ form, which names nothing relative.
Names RootFiles(const std::string& iDrive) {
    Names files;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((L"\\\\?\\" + Wide(iDrive) + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0)
            files.push_back(iDrive + "\\" + Narrow(entry.cFileName));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    std::sort(files.begin(), files.end());
    return files;
}

// "C:\" is the root of drive C, however it is written, whatever the working
// directory: "C:" alone would be the drive's working directory, whose file
// the search would list as a file of the root that does not exist.
TEST_F(KivXalFileWindows, ADriveRootIsTheRootFromAnyWorkingDirectory) {
    ASSERT_TRUE(WriteFile(In("cwd-only.txt"), "here"));
    // A file of the root, where the system lets one be made (Wine does).
    const std::string rootName = "kivxal-root-" + std::to_string(GetCurrentProcessId()) + ".txt";
    const bool rootFile = WriteFile(Drive() + "\\" + rootName, "root");
    const Names expected = RootFiles(Drive());
    if (rootFile) {
        EXPECT_NE(std::find(expected.begin(), expected.end(), Drive() + "\\" + rootName), expected.end());
    }
    for (const std::string& root : {Drive() + "\\", Drive() + "/", Drive() + "\\\\", Drive() + "//"}) {
        SCOPED_TRACE(root);
        EXPECT_EQ(Search(root, 0), expected);
        const KivXalFile asPath = At(root);
        const KivXalFile asDirectory(root.c_str(), "");
        for (const KivXalFile& file : {asPath, asDirectory}) {
            EXPECT_EQ(file.Is(), KivXalFile::Dir);
            EXPECT_EQ(file.Exist(KivXalFile::Dir), 1);
            KivXalFile normalized = file;
            EXPECT_EQ(normalized.Normalize(), KivXalFile::Dir);
            EXPECT_EQ(Text(normalized.Get(KivXalFile::Dir)), Drive() + "\\");
        }
        EXPECT_EQ(At(root + "cwd-only.txt").Exist(KivXalFile::File), 0);
        EXPECT_EQ(At(root + "cwd-only.txt").Is(), KivXalFile::Nothing);
        if (rootFile) {
            EXPECT_EQ(At(root + rootName).Exist(KivXalFile::File), 7);
            EXPECT_EQ(At(root + rootName).Is(), KivXalFile::File);
        }
    }
    // "C:" alone keeps its meaning: the drive's working directory.
    EXPECT_EQ(At(Drive() + "cwd-only.txt").Exist(KivXalFile::File), 7);
    if (rootFile) DeleteFileW(LiteralPath(Drive() + "\\" + rootName).c_str());
}

// A folder holding names that Windows' path parsing would trim ("a." to
// "a", "b " to "b") beside the names they would become, and "c" without
// "c.": each path names what the folder lists, written in any form.
class KivXalFileTrimmedNames : public KivXalFileWindows {
protected:
    void SetUp() override {
        KivXalFileWindows::SetUp();
        for (const char* name : {"a", "a.", "b", "b ", "c"}) ASSERT_TRUE(WriteFile(In(name), name));
        ASSERT_TRUE(kivtest::MakeDirectory(In("sub")));
        ASSERT_EQ(Listed(_tmp.Path()), Original());
    }
    static std::set<std::string> Original() { return {"a", "a.", "b", "b ", "c", "sub"}; }

    // The spellings of a name of the folder, each a path of another form.
    std::vector<std::function<std::string(const std::string&)>> Spellings() const {
        const std::string folder = _tmp.Path();
        const std::string leaf = folder.substr(folder.find_last_of('\\') + 1);
        std::string slashed = folder;
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        return {
            [](const std::string& iName) { return iName; },
            [](const std::string& iName) { return ".\\" + iName; },
            [](const std::string& iName) { return "sub\\..\\.\\" + iName; },
            [leaf](const std::string& iName) { return "..\\" + leaf + "\\" + iName; },
            [folder](const std::string& iName) { return folder + "\\" + iName; },
            [slashed](const std::string& iName) { return slashed + "/" + iName; },
            // The working directory of the drive, and the drive's root.
            [this](const std::string& iName) { return Drive() + iName; },
            [folder](const std::string& iName) { return folder.substr(2) + "\\" + iName; },
            // The system makes a \\.\ path full as it makes the path after it.
            [folder](const std::string& iName) { return "\\\\.\\" + folder + "\\" + iName; },
        };
    }
};

TEST_F(KivXalFileTrimmedNames, EveryOperationActsOnTheNameAsListed) {
    int round = 0;
    for (const auto& spelled : Spellings()) {
        SCOPED_TRACE(spelled("a."));
        for (const char* name : {"a.", "b "}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(At(spelled(name)).Exist(KivXalFile::File), 7);
            EXPECT_EQ(At(spelled(name)).Is(), KivXalFile::File);
            EXPECT_EQ(KivXalFile::IsExisting(spelled(name).c_str()), KivXalFile::File);
            KivXalFile opened = At(spelled(name));
            ASSERT_EQ(opened.Open("a"), 1);
            EXPECT_EQ(opened.Write("+", 1), 1u);
            EXPECT_EQ(opened.Close(), 1);
            EXPECT_EQ(ReadFile(In(name)), name + std::string(round + 1, '+'));
        }
        // "c." is not "c".
        EXPECT_EQ(At(spelled("c.")).Exist(KivXalFile::File), 0);
        EXPECT_EQ(At(spelled("c.")).Is(), KivXalFile::Nothing);
        EXPECT_EQ(At(spelled("c.")).Open("r"), 0);
        KivXalFile source = At(spelled("a."));
        KivXalFile copy = At(spelled("copy."));
        KivXalFile moved = At(spelled("moved "));
        EXPECT_EQ(source.CopyTo(copy, false), 1);
        EXPECT_EQ(Listed(_tmp.Path()).count("copy."), 1u);
        EXPECT_EQ(copy.MoveTo(moved, false), 1);
        EXPECT_EQ(ReadFile(In("moved ")), ReadFile(In("a.")));
        EXPECT_EQ(moved.Delete(7), 1);
        // "a." onto "a": two files, so a copy and not "nothing to do".
        KivXalFile plain = At(spelled("a"));
        EXPECT_EQ(source.CopyTo(plain, true), 1);
        EXPECT_EQ(ReadFile(In("a")), ReadFile(In("a.")));
        ASSERT_TRUE(WriteFile(In("a"), "a"));
        EXPECT_EQ(Listed(_tmp.Path()), Original());
        ++round;
    }
    KivXalFile dotted = At(".\\a.");
    EXPECT_EQ(dotted.Delete(7), 1);
    KivXalFile spaced = At(In("b "));
    EXPECT_EQ(spaced.Delete(7), 1);
    EXPECT_EQ(Listed(_tmp.Path()), (std::set<std::string>{"a", "b", "c", "sub"}));
    EXPECT_EQ(ReadFile(In("a")), "a");
}

// The search lists such names, enters such folders, and what it returns
// names the files it found.
TEST_F(KivXalFileTrimmedNames, TheSearchReturnsPathsThatNameWhatItFound) {
    for (const char* folder : {"d.", "e "}) {
        ASSERT_TRUE(kivtest::MakeDirectory(In(folder)));
        ASSERT_TRUE(WriteFile(In(folder) + "\\x.", folder));
    }
    const std::string pe64 = kivtest::PeImage(kivtest::kPe32PlusMagic);
    ASSERT_TRUE(WriteFile(In("d.\\tool.exe"), pe64));
    ASSERT_TRUE(kivtest::MakeDirectory(In("d")));
    ASSERT_TRUE(WriteFile(In("d\\tool.exe"), kivtest::PeImage(kivtest::kPe32Magic)));
    for (const std::string& top : {std::string("."), _tmp.Path()}) {
        SCOPED_TRACE(top);
        const Names found = Search(top, -1);
        const std::string below = top + "\\";
        EXPECT_EQ(found,
                  (Names{below + "a", below + "a.", below + "b", below + "b ", below + "c",
                         below + "d.\\tool.exe", below + "d.\\x.", below + "d\\tool.exe", below + "e \\x."}));
        for (const std::string& path : found) {
            SCOPED_TRACE(path);
            EXPECT_EQ(At(path).Exist(KivXalFile::File), path.find("tool.exe") == std::string::npos ? 7 : 15);
            EXPECT_EQ(At(path).Is(), KivXalFile::File);
        }
        EXPECT_EQ(ReadFile(In("e \\x.")), "e ");
        const KivXalBinaryFileInformation dotted((below + "d.\\tool.exe").c_str());
        EXPECT_TRUE(dotted.IsBinary64bit());
        EXPECT_FALSE(dotted.IsBinary32bit());
        EXPECT_TRUE(KivXalBinaryFileInformation((below + "d\\tool.exe").c_str()).IsBinary32bit());
    }
}

// Files named like devices ("nul", "aux.txt"), which a folder holds when
// they were made through \\?\, by WSL or by a share served from another
// system: the classic calls take such a last name for the device, whatever
// the folder, and would write to it. Each is acted on as the file it is.
TEST_F(KivXalFileWindows, FilesNamedLikeDevicesAreFiles) {
    const Names names{"Aux", "com1", "con.txt", "lpt9.log", "nul", "prn . x"};
    for (const std::string& name : names) ASSERT_TRUE(WriteFile(In(name), name));
    Names found;
    for (const std::string& name : names) found.push_back(In(name));
    EXPECT_EQ(Search(_tmp.Path(), 0), found);
    const std::vector<std::function<std::string(const std::string&)>> spellings{
        [](const std::string& iName) { return iName; },
        [this](const std::string& iName) { return In(iName); },
        [this](const std::string& iName) { return Drive() + iName; },
        [this](const std::string& iName) { return "\\\\.\\" + In(iName); },
    };
    for (const auto& spelled : spellings) {
        for (const std::string& name : names) {
            SCOPED_TRACE(spelled(name));
            KivXalFile file = At(spelled(name));
            EXPECT_EQ(file.Exist(KivXalFile::File), 7);
            EXPECT_EQ(file.Is(), KivXalFile::File);
            ASSERT_EQ(file.Open("a"), 1);
            EXPECT_EQ(file.Write("+", 1), 1u);
            EXPECT_EQ(file.Close(), 1);
            EXPECT_EQ(ReadFile(In(name)), name + "+");
            KivXalFile copy = At(spelled("copy-" + name));
            EXPECT_EQ(file.CopyTo(copy, false), 1);
            EXPECT_EQ(ReadFile(In("copy-" + name)), name + "+");
            EXPECT_EQ(copy.MoveTo(file, true), 1);
            EXPECT_EQ(file.Delete(7), 1);
            EXPECT_EQ(Listed(_tmp.Path()).count(name), 0u);
            ASSERT_TRUE(WriteFile(In(name), name));
        }
        EXPECT_EQ(Listed(_tmp.Path()), std::set<std::string>(names.begin(), names.end()));
    }
}

// Delete and MoveTo act on a link itself, as on POSIX: a dangling link and
// a link to a folder are moved and removed as links, which Exist (following
// them) does not see as files, and what a link leads to stays.
TEST_F(KivXalFileWindows, DeleteAndMoveActOnALinkItself) {
    ASSERT_TRUE(kivtest::MakeDirectory(In("folder")));
    const struct {
        const char* target;
        DWORD flags;
    } links[] = {{"gone", 0}, {"folder", SYMBOLIC_LINK_FLAG_DIRECTORY}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.target);
        CreateSymbolicLinkW(Wide(In("link")).c_str(), Wide(link.target).c_str(),
                            link.flags | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
        const DWORD attributes = GetFileAttributesW(Wide(In("link")).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            GTEST_SKIP() << "no symbolic link can be made here (Wine's CreateSymbolicLinkW makes none; "
                            "Windows asks for developer mode or the privilege)";
        EXPECT_EQ(At(In("link")).Exist(KivXalFile::File), 0);
        KivXalFile target = At(In("moved"));
        EXPECT_EQ(At(In("link")).MoveTo(target, false), 1);
        EXPECT_EQ(Listed(_tmp.Path()), (std::set<std::string>{"folder", "moved"}));
        EXPECT_EQ(target.Delete(7), 1);
        EXPECT_EQ(Listed(_tmp.Path()), std::set<std::string>{"folder"});
    }
}

// Gives iPath an access list that grants nothing, or (iGrant) one that
// grants everything to everyone.
bool SetAccessList(const std::string& iPath, bool iGrant) {
    SECURITY_DESCRIPTOR descriptor;
    ACL nothing;
    return InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
           InitializeAcl(&nothing, sizeof nothing, ACL_REVISION) &&
           SetSecurityDescriptorDacl(&descriptor, TRUE, iGrant ? nullptr : &nothing, FALSE) &&
           SetFileSecurityW(Wide(iPath).c_str(), DACL_SECURITY_INFORMATION, &descriptor);
}

// The failures of the operations that begin by asking whether iPath
// exists, when the system refuses to say: each fails with iError.
void ExpectRefusedByEveryOperation(const std::string& iPath, DWORD iError, const std::string& iFolder) {
    const std::set<std::string> before = Listed(iFolder);
    KivXalFile copy = At(iFolder + "\\copy"), moved = At(iFolder + "\\moved");
    EXPECT_EQ(At(iPath).CopyTo(copy, true), -1);
    EXPECT_EQ(KivXalFile::GetLastSystemError(), static_cast<int>(iError));
    EXPECT_EQ(At(iPath).MoveTo(moved, true), -1);
    EXPECT_EQ(KivXalFile::GetLastSystemError(), static_cast<int>(iError));
    EXPECT_EQ(At(iPath).Delete(7), -1);
    EXPECT_EQ(KivXalFile::GetLastSystemError(), static_cast<int>(iError));
    EXPECT_EQ(Listed(iFolder), before);
}

// A file that the system refuses to examine (neither it nor its folder
// grants anything) is no absent file: Delete, CopyTo and MoveTo fail with
// the system's reason, and nothing changes.
TEST_F(KivXalFileWindows, AnExistenceTestTheSystemRefusesIsAFailure) {
    ASSERT_TRUE(kivtest::MakeDirectory(In("closed")));
    ASSERT_TRUE(WriteFile(In("closed\\file"), "kept"));
    ASSERT_TRUE(SetAccessList(In("closed\\file"), false) && SetAccessList(In("closed"), false));
    const bool refused = GetFileAttributesW(Wide(In("closed\\file")).c_str()) == INVALID_FILE_ATTRIBUTES &&
                         GetLastError() == ERROR_ACCESS_DENIED;
    if (refused) ExpectRefusedByEveryOperation(In("closed\\file"), ERROR_ACCESS_DENIED, _tmp.Path());
    ASSERT_TRUE(SetAccessList(In("closed"), true) && SetAccessList(In("closed\\file"), true));
    EXPECT_EQ(ReadFile(In("closed\\file")), "kept");
    if (!refused)
        GTEST_SKIP()
            << "the system examines the file all the same (Wine keeps access lists but does not apply them)";
}

// Under Wine a loop of Unix links cannot be examined either (Wine sees no
// link there, only ERROR_CANT_RESOLVE_FILENAME): no absent file.
TEST_F(KivXalFileWindows, ALoopOfUnixLinksIsNoAbsentFile) {
    if (!kivtest::RunningUnderWine()) GTEST_SKIP() << "Unix links exist under Wine only";
    ASSERT_TRUE(kivtest::MakeUnixLinkUnderWine("loop", In("loop")));
    ExpectRefusedByEveryOperation(In("loop"), ERROR_CANT_RESOLVE_FILENAME, _tmp.Path());
}

// A path longer than the system takes, 32,767 units in its \\?\ form: the
// system would read its first units only (the count of its counted string
// wraps), here the path of another file, which nothing may touch.
TEST_F(KivXalFileWindows, APathTooLongForTheSystemIsRefused) {
    ASSERT_TRUE(WriteFile(In("victim.txt"), "keep"));
    // 32,768 units more than the \\?\ form of the victim's path: the count
    // wraps to that form.
    std::string names;
    while (names.size() < 32768) names += "\\" + std::string(200, 'n');
    names.resize(32768);
    names.back() = 'n';
    const std::string tooLong = In("victim.txt") + names;
    ASSERT_EQ(Wide("\\\\?\\" + tooLong).size(), 32768 + Wide("\\\\?\\" + In("victim.txt")).size());
    for (const std::string& path : {tooLong, "\\\\?\\" + tooLong}) {
        SCOPED_TRACE(path.substr(0, 8));
        KivXalFile file = At(path);
        EXPECT_EQ(file.Exist(KivXalFile::File), 0);
        EXPECT_EQ(file.Is(), KivXalFile::Nothing);
        EXPECT_EQ(file.Open("r"), 0);
        // The system refuses to tell whether such a path is there: no answer "absent".
        EXPECT_EQ(file.Delete(7), -1);
        EXPECT_NE(KivXalFile::GetLastSystemError(), 0);
        EXPECT_EQ(_KivDeleteFile(path.c_str()), -1);
        KivXalFile victim = At(In("victim.txt"));
        EXPECT_EQ(victim.CopyTo(file, true), -1);
        EXPECT_EQ(ReadFile(In("victim.txt")), "keep");
    }
}

// After \\?\ a slash is a separator for every operation, as it is before:
// a slash is never part of a Windows name.
TEST_F(KivXalFileWindows, ASlashAfterTheLongPrefixIsASeparator) {
    ASSERT_TRUE(kivtest::MakeDirectory(In("x")));
    ASSERT_TRUE(WriteFile(In("x\\f.txt"), "f"));
    const std::string longFolder = "\\\\?\\" + _tmp.Path();
    for (const std::string& folder : {longFolder + "\\x/", longFolder + "/x/", longFolder + "/x\\"}) {
        SCOPED_TRACE(folder);
        KivXalFile file = At(folder + "f.txt");
        EXPECT_EQ(file.Is(), KivXalFile::File);
        EXPECT_EQ(file.Exist(KivXalFile::File), 7);
        EXPECT_EQ(KivXalFile(folder.c_str(), "").Exist(KivXalFile::Dir), 1);
        KivXalFile copy = At(folder + "g.txt");
        EXPECT_EQ(file.CopyTo(copy, false), 1);
        EXPECT_EQ(ReadFile(In("x\\g.txt")), "f");
        EXPECT_EQ(Search(folder, 0), (Names{longFolder + "\\x\\f.txt", longFolder + "\\x\\g.txt"}));
        EXPECT_EQ(copy.Delete(7), 1);
    }
}

}  // namespace

#endif
