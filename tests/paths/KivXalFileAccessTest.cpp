#include "KivXalFile.h"

#include "KivTestSupport.h"
#include "KivTestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

using kivtest::Text;

KivXalFile At(const std::string& iPath) {
    return KivXalFile(KivUnicodeString(iPath.c_str()));
}

// The file system's own view of a path given as UTF-8.
fs::path Native(const std::string& iPath) {
    return fs::u8path(iPath);
}

std::set<std::string> Listed(const std::string& iDirectory) {
    std::set<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(Native(iDirectory), error))
        names.insert(entry.path().filename().u8string());
    return names;
}

// Something is there, a dangling link included; links are not followed.
// (MinGW's std::filesystem knows no links: Windows is asked directly.)
#if defined(_WIN32)
DWORD AttributesOf(const std::string& iPath) {
    return GetFileAttributesW(kivtest::LiteralPath(iPath).c_str());
}

bool Exists(const std::string& iPath) {
    return AttributesOf(iPath) != INVALID_FILE_ATTRIBUTES;
}

bool IsLink(const std::string& iPath) {
    const DWORD attributes = AttributesOf(iPath);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

unsigned long LinkCount(const std::string& iPath) {
    HANDLE file =
        CreateFileW(kivtest::Wide(iPath).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    return known ? information.nNumberOfLinks : 0;
}
#else
bool Exists(const std::string& iPath) {
    std::error_code error;
    return fs::exists(fs::symlink_status(Native(iPath), error));
}

bool IsLink(const std::string& iPath) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(Native(iPath), error));
}

unsigned long LinkCount(const std::string& iPath) {
    std::error_code error;
    return static_cast<unsigned long>(fs::hard_link_count(Native(iPath), error));
}
#endif

// Makes the symbolic link iLink to iTarget; why it cannot be had, or empty
// when it was made.
std::string NoSymbolicLink(const std::string& iTarget, const std::string& iLink) {
    if (kivtest::MakeSymbolicLink(iTarget, iLink)) return std::string();
#if defined(_WIN32)
    return "symbolic links need the privilege to create them or developer mode";
#else
    return "the file system makes no symbolic links";
#endif
}

std::string Os() {
    return KivXalFile::GetOSDirectorySeparator();
}

class KivXalFileAccess : public ::testing::Test {
protected:
    std::string Path(const std::string& iName) const { return _tmp / iName; }
    kivtest::TempDir _tmp;
};

}  // namespace

TEST_F(KivXalFileAccess, OpensWritesAndCloses) {
    KivXalFile file = At(Path("out.txt"));
    EXPECT_EQ(file.Write("x", 1), 0u);
    EXPECT_EQ(file.Close(), 0);

    ASSERT_EQ(file.Open("w"), 1);
    EXPECT_NE(file.GetFDesc(), 0u);
    EXPECT_EQ(file.Write("hello", 5), 5u);
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(kivtest::ReadFile(Path("out.txt")), "hello");

    KivXalFile missing = At(Path("no/such/dir/f"));
    EXPECT_EQ(missing.Open("r"), 0);
    EXPECT_EQ(missing.GetFDesc(), 0u);
    EXPECT_EQ(file.Open(nullptr), 0);
}

TEST_F(KivXalFileAccess, TellsExistenceAndAccessRights) {
    ASSERT_TRUE(kivtest::WriteFile(Path("rw.txt"), "x"));
    ASSERT_TRUE(kivtest::MakeDirectory(Path("sub")));

    EXPECT_EQ(At(Path("missing.txt")).Exist(KivXalFile::File), 0);
    EXPECT_EQ(At(Path("rw.txt")).Exist(KivXalFile::File), 7);
    // With File the whole path counts, whatever else is selected.
    EXPECT_EQ(At(Path("rw.txt")).Exist(KivXalFile::File | KivXalFile::Dir), 7);

    const KivXalFile inSub(Path("sub").c_str(), "x.y");
    EXPECT_EQ(inSub.Exist(KivXalFile::Dir), 1);
    EXPECT_EQ(inSub.Exist(KivXalFile::Dir | KivXalFile::Ext), 1);
    EXPECT_EQ(KivXalFile(Path("gone").c_str(), "x.y").Exist(KivXalFile::Dir), -1);
    EXPECT_EQ(inSub.Exist(KivXalFile::Ext), -1);
    EXPECT_EQ(inSub.Exist(0), -1);

    EXPECT_EQ(KivXalFile::IsExisting(Path("sub").c_str()), KivXalFile::Dir);
    EXPECT_EQ(KivXalFile::IsExisting(Path("rw.txt").c_str()), KivXalFile::File);
    EXPECT_EQ(KivXalFile::IsExisting(Path("none").c_str()), KivXalFile::Nothing);
}

// A device is neither a directory nor a regular file.
TEST_F(KivXalFileAccess, ADeviceIsNothing) {
#if defined(_WIN32)
    GTEST_SKIP() << "no device file in the file system's namespace on Windows";
#else
    EXPECT_EQ(KivXalFile::IsExisting("/dev/null"), KivXalFile::Nothing);
#endif
}

#if defined(_WIN32)
// Execution follows the extensions of PATHEXT, and the read-only attribute
// binds every user, the administrator included.
TEST_F(KivXalFileAccess, AccessRightsFollowExtensionsAndTheReadOnlyAttribute) {
    const struct {
        const char* name;
        bool readOnly;
        int exist;
    } cases[] = {
        {"run.cmd", false, 15}, {"RUN2.EXE", false, 15}, {"run.sh", false, 7},
        {"ro.txt", true, 3},    {"ro.bat", true, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(kivtest::WriteFile(Path(c.name), "x"));
        if (c.readOnly) fs::permissions(Native(Path(c.name)), fs::perms::all, fs::perm_options::remove);
        EXPECT_EQ(At(Path(c.name)).Exist(KivXalFile::File), c.exist);
    }
}
#else
TEST_F(KivXalFileAccess, AccessRightsFollowTheModeBits) {
    ASSERT_TRUE(kivtest::WriteFile(Path("run.sh"), "x"));
    fs::permissions(Native(Path("run.sh")), fs::perms(0755));
    EXPECT_EQ(At(Path("run.sh")).Exist(KivXalFile::File), 15);
}
#endif

TEST_F(KivXalFileAccess, DeletesOnlyWithDirectoryAndName) {
    ASSERT_TRUE(kivtest::WriteFile(Path("f.txt"), "x"));
    KivXalFile file = At(Path("f.txt"));
    EXPECT_EQ(file.Delete(KivXalFile::Dir), -1);
    EXPECT_EQ(file.Delete(KivXalFile::File), -1);
    EXPECT_TRUE(Exists(Path("f.txt")));

    ASSERT_EQ(file.Open("a"), 1);
    EXPECT_EQ(file.Delete(7), 1);
    EXPECT_EQ(file.GetFDesc(), 0u);
    EXPECT_FALSE(Exists(Path("f.txt")));
    EXPECT_EQ(file.Delete(7), 0);

    // The test looks at the whole path, the removal at the selection: mask 3
    // on "g.txt" removes "g".
    ASSERT_TRUE(kivtest::WriteFile(Path("g.txt"), "x"));
    ASSERT_TRUE(kivtest::WriteFile(Path("g"), "x"));
    EXPECT_EQ(At(Path("g.txt")).Delete(3), 1);
    EXPECT_TRUE(Exists(Path("g.txt")));
    EXPECT_FALSE(Exists(Path("g")));
}

TEST_F(KivXalFileAccess, CopiesWithTheDocumentedResults) {
    ASSERT_TRUE(kivtest::WriteFile(Path("src.txt"), "new"));
    KivXalFile source = At(Path("src.txt"));
    KivXalFile target = At(Path("dst.txt"));
    KivXalFile absent = At(Path("absent.txt"));

    EXPECT_EQ(absent.CopyTo(target, true), 0);
    KivXalFile same = At(Path("src.txt"));
    EXPECT_EQ(source.CopyTo(same, true), 0);

    EXPECT_EQ(source.CopyTo(target, false), 1);
    EXPECT_EQ(kivtest::ReadFile(Path("dst.txt")), "new");

    ASSERT_TRUE(kivtest::WriteFile(Path("dst.txt"), "old"));
    EXPECT_EQ(source.CopyTo(target, false), -1);
    EXPECT_EQ(kivtest::ReadFile(Path("dst.txt")), "old");

    ASSERT_EQ(target.Open("r"), 1);
    EXPECT_EQ(source.CopyTo(target, true), 1);
    EXPECT_EQ(target.GetFDesc(), 0u) << "the target's open file is closed first";
    EXPECT_EQ(kivtest::ReadFile(Path("dst.txt")), "new");

    ASSERT_EQ(source.Open("r"), 1);
    EXPECT_EQ(source.CopyTo(target, true), -1);
    source.Close();

    EXPECT_EQ(KivXalFile().CopyTo(target, true), 0);
}

// The old target is replaced only by a complete copy: a copy that cannot be
// made leaves it as it was.
TEST_F(KivXalFileAccess, AFailedOverwriteKeepsTheOldTarget) {
    // A directory passes the existence test but cannot be copied.
    ASSERT_TRUE(kivtest::MakeDirectory(Path("src.d")));
    ASSERT_TRUE(kivtest::WriteFile(Path("dst.txt"), "old"));
    KivXalFile source = At(Path("src.d"));
    KivXalFile target = At(Path("dst.txt"));
    EXPECT_EQ(source.CopyTo(target, true), -1);
    EXPECT_EQ(kivtest::ReadFile(Path("dst.txt")), "old");
    EXPECT_EQ(Listed(_tmp.Path()), (std::set<std::string>{"dst.txt", "src.d"})) << "no temporary copy left";
}

TEST_F(KivXalFileAccess, MovesAndKeepsNamingTheOldPath) {
    ASSERT_TRUE(kivtest::WriteFile(Path("a.txt"), "A"));
    ASSERT_TRUE(kivtest::WriteFile(Path("b.txt"), "B"));
    KivXalFile source = At(Path("a.txt"));
    KivXalFile target = At(Path("b.txt"));
    EXPECT_EQ(source.MoveTo(target, false), -1);
    EXPECT_EQ(source.MoveTo(target, true), 1);
    EXPECT_EQ(Text(source.Get(7)), Path("a.txt"));
    EXPECT_FALSE(Exists(Path("a.txt")));
    EXPECT_EQ(kivtest::ReadFile(Path("b.txt")), "A");
    EXPECT_EQ(source.MoveTo(target, true), 0);
}

namespace {

// A copy or a move of each source onto its target, with overwrite, does
// nothing: a's content and its two names, the folder's names and the link
// iLink (when given) stay.
struct SamePathCase {
    const char* what;
    std::string source, target;
};

void ExpectNoTransfer(const std::vector<SamePathCase>& iCases, const std::string& iFolder,
                      const std::set<std::string>& iNames, const std::string& iLink = std::string()) {
    for (const SamePathCase& c : iCases) {
        for (bool move : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (move ? ", move" : ", copy"));
            KivXalFile source = At(c.source);
            KivXalFile target = At(c.target);
            EXPECT_EQ(move ? source.MoveTo(target, true) : source.CopyTo(target, true), 0);
            EXPECT_EQ(kivtest::ReadFile(iFolder + Os() + "a"), "data");
            EXPECT_EQ(Listed(iFolder), iNames);
            EXPECT_EQ(LinkCount(iFolder + Os() + "a"), 2u);
            if (!iLink.empty()) {
                EXPECT_TRUE(IsLink(iLink));
            }
        }
    }
}

}  // namespace

// One file under two names is the same path: copying or moving it onto
// itself would lose it (a rename between hard links does nothing yet reports
// success).
TEST_F(KivXalFileAccess, OneFileUnderTwoNamesIsTheSamePath) {
    ASSERT_TRUE(kivtest::MakeDirectory(Path("d")));
    ASSERT_TRUE(kivtest::WriteFile(Path("a"), "data"));
    ASSERT_TRUE(kivtest::MakeHardLink(Path("a"), Path("ha")));
    ExpectNoTransfer({{"hard link onto its twin", Path("ha"), Path("a")},
                      {"another spelling", Path("a"), _tmp.Path() + Os() + "." + Os() + "a"},
                      {"through a parent", Path("d") + Os() + ".." + Os() + "a", Path("a")}},
                     _tmp.Path(), {"a", "d", "ha"});
}

// A target that differs from the source in the letter case of its name: on
// a file system that ignores case (Windows) it names the source's own
// entry, which a move renames (a direct rename under Wine reports success
// and keeps the old case); where case counts it is another file, which the
// move makes. The folder lists the new name alone either way. Moving a file
// onto the name it already has, in whatever case the source gives it, does
// nothing.
TEST_F(KivXalFileAccess, AMoveThatChangesOnlyLetterCaseRenames) {
    ASSERT_TRUE(kivtest::WriteFile(Path("a.TXT"), "data"));
    ASSERT_TRUE(kivtest::MakeDirectory(Path("Sub")));
    struct Case {
        const char* from;
        const char* to;
        bool overwrite;
        int result;
        std::set<std::string> names;
    } cases[] = {
        {"a.TXT", "A.txt", false, 1, {"A.txt", "Sub"}},
        {"A.txt", "A.txt", true, 0, {"A.txt", "Sub"}},
        // Where case counts there is no a.TXT any more.
        {"a.TXT", "A.txt", true, 0, {"A.txt", "Sub"}},
        {"A.txt", "a.tXt", true, 1, {"Sub", "a.tXt"}},
        {"Sub", "SUB", false, 1, {"SUB", "a.tXt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        KivXalFile source = At(Path(c.from));
        KivXalFile target = At(Path(c.to));
        EXPECT_EQ(source.MoveTo(target, c.overwrite), c.result);
        EXPECT_EQ(Listed(_tmp.Path()), c.names);
    }
    EXPECT_EQ(kivtest::ReadFile(Path("a.tXt")), "data");
}

// A copy onto the source's own entry under another letter case has nothing
// to do where case is ignored; where it counts, the copy is a new file.
TEST_F(KivXalFileAccess, ACopyOntoTheSameNameInOtherCase) {
    ASSERT_TRUE(kivtest::WriteFile(Path("a.txt"), "data"));
    KivXalFile source = At(Path("a.txt"));
    KivXalFile target = At(Path("A.TXT"));
#if defined(_WIN32)
    EXPECT_EQ(source.CopyTo(target, true), 0);
    EXPECT_EQ(Listed(_tmp.Path()), std::set<std::string>{"a.txt"});
#else
    EXPECT_EQ(source.CopyTo(target, true), 1);
    EXPECT_EQ(Listed(_tmp.Path()), (std::set<std::string>{"A.TXT", "a.txt"}));
#endif
    EXPECT_EQ(kivtest::ReadFile(Path("a.txt")), "data");
}

#if !defined(_WIN32)
// Where case counts, two names that differ in letter case only can be two
// links of one file: they are the same path, and neither is renamed.
TEST_F(KivXalFileAccess, TwinsDifferingInLetterCaseAreTheSamePath) {
    ASSERT_TRUE(kivtest::WriteFile(Path("a"), "data"));
    ASSERT_TRUE(kivtest::MakeHardLink(Path("a"), Path("A")));
    ExpectNoTransfer({{"onto the lower-case twin", Path("A"), Path("a")},
                      {"onto the upper-case twin", Path("a"), Path("A")}},
                     _tmp.Path(), {"A", "a"});
}
#endif

// A move of a link onto its file would leave a link to itself.
TEST_F(KivXalFileAccess, ALinkAndItsFileAreTheSamePath) {
    ASSERT_TRUE(kivtest::WriteFile(Path("a"), "data"));
    ASSERT_TRUE(kivtest::MakeHardLink(Path("a"), Path("ha")));
    if (kivtest::RunningUnderWine())
        GTEST_SKIP() << "Wine shows a Unix link to a file as the file itself, never as a link";
    const std::string noLink = NoSymbolicLink("a", Path("la"));
    if (!noLink.empty()) GTEST_SKIP() << noLink;
    ExpectNoTransfer(
        {{"link onto its file", Path("la"), Path("a")}, {"file onto a link to it", Path("a"), Path("la")}},
        _tmp.Path(), {"a", "ha", "la"}, Path("la"));
}

// Without overwrite a dangling link at the target is a target: the access
// test does not see it, yet it is neither replaced nor followed.
TEST_F(KivXalFileAccess, WithoutOverwriteADanglingLinkIsNotReplaced) {
    ASSERT_TRUE(kivtest::WriteFile(Path("src"), "new"));
    if (kivtest::RunningUnderWine())
        GTEST_SKIP() << "Wine shows no dangling Unix link: to a Windows program its name is free";
    const std::string noLink = NoSymbolicLink("gone", Path("dst"));
    if (!noLink.empty()) GTEST_SKIP() << noLink;
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        KivXalFile source = At(Path("src"));
        KivXalFile target = At(Path("dst"));
        EXPECT_EQ(move ? source.MoveTo(target, false) : source.CopyTo(target, false), -1);
        EXPECT_TRUE(IsLink(Path("dst")));
        EXPECT_FALSE(Exists(Path("gone")));
        EXPECT_EQ(kivtest::ReadFile(Path("src")), "new");
        EXPECT_EQ(Listed(_tmp.Path()), (std::set<std::string>{"dst", "src"}));
    }
}

// Delete and MoveTo act on a link itself, as rm and mv do: a dangling link
// and a loop of links are moved (on one file system and to another) and
// removed, while Exist, which follows links, finds no file there.
TEST_F(KivXalFileAccess, DeleteAndMoveActOnALinkItself) {
#if defined(_WIN32)
    GTEST_SKIP() << "links of Windows are not made by these tests";
#else
    const struct {
        const char* name;
        const char* text;
    } links[] = {{"dangling", "gone"}, {"loop", "loop"}};
    const kivtest::TempDir other("/dev/shm");
    for (const auto& link : links) {
        SCOPED_TRACE(link.name);
        const std::string path = Path(link.name);
        ASSERT_TRUE(kivtest::MakeSymbolicLink(link.text, path));
        EXPECT_EQ(At(path).Exist(KivXalFile::File), 0);
        for (const std::string& to : {Path("moved"), other / "moved"}) {
            SCOPED_TRACE(to);
            KivXalFile target = At(to), back = At(path);
            EXPECT_EQ(At(path).MoveTo(target, false), 1);
            EXPECT_FALSE(Exists(path));
            std::error_code error;
            EXPECT_EQ(fs::read_symlink(Native(to), error), fs::path(link.text));
            ASSERT_EQ(target.MoveTo(back, false), 1);
        }
        EXPECT_EQ(At(path).Delete(7), 1);
        EXPECT_FALSE(Exists(path));
    }
#endif
}

// The file-delete call that overwrite stands for cannot remove a directory:
// a move onto an existing directory fails whatever the source.
TEST_F(KivXalFileAccess, AMoveWithOverwriteOntoADirectoryFails) {
    ASSERT_TRUE(kivtest::WriteFile(Path("file"), "f"));
    ASSERT_TRUE(kivtest::MakeDirectory(Path("dir")));
    ASSERT_TRUE(kivtest::WriteFile(Path("dir/inside"), "x"));
    ASSERT_TRUE(kivtest::MakeDirectory(Path("empty")));
    ASSERT_TRUE(kivtest::MakeDirectory(Path("full")));
    ASSERT_TRUE(kivtest::WriteFile(Path("full/kept"), "k"));
    for (const char* from : {"file", "dir"}) {
        for (const char* to : {"empty", "full"}) {
            SCOPED_TRACE(std::string(from) + " onto " + to);
            KivXalFile source = At(Path(from));
            KivXalFile target = At(Path(to));
            EXPECT_EQ(source.MoveTo(target, true), -1);
            EXPECT_EQ(Listed(_tmp.Path()), (std::set<std::string>{"dir", "empty", "file", "full"}));
            EXPECT_EQ(Listed(Path("dir")), std::set<std::string>{"inside"});
            EXPECT_TRUE(Listed(Path("empty")).empty());
            EXPECT_EQ(Listed(Path("full")), std::set<std::string>{"kept"});
        }
    }
}

// /dev/shm and /tmp are distinct file systems on most machines: a rename
// between them needs the platform's copy fallback.
TEST_F(KivXalFileAccess, MovesAcrossFileSystems) {
#if defined(_WIN32)
    GTEST_SKIP() << "no /dev/shm on Windows; moves between volumes are tested through a share";
#else
    struct stat tmpStat, shmStat;
    if (::stat("/dev/shm", &shmStat) != 0 || ::stat(_tmp.Path().c_str(), &tmpStat) != 0 ||
        tmpStat.st_dev == shmStat.st_dev || ::access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "no second writable file system at /dev/shm";
    }
    ASSERT_TRUE(kivtest::WriteFile(Path("cross.txt"), "payload"));
    const std::string there = "/dev/shm/kivxal-move-" + std::to_string(::getpid());
    KivXalFile source = At(Path("cross.txt"));
    KivXalFile target = At(there);
    EXPECT_EQ(source.MoveTo(target, false), 1);
    EXPECT_EQ(kivtest::ReadFile(there), "payload");
    EXPECT_FALSE(Exists(Path("cross.txt")));
    KivXalFile back = At(Path("back.txt"));
    EXPECT_EQ(target.MoveTo(back, false), 1);
    EXPECT_EQ(kivtest::ReadFile(Path("back.txt")), "payload");
    EXPECT_FALSE(Exists(there));
#endif
}

// The file operations act on "archive.", not on its neighbour "archive"
// (which Windows' classic path parsing would make of it).
TEST_F(KivXalFileAccess, ActsOnANameEndingWithADot) {
    ASSERT_TRUE(kivtest::WriteFile(Path("archive."), "dot"));
    ASSERT_TRUE(kivtest::WriteFile(Path("archive"), "plain"));
    KivXalFile dotted = At(Path("archive."));
    KivXalFile plain = At(Path("archive"));
    KivXalFile copy = At(Path("copy."));
    EXPECT_EQ(dotted.CopyTo(copy, false), 1);
    EXPECT_EQ(kivtest::ReadFile(Path("copy.")), "dot");
    EXPECT_EQ(dotted.CopyTo(plain, true), 1) << "not the same path";
    EXPECT_EQ(kivtest::ReadFile(Path("archive")), "dot");
    EXPECT_EQ(copy.Delete(7), 1);
    EXPECT_FALSE(Exists(Path("copy.")));
    KivXalFile moved = At(Path("moved."));
    EXPECT_EQ(dotted.MoveTo(moved, false), 1);
    EXPECT_EQ(kivtest::ReadFile(Path("moved.")), "dot");
    EXPECT_TRUE(Exists(Path("archive")));
}

// "/victim" names a file of the root: acting on it must never reach the file
// "victim" of the working directory.
TEST_F(KivXalFileAccess, ARootedPathNeverActsInTheWorkingDirectory) {
    ASSERT_TRUE(kivtest::WriteFile(Path("kivxal-victim"), "keep"));
    const fs::path previous = fs::current_path();
    fs::current_path(Native(_tmp.Path()));
    KivXalFile rooted = At(Os() + "kivxal-victim");
    const int existence = rooted.Exist(KivXalFile::File);
    const int deleted = rooted.Delete(7);
    fs::current_path(previous);
    EXPECT_EQ(existence, 0);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(kivtest::ReadFile(Path("kivxal-victim")), "keep");
}

#if defined(_WIN32)
namespace {

// A folder reached through a UNC path (\\server\share), removed with its
// content on destruction; Path() is empty when none can be had. Under Wine,
// \\server\share is the folder dosdevices\unc\server\share of the Wine
// prefix; on Windows, the temporary folder through its drive's
// administrative share.
class UncFolder {
public:
    UncFolder() {
        if (kivtest::RunningUnderWine())
            MakeWineShare();
        else
            UseAdministrativeShare();
    }
    UncFolder(const UncFolder&) = delete;
    UncFolder& operator=(const UncFolder&) = delete;
    ~UncFolder() {
        if (!_server.empty()) kivtest::RemoveTree(kivtest::Wide(_server));
    }
    const std::string& Path() const { return _path; }

private:
    void MakeWineShare() {
        using DosName = wchar_t* (*)(const char*);
        const auto dosName = reinterpret_cast<DosName>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
        const char* prefix = std::getenv("WINEPREFIX");
        if (!dosName || !prefix) return;
        wchar_t* folder = dosName(prefix);
        if (!folder) return;
        const std::string devices = kivtest::Narrow(folder) + "\\dosdevices";
        HeapFree(GetProcessHeap(), 0, folder);
        const std::string server = "kivxal-" + std::to_string(GetCurrentProcessId());
        kivtest::MakeDirectory(devices + "\\unc");
        if (!kivtest::MakeDirectory(devices + "\\unc\\" + server)) return;
        _server = devices + "\\unc\\" + server;
        if (kivtest::MakeDirectory(_server + "\\share")) _path = "\\\\" + server + "\\share";
    }

    void UseAdministrativeShare() {
        const std::string& local = _tmp.Path();
        if (local.size() < 3 || local[1] != ':') return;
        const std::string shared = "\\\\localhost\\" + local.substr(0, 1) + "$" + local.substr(2);
        if (GetFileAttributesW(kivtest::Wide(shared).c_str()) != INVALID_FILE_ATTRIBUTES) _path = shared;
    }

    kivtest::TempDir _tmp;
    std::string _server;
    std::string _path;
};

std::string WithSlashes(std::string iPath) {
    for (char& c : iPath) c = c == '\\' ? '/' : c;
    return iPath;
}

// Every operation of a path object reaches a file of iFolder, written with
// iSeparator.
void ExpectFileOperationsIn(const std::string& iFolder, const char* iSeparator) {
    const auto in = [&](const char* iName) { return iFolder + iSeparator + iName; };
    KivXalFile file = At(in("a.txt"));
    ASSERT_EQ(file.Open("w"), 1);
    EXPECT_EQ(file.Write("data", 4), 4u);
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(file.Exist(KivXalFile::File), 7);
    EXPECT_EQ(KivXalFile::IsExisting(in("a.txt").c_str()), KivXalFile::File);
    EXPECT_EQ(KivXalFile::IsExisting(iFolder.c_str()), KivXalFile::Dir);
    EXPECT_EQ(KivXalFile(iFolder.c_str(), "x").Exist(KivXalFile::Dir), 1);

    KivXalFile copy = At(in("b.txt"));
    EXPECT_EQ(file.CopyTo(copy, false), 1);
    EXPECT_EQ(kivtest::ReadFile(in("b.txt")), "data");
    KivXalFile moved = At(in("c.txt"));
    EXPECT_EQ(copy.MoveTo(moved, false), 1);
    EXPECT_EQ(kivtest::ReadFile(in("c.txt")), "data");
    EXPECT_EQ(file.Delete(7), 1);
    EXPECT_EQ(moved.Delete(7), 1);
    EXPECT_TRUE(Listed(iFolder).empty());
}

}  // namespace

TEST_F(KivXalFileAccess, ReachesFilesThroughDriveLetters) {
    ASSERT_EQ(_tmp.Path().substr(1, 2), ":\\");
    {
        SCOPED_TRACE("backslashes");
        ExpectFileOperationsIn(_tmp.Path(), "\\");
    }
    SCOPED_TRACE("slashes");
    ExpectFileOperationsIn(WithSlashes(_tmp.Path()), "/");
}

TEST_F(KivXalFileAccess, ReachesFilesThroughShares) {
    const UncFolder share;
    if (share.Path().empty()) GTEST_SKIP() << "no share reachable at \\\\localhost";
    {
        SCOPED_TRACE("backslashes");
        ExpectFileOperationsIn(share.Path(), "\\");
    }
    SCOPED_TRACE("slashes");
    ExpectFileOperationsIn(WithSlashes(share.Path()), "/");
}

// A share is another volume to the system: a move between it and a drive
// letter copies, then deletes.
TEST_F(KivXalFileAccess, MovesBetweenADriveLetterAndAShare) {
    const UncFolder share;
    if (share.Path().empty()) GTEST_SKIP() << "no share reachable at \\\\localhost";
    ASSERT_TRUE(kivtest::WriteFile(Path("there.txt"), "payload"));
    KivXalFile local = At(Path("there.txt"));
    KivXalFile remote = At(share.Path() + "\\there.txt");
    EXPECT_EQ(local.MoveTo(remote, false), 1);
    EXPECT_EQ(kivtest::ReadFile(share.Path() + "\\there.txt"), "payload");
    EXPECT_FALSE(Exists(Path("there.txt")));
    KivXalFile back = At(Path("back.txt"));
    EXPECT_EQ(remote.MoveTo(back, false), 1);
    EXPECT_EQ(kivtest::ReadFile(Path("back.txt")), "payload");
    EXPECT_TRUE(Listed(share.Path()).empty());
}

// Windows refuses to delete a read-only file, and so do Delete and an
// overwriting copy or move, which leave it as it was.
TEST_F(KivXalFileAccess, AReadOnlyFileIsNotDeleted) {
    ASSERT_TRUE(kivtest::WriteFile(Path("ro.txt"), "kept"));
    ASSERT_TRUE(kivtest::WriteFile(Path("src.txt"), "new"));
    fs::permissions(Native(Path("ro.txt")), fs::perms::all, fs::perm_options::remove);
    KivXalFile readOnly = At(Path("ro.txt"));
    EXPECT_EQ(readOnly.Delete(7), -1);
    KivXalFile source = At(Path("src.txt"));
    EXPECT_EQ(source.CopyTo(readOnly, true), -1);
    EXPECT_EQ(source.MoveTo(readOnly, true), -1);
    EXPECT_EQ(kivtest::ReadFile(Path("ro.txt")), "kept");
    EXPECT_EQ(Listed(_tmp.Path()), (std::set<std::string>{"ro.txt", "src.txt"}));
}
#endif
