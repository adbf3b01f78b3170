#include "KivXalFile.h"

#include "KivFileTestTools.h"
#include "KivTestNames.h"
#include "KivTestSupport.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using kivtest::Names;
using kivtest::Sep;
using kivtest::Sorted;

using kivtest::CoutCapture;
using kivtest::MakeChain;
using kivtest::OpenDescriptorCount;

Names ToNames(const KivListValKivUnicodeString& iList) {
    Names names;
    for (int i = 1; i <= iList.Size(); ++i) names.push_back(iList[i].ConvertToChar());
    return names;
}

#if defined(_WIN32)
// The entries of a directory in the order the system delivers them, with
// their attributes.
std::vector<std::pair<std::string, DWORD>> ListedWithAttributes(const std::string& iDirectory) {
    std::vector<std::pair<std::string, DWORD>> entries;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(kivtest::Wide(iDirectory + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::string name = kivtest::Narrow(entry.cFileName);
        if (name != "." && name != "..") entries.emplace_back(name, entry.dwFileAttributes);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return entries;
}

Names Listed(const std::string& iDirectory) {
    Names names;
    for (const auto& entry : ListedWithAttributes(iDirectory)) names.push_back(entry.first);
    return names;
}

#else
// The entries of a directory in the order the system delivers them.
Names Listed(const std::string& iDirectory) {
    Names names;
    DIR* dir = ::opendir(iDirectory.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// What `find -L DIR -type f` lists, in its order.
Names Find(const std::string& iDirectory) {
    return kivtest::FindLists("-L '" + iDirectory + "' -type f");
}
#endif

KivListValKivUnicodeString Search(const std::string& iDirectory, int iDepth,
                                  const std::function<bool(KivUnicodeString, bool)>& iFilter) {
    return KivXalFile::LookIntoDirectoryWithNameOrExtensions(KivUnicodeString(iDirectory.c_str()), iFilter,
                                                             iDepth);
}

bool AcceptAll(KivUnicodeString, bool) {
    return true;
}

// The streaming form's paths, in the order they come.
Names Streamed(const std::string& iDirectory) {
    Names names;
    KivXalFile::ForEachFileInDirectory(
        iDirectory.c_str(), AcceptAll, -1, [&names](const KivUnicodeString& iPath) {
            names.emplace_back(iPath.ConvertToChar(), iPath.GetLengthInBytes());
            return true;
        });
    return names;
}

class KivXalFileSearch : public ::testing::Test {
protected:
    void Dir(const std::string& iName) { ASSERT_TRUE(kivtest::MakeDirectory(_tmp / iName)) << iName; }
    void File(const std::string& iName) { ASSERT_TRUE(kivtest::WriteFile(_tmp / iName, "x")) << iName; }
    const std::string& Root() const { return _tmp.Path(); }
    // A symbolic link iName (below the root) to the directory iTarget.
    void DirLink(const std::string& iTarget, const std::string& iName) {
        ASSERT_TRUE(kivtest::MakeSymbolicLink(iTarget, _tmp / iName)) << iName;
    }
    // The found path of iRelative ('/' between its names) below the root.
    std::string Below(std::string iRelative) const {
        for (std::size_t at = 0; (at = iRelative.find('/', at)) != std::string::npos; at += Sep().size())
            iRelative.replace(at, 1, Sep());
        return Root() + Sep() + iRelative;
    }
    kivtest::TempDir _tmp;
};

// A name that is not plain ASCII: on Linux bytes that are not UTF-8.
#if defined(_WIN32)
const std::string kOdd = "x\xC3\xBF";
const std::string kOdder = "c\xC3\xBE";
#else
const std::string kOdd = "x\xFF";
const std::string kOdder = "c\xFE";
#endif

}  // namespace

TEST_F(KivXalFileSearch, MissingDirectoryGivesNothingAndOneLineInTheFilterForm) {
    const std::string missing = _tmp / "missing";
    CoutCapture capture;
    EXPECT_EQ(Search(missing, -1, AcceptAll).Size(), 0);
    EXPECT_EQ(capture.Text(), "Not found directory : " + missing + "\n");

    CoutCapture silent;
    EXPECT_EQ(
        KivXalFile::LookIntoDirectoryWithNameOrExtensions(missing.c_str(), KivXalFile::File, "", -1).Size(),
        0);
    EXPECT_EQ(silent.Text(), "");
}

#if !defined(_WIN32)
TEST_F(KivXalFileSearch, ListsTheWholeTreeInDeliveryOrder) {
    Dir("sub");
    Dir("sub/deeper");
    Dir(".git");
    Dir("empty");
    File("a.txt");
    File("sub/b.cpp");
    File("sub/deeper/c");
    File(".git/HEAD");
    File("with space.h");
    File(".hidden7");
    ASSERT_EQ(::mkfifo((_tmp / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("a.txt", (_tmp / "link-to-file").c_str()), 0);
    ASSERT_EQ(::symlink("sub/deeper", (_tmp / "link-to-dir").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (_tmp / "link-dangling").c_str()), 0);

    CoutCapture capture;
    EXPECT_EQ(ToNames(Search(Root(), -1, AcceptAll)), Find(Root()));
    // A trailing separator of the given directory is dropped.
    EXPECT_EQ(ToNames(Search(Root() + "/", -1, AcceptAll)), Find(Root()));
    EXPECT_EQ(
        ToNames(KivXalFile::LookIntoDirectoryWithNameOrExtensions(Root().c_str(), KivXalFile::File, "", -1)),
        Find(Root()));
    EXPECT_EQ(capture.Text(), "");

    Names top;
    for (const std::string& name : Listed(Root()))
        if (name == "a.txt" || name == "with space.h" || name == ".hidden7" || name == "link-to-file")
            top.push_back(Root() + "/" + name);
    EXPECT_EQ(ToNames(Search(Root(), 0, AcceptAll)), top);
}
#else
// Found paths are joined with the backslash, whatever separators the given
// directory is written with: a drive path, forward slashes, a trailing
// separator.
TEST_F(KivXalFileSearch, WindowsFoundPathsUseTheBackslash) {
    Dir("sub");
    Dir("sub/deeper");
    Dir("empty");
    File("a.txt");
    File("sub/b.cpp");
    File("sub/deeper/c");
    File("with space.h");
    ASSERT_EQ(Sep(), "\\");
    const Names expected = {Below("a.txt"), Below("sub/b.cpp"), Below("sub/deeper/c"), Below("with space.h")};
    std::string slashes = Root();
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    CoutCapture capture;
    for (const std::string& given : {Root(), Root() + "\\", slashes, slashes + "/"}) {
        SCOPED_TRACE(given);
        EXPECT_EQ(Sorted(ToNames(Search(given, -1, AcceptAll))), expected);
        EXPECT_EQ(Sorted(Streamed(given)), expected);
    }
    EXPECT_EQ(capture.Text(), "");
    Names top;
    for (const std::string& name : Listed(Root()))
        if (name == "a.txt" || name == "with space.h") top.push_back(Below(name));
    EXPECT_EQ(ToNames(Search(Root(), 0, AcceptAll)), top);
}
#endif

// The streaming form builds each path in one string kept from file to file:
// the directory part must follow the walk down and back up, through names
// that are not ASCII or not UTF-8 at all, and the caller may keep nothing but
// a copy.
TEST_F(KivXalFileSearch, TheStreamingFormGivesTheListInItsOrder) {
    for (const std::string& dir :
         Names{"d\xC3\xA9", "d\xC3\xA9/sub", "d\xC3\xA9/sub/" + kOdd, "plain", "plain/\xF0\x9F\x98\x80"})
        Dir(dir);
    const Names files = {"top",
                         "d\xC3\xA9/a",
                         "d\xC3\xA9/caf\xC3\xA9",
                         "d\xC3\xA9/sub/b",
                         "d\xC3\xA9/sub/" + kOdd + "/" + kOdder,
                         "plain/p",
                         "plain/\xF0\x9F\x98\x80/q",
                         "plain/z"};
    Names below;
    for (const std::string& file : files) {
        File(file);
        below.push_back(Below(file));
    }
    const Names streamed = Streamed(Root());
    EXPECT_EQ(streamed, ToNames(Search(Root(), -1, AcceptAll)));
    EXPECT_EQ(Sorted(streamed), Sorted(below));
#if !defined(_WIN32)
    EXPECT_EQ(Sorted(streamed), Sorted(Find(Root())));
#endif
}

// A found path comes with its 8-bit view filled, as a string made from bytes
// does: threads the callable hands it to may read the view at once (the
// thread checker sees a race otherwise).
TEST_F(KivXalFileSearch, AStreamedPathIsReadyToShareBetweenThreads) {
    Dir("d\xC3\xA9");
    File("d\xC3\xA9/caf\xC3\xA9");
    File("d\xC3\xA9/" + kOdd);
    int seen = 0;
    KivXalFile::ForEachFileInDirectory(Root().c_str(), AcceptAll, -1, [&seen](const KivUnicodeString& iPath) {
        std::string views[2];
        std::thread first([&] { views[0] = iPath.ConvertToChar(); });
        std::thread second([&] { views[1] = iPath.ConvertToChar(); });
        first.join();
        second.join();
        EXPECT_EQ(views[0], views[1]);
        ++seen;
        return true;
    });
    EXPECT_EQ(seen, 2);
}

// A positive depth counts the subdirectories still to enter at one level:
// with 2, the first one met is searched with 1, the second with 0, the third
// not at all.
TEST_F(KivXalFileSearch, DepthCountsTheSubdirectoriesEntered) {
    for (const char* top : {"p", "q", "r"}) {
        Dir(top);
        File(std::string(top) + "/own");
        for (const char* inner : {"i", "j"}) {
            Dir(std::string(top) + "/" + inner);
            File(std::string(top) + "/" + inner + "/f");
        }
    }
    const Names order = Listed(Root());
    ASSERT_EQ(order.size(), 3u);
    const Names firstInner = Listed(_tmp / order[0]);

    std::set<std::string> expected = {Below(order[0] + "/own"), Below(order[0] + "/" + firstInner[0] + "/f"),
                                      Below(order[1] + "/own")};
    const Names found = ToNames(Search(Root(), 2, AcceptAll));
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);
    EXPECT_EQ(found.size(), expected.size());
}

TEST_F(KivXalFileSearch, FilterDecidesOnFilesAndDirectories) {
    Dir("d");
    Dir("d/e");
    File("d/e/deep.txt");
    File("d/x.txt");
    File("top.txt");

    Names askedDirs, askedFiles;
    auto record = [&](bool iAcceptDirs, bool iAcceptFiles) {
        return [&, iAcceptDirs, iAcceptFiles](KivUnicodeString iName, bool iIsDir) {
            (iIsDir ? askedDirs : askedFiles).push_back(iName.ConvertToChar());
            return iIsDir ? iAcceptDirs : iAcceptFiles;
        };
    };

    EXPECT_EQ(ToNames(Search(Root(), -1, record(false, true))), Names{Below("top.txt")});
    EXPECT_EQ(askedDirs, Names{"d"});

    askedDirs.clear();
    askedFiles.clear();
    EXPECT_EQ(Search(Root(), -1, record(true, false)).Size(), 0);
    EXPECT_EQ(Sorted(askedDirs), (Names{"d", "e"}));
    EXPECT_EQ(Sorted(askedFiles), (Names{"deep.txt", "top.txt", "x.txt"}));

    // With depth 0 the filter still hears of the directory, which is not entered.
    askedDirs.clear();
    askedFiles.clear();
    EXPECT_EQ(ToNames(Search(Root(), 0, record(true, true))), Names{Below("top.txt")});
    EXPECT_EQ(askedDirs, Names{"d"});
}

TEST_F(KivXalFileSearch, TextFormKeepsNamesHoldingTheText) {
    Dir("sub");
    File("report.txt");
    File("notes.md");
    File("sub/txtfile");
    File("sub/old.txt");
    const Names found = ToNames(
        KivXalFile::LookIntoDirectoryWithNameOrExtensions(Root().c_str(), KivXalFile::Ext, ".txt", 0));
    EXPECT_EQ(found, Names{Below("report.txt")});
    const Names deep = ToNames(
        KivXalFile::LookIntoDirectoryWithNameOrExtensions(Root().c_str(), KivXalFile::Ext, "txt", -1));
    EXPECT_EQ(Sorted(deep), Sorted({Below("report.txt"), Below("sub/txtfile"), Below("sub/old.txt")}));
}

// A link back to a directory of the current branch would make an unbounded
// search endless: such a directory is not entered again.
TEST_F(KivXalFileSearch, LinkCyclesAreEnteredOnce) {
    Dir("a");
    Dir("a/b");
    Dir("leaf");
    File("top");
    File("a/in-a");
    File("a/b/in-b");
    File("leaf/in-leaf");
    DirLink("..", "a/b/up");
    DirLink(Root(), "a/root");
    DirLink(".." + Sep() + "leaf", "a/leaf-link");

    const Names found = ToNames(Search(Root(), -1, AcceptAll));
    // The link to a directory outside the branch is followed: leaf's file twice.
    const Names expected = {Below("a/b/in-b"), Below("a/in-a"), Below("a/leaf-link/in-leaf"),
                            Below("leaf/in-leaf"), Below("top")};
    EXPECT_EQ(Sorted(found), expected);
    // A bound deep enough for the whole tree changes nothing.
    EXPECT_EQ(ToNames(Search(Root(), 24, AcceptAll)), found);
}

// A link from the searched folder to its parent leads out of the branch, to
// a folder that holds the searched one under its own name: met there, the
// searched folder is on the branch and is not listed twice. (Windows lists
// no file index, so below a link plain folders are identified too.)
TEST_F(KivXalFileSearch, TheSearchedFolderMetAgainBelowALinkIsNotEntered) {
    Dir("t");
    Dir("t/sub");
    File("t/f");
    File("t/sub/g");
    File("beside");
    DirLink("..", "t/up");
    const std::string searched = Root() + Sep() + "t";
    for (int depth : {2, 24, -1}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(Sorted(ToNames(Search(searched, depth, AcceptAll))),
                  Sorted({Below("t/f"), Below("t/sub/g"), Below("t/up/beside")}));
    }
}

// Whatever the depth, a directory open higher on the branch is not entered
// again: with two links back to the top, each level would otherwise double
// the copies of the one file.
TEST_F(KivXalFileSearch, TheLoopGuardHoldsAtEveryDepth) {
    File("only");
    DirLink(".", "self");
    DirLink(Root(), "top");
    for (int depth : {1, 2, 24, -1}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(ToNames(Search(Root(), depth, AcceptAll)), Names{Below("only")});
    }
}

// A link that the loop guard passes over is not entered and so uses none
// of the budget of its level: which subdirectories are searched does not
// depend on where such links stand in the listing.
TEST_F(KivXalFileSearch, ALinkThatIsNotEnteredUsesNoDepth) {
    File("top");
    Dir("sub");
    File("sub/g");
    for (char name = 'a'; name <= 'k'; ++name) DirLink(".", std::string(1, name));
    for (int depth : {1, 3}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(Sorted(ToNames(Search(Root(), depth, AcceptAll))), Sorted({Below("sub/g"), Below("top")}));
    }
}

#if !defined(_WIN32)
// Found paths name the very files found: a name ending with a dot and a
// name that is not UTF-8 can be acted upon through the path object.
TEST_F(KivXalFileSearch, FoundPathsNameTheFilesFound) {
    const std::string raw = "bad\xff\xfe name.bin";
    File("archive.");
    File("archive");
    File(raw);
    Names found = Sorted(ToNames(Search(Root(), 0, AcceptAll)));
    EXPECT_EQ(found, Sorted({Root() + "/archive", Root() + "/archive.", Root() + "/" + raw}));

    const KivListValKivUnicodeString dotted =
        KivXalFile::LookIntoDirectoryWithNameOrExtensions(Root().c_str(), KivXalFile::File, "archive.", 0);
    ASSERT_EQ(dotted.Size(), 1);
    KivXalFile dottedFile(dotted[1]);
    KivXalFile copy(KivUnicodeString((_tmp / "copy.").c_str()));
    EXPECT_EQ(dottedFile.CopyTo(copy, false), 1);
    EXPECT_EQ(dottedFile.Delete(7), 1);
    EXPECT_EQ(::access((_tmp / "archive.").c_str(), F_OK), -1);
    EXPECT_EQ(::access((_tmp / "archive").c_str(), F_OK), 0);

    const KivListValKivUnicodeString bad =
        KivXalFile::LookIntoDirectoryWithNameOrExtensions(Root().c_str(), KivXalFile::File, ".bin", 0);
    ASSERT_EQ(bad.Size(), 1);
    KivXalFile badFile(bad[1]);
    EXPECT_EQ(badFile.Exist(KivXalFile::File), 7);
    EXPECT_EQ(badFile.Delete(7), 1);
    EXPECT_EQ(::access((_tmp / raw).c_str(), F_OK), -1);
}

#else
// A name that is not valid UTF-16 (a lone surrogate) comes back from the
// search as WTF-8, and that text names the same file again, not its
// neighbour whose name a lossy conversion would give (the replacement
// character in the surrogate's place).
TEST_F(KivXalFileSearch, WindowsLoneSurrogateNamesAreFoundAndReopened) {
    const std::wstring lone = kivtest::Wide(Root()) + L"\\x" + wchar_t(0xD800) + L"y";
    HANDLE file =
        CreateFileW(lone.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ASSERT_TRUE(kivtest::RunningUnderWine()) << GetLastError();
        GTEST_SKIP() << "Wine's Unix file names cannot hold a lone surrogate";
    }
    CloseHandle(file);
    Dir("x\xEF\xBF\xBDy");
    const Names found = ToNames(Search(Root(), -1, AcceptAll));
    ASSERT_EQ(found, Names{Below("x\xED\xA0\x80y")});
    EXPECT_EQ(KivXalFile(KivUnicodeString(found[0].c_str())).Is(), KivXalFile::File);
    EXPECT_EQ(Streamed(Root()), found);
    DeleteFileW(lone.c_str());
}
#endif

#if !defined(_WIN32)
// The root keeps its separator: its files are /name, not name.
TEST_F(KivXalFileSearch, TheRootIsSearchedWithAbsolutePaths) {
    Names expected;
    for (const std::string& name : Listed("/")) {
        struct stat status;
        if (::stat(("/" + name).c_str(), &status) == 0 && S_ISREG(status.st_mode))
            expected.push_back("/" + name);
    }
    for (const char* root : {"/", "//"}) {
        SCOPED_TRACE(root);
        CoutCapture capture;
        EXPECT_EQ(ToNames(Search(root, 0, AcceptAll)), expected);
        EXPECT_EQ(ToNames(KivXalFile::LookIntoDirectoryWithNameOrExtensions(root, KivXalFile::File, "", 0)),
                  expected);
    }
}

#else
// A drive's root keeps its separator: its files are C:\\name; its
// directories are heard by name.
TEST_F(KivXalFileSearch, WindowsDriveRootsAreSearchedWithAbsolutePaths) {
    const std::string root = Root().substr(0, 3);
    ASSERT_EQ(root.substr(1), ":\\");
    Names files, directories;
    for (const auto& [name, attributes] : ListedWithAttributes(root.substr(0, 2)))
        ((attributes & FILE_ATTRIBUTE_DIRECTORY) ? directories : files).push_back(name);
    Names expected;
    for (const std::string& name : files) expected.push_back(root + name);
    ASSERT_FALSE(directories.empty());
    for (const std::string& given : {root, root.substr(0, 2) + "/"}) {
        SCOPED_TRACE(given);
        Names heard;
        CoutCapture capture;
        const Names found = ToNames(Search(given, 0, [&](KivUnicodeString iName, bool iIsDir) {
            if (iIsDir) heard.push_back(iName.ConvertToChar());
            return true;
        }));
        EXPECT_EQ(Sorted(found), Sorted(expected));
        EXPECT_EQ(Sorted(heard), Sorted(directories));
    }
}
#endif

#if defined(_WIN32)
// A drive alone names its working folder: the files found are in that
// folder ("C:name"), never in the drive's root ("C:\\name").
TEST_F(KivXalFileSearch, WindowsADriveAloneIsSearchedInItsWorkingFolder) {
    File("only-here.txt");
    Dir("sub");
    File("sub/below.txt");
    const kivtest::InWorkingDirectory working(Root());
    ASSERT_TRUE(working.Entered());
    const std::string drive = Root().substr(0, 2);
    CoutCapture capture;
    EXPECT_EQ(Sorted(ToNames(Search(drive, -1, AcceptAll))),
              Sorted({drive + "only-here.txt", drive + "sub\\below.txt"}));
    EXPECT_EQ(Streamed(drive), ToNames(Search(drive, -1, AcceptAll)));
    EXPECT_EQ(capture.Text(), "");
}
#endif

#if !defined(_WIN32)
// A name read from a directory is a name: a backslash in it is an ordinary
// character, for the filter as in the path found, and a directory so named
// is entered under its own name.
TEST_F(KivXalFileSearch, ABackslashInANameIsAnOrdinaryCharacter) {
    Dir("p\\q");
    File("p\\q/inner");
    File("x\\y");
    Dir("x");
    Names heard;
    CoutCapture capture;
    const Names found = ToNames(Search(Root(), -1, [&](KivUnicodeString iName, bool iIsDir) {
        heard.push_back(std::string(iName.ConvertToChar()) + (iIsDir ? "/" : ""));
        return true;
    }));
    EXPECT_EQ(Sorted(heard), (Names{"inner", "p\\q/", "x/", "x\\y"}));
    EXPECT_EQ(Sorted(found), (Names{Root() + "/p\\q/inner", Root() + "/x\\y"}));
    for (const std::string& path : found) EXPECT_EQ(::access(path.c_str(), F_OK), 0) << path;
    EXPECT_EQ(capture.Text(), "");
}

// Only what is a directory after following links is entered, and only a
// regular file returned; anything else is passed over whatever its name,
// without a word on standard output and without asking the filter.
TEST_F(KivXalFileSearch, OnlyDirectoriesAreEnteredAndOnlyRegularFilesReturned) {
    Dir("d");
    File("d/kept");
    ASSERT_EQ(::symlink("nowhere", (_tmp / ".lock").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (_tmp / "dangling.lnk").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", (_tmp / ".device").c_str()), 0);
    ASSERT_EQ(::mkfifo((_tmp / ".fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(".fifo", (_tmp / "to-fifo").c_str()), 0);
    Names heard;
    CoutCapture capture;
    const Names found = ToNames(Search(Root(), -1, [&](KivUnicodeString iName, bool) {
        heard.push_back(iName.ConvertToChar());
        return true;
    }));
    EXPECT_EQ(found, Names{Root() + "/d/kept"});
    EXPECT_EQ(Sorted(heard), (Names{"d", "kept"}));
    EXPECT_EQ(capture.Text(), "");
}

// The search and the path object's normalisation tell an entry's kind by the
// same rule. Is differs on two counts, both its own: it reads a backslash in
// the whole path as a separator, and a missing entry without a name is a
// directory to it.
TEST_F(KivXalFileSearch, TheSearchAndThePathObjectShareTheRuleOfAKind) {
    Dir("..y");
    Dir("real");
    File(".x");
    File("a\\b");
    File("x.");
    File("plain");
    ASSERT_EQ(::symlink("nowhere", (_tmp / "dangling").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (_tmp / ".dangle").c_str()), 0);
    ASSERT_EQ(::symlink("real", (_tmp / "to-dir").c_str()), 0);
    ASSERT_EQ(::symlink("plain", (_tmp / "to-file").c_str()), 0);
    ASSERT_EQ(::mkfifo((_tmp / "fifo").c_str(), 0600), 0);
    using Kind = KivXalFile::KivXalFileDesc;
    struct Case {
        const char* name;
        Kind kind;  // of the search and of Normalize
        Kind is;
    } cases[] = {
        {"..y", KivXalFile::Dir, KivXalFile::Dir},
        {"real", KivXalFile::Dir, KivXalFile::Dir},
        {".x", KivXalFile::File, KivXalFile::File},
        {"a\\b", KivXalFile::File, KivXalFile::Nothing},
        {"x.", KivXalFile::File, KivXalFile::File},
        {"dangling", KivXalFile::Nothing, KivXalFile::Nothing},
        {".dangle", KivXalFile::Nothing, KivXalFile::Dir},
        {"to-dir", KivXalFile::Dir, KivXalFile::Dir},
        {"to-file", KivXalFile::File, KivXalFile::File},
        {"plain", KivXalFile::File, KivXalFile::File},
        {"fifo", KivXalFile::Nothing, KivXalFile::Nothing},
    };
    std::map<std::string, Kind> searched;
    for (const Case& c : cases) searched[c.name] = KivXalFile::Nothing;
    Search(Root(), 0, [&](KivUnicodeString iName, bool iIsDir) {
        searched[iName.ConvertToChar()] = iIsDir ? KivXalFile::Dir : KivXalFile::File;
        return false;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(searched[c.name], c.kind);
        KivXalFile entry(KivUnicodeString(Root().c_str()), KivUnicodeString(c.name));
        EXPECT_EQ(entry.Is(), c.is);
        EXPECT_EQ(entry.Normalize(), c.kind);
    }
    EXPECT_EQ(searched.size(), std::size(cases));
}

#endif

// The filter is called as it stands: an empty one raises the standard error
// when the first entry reaches it, in every form, and never in a tree
// without entries.
TEST_F(KivXalFileSearch, AnEmptyFilterRaisesAtTheFirstEntry) {
    const std::function<bool(KivUnicodeString, bool)> empty;
    Dir("empty");
    EXPECT_EQ(Search(_tmp / "empty", -1, empty).Size(), 0);
    EXPECT_TRUE(KivXalFile::ForEachFileInDirectory((_tmp / "empty").c_str(), empty, -1,
                                                   [](const KivUnicodeString&) { return true; }));
    File("f");
    EXPECT_THROW(Search(Root(), -1, empty), std::bad_function_call);
    EXPECT_THROW(KivXalFile::ForEachFileInDirectory(Root().c_str(), empty, -1,
                                                    [](const KivUnicodeString&) { return true; }),
                 std::bad_function_call);
}

#if defined(_WIN32)
// A tree whose paths are longer than MAX_PATH is searched whole, whether it
// is given as a drive path or in the \\?\ form; found paths name the files
// found (through the \\?\ form, which the test opens them with).
TEST_F(KivXalFileSearch, WindowsPathsOf400CharactersAreSearched) {
    const std::string name(20, 'n');
    constexpr int kLevels = 20;
    ASSERT_TRUE(MakeChain(Root(), name, kLevels));
    const std::size_t deepest = Root().size() + (name.size() + 1) * (kLevels - 1) + 2;
    ASSERT_GT(deepest, 400u);
    for (const std::string& given : {Root(), "\\\\?\\" + Root()}) {
        SCOPED_TRACE(given);
        const Names found = Streamed(given);
        EXPECT_EQ(found, ToNames(Search(given, -1, AcceptAll)));
        ASSERT_EQ(found.size(), static_cast<std::size_t>(kLevels));
        std::size_t longest = 0;
        for (const std::string& path : found) {
            longest = std::max(longest, path.size());
            const std::string opened = path.compare(0, 4, "\\\\?\\") == 0 ? path : "\\\\?\\" + path;
            EXPECT_EQ(kivtest::ReadFile(opened), "xyz") << path;
        }
        EXPECT_EQ(longest, deepest + given.size() - Root().size());
    }
    kivtest::RemoveChain(Root(), name, kLevels);
}
#else
// The search holds no descriptor while it descends: a tree far deeper than
// the descriptors a process may open is searched whole, one whose paths are
// longer than the system opens at once included.
TEST_F(KivXalFileSearch, DeepTreesAreSearchedWhole) {
    struct Case {
        const char* name;
        int levels;
    } cases[] = {{"d", 300}, {"dd", 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        const std::string top = _tmp / c.name;
        ASSERT_EQ(::mkdir(top.c_str(), 0755), 0);
        ASSERT_TRUE(MakeChain(top, c.name, c.levels));
        const bool whole = kivtest::SucceedsInChild(
            [&] {
                if (!kivtest::LimitDescriptors(64)) return false;
                std::size_t longest = 0;
                int count = 0;
                KivXalFile::ForEachFileInDirectory(top.c_str(), AcceptAll, -1,
                                                   [&](const KivUnicodeString& iPath) {
                                                       longest = std::max(longest, iPath.GetLengthInBytes());
                                                       return ++count > 0;
                                                   });
                const std::size_t deepest = top.size() + (std::strlen(c.name) + 1) * (c.levels - 1) + 2;
                if (count != c.levels || longest != deepest)
                    std::cerr << count << " files, longest " << longest << "\n";
                return count == c.levels && longest == deepest;
            },
            60);
        EXPECT_TRUE(whole);
    }
}
#endif

// A callable that returns false ends the walk there: nothing more is read,
// asked or handed over, and the streaming form reports the stop.
TEST_F(KivXalFileSearch, StoppingEndsTheWalkAtOnce) {
    ASSERT_TRUE(MakeChain(Root(), "d", 6));
    File("z");
    int files = 0;
    bool stopped = false;
    bool calledAfterStop = false;
    const bool finished = KivXalFile::ForEachFileInDirectory(
        Root().c_str(),
        [&](KivUnicodeString, bool) {
            calledAfterStop = calledAfterStop || stopped;
            return true;
        },
        -1,
        [&](const KivUnicodeString& iPath) {
            calledAfterStop = calledAfterStop || stopped;
            ++files;
            stopped = KivXalFile(iPath).Get(1).GetLengthInChar() > static_cast<int>(Root().size()) + 8;
            return !stopped;
        });
    EXPECT_FALSE(finished);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(calledAfterStop);
    EXPECT_LT(files, 8);
}

// What the caller's callables throw passes through the search, which holds
// no descriptor of its own afterwards.
TEST_F(KivXalFileSearch, ExceptionsPassThroughAndLeakNoDescriptor) {
    ASSERT_TRUE(MakeChain(Root(), "d", 5));
    const auto descriptors = OpenDescriptorCount;
    const int before = descriptors();
    const std::string deep = Sep() + "d" + Sep() + "d" + Sep() + "d";
    const auto throwsDeep = [&deep](const KivUnicodeString& iPath) {
        if (KivXalFile(iPath).Get(1).FindPosition(deep.c_str(), 0) > 0) throw std::runtime_error("deep");
        return true;
    };
    EXPECT_THROW(KivXalFile::ForEachFileInDirectory(Root().c_str(), AcceptAll, -1, throwsDeep),
                 std::runtime_error);
    EXPECT_EQ(descriptors(), before);
    int directories = 0;
    const auto filterThrowsDeep = [&](KivUnicodeString, bool iIsDir) {
        if (iIsDir && ++directories == 4) throw std::logic_error("filter");
        return true;
    };
    EXPECT_THROW(Search(Root(), -1, filterThrowsDeep), std::logic_error);
    EXPECT_EQ(directories, 4);
    EXPECT_EQ(descriptors(), before);
}

#if !defined(_WIN32)
// A directory the caller may not read contributes nothing and the rest of
// the tree is searched. The platform's listing test is the opening itself,
// so the line names it "Not found".
TEST_F(KivXalFileSearch, AnUnreadableDirectoryIsPassedOver) {
    Dir("open");
    Dir("closed");
    File("open/a");
    File("closed/b");
    ASSERT_EQ(::chmod(Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((_tmp / "open").c_str(), 0755), 0);
    ASSERT_EQ(::chmod((_tmp / "closed").c_str(), 0), 0);
    const bool passedOver = kivtest::SucceedsInChild(
        [&] {
            if (!kivtest::BecomeNobody()) return false;
            CoutCapture capture;
            const Names found = ToNames(Search(Root(), -1, AcceptAll));
            const std::string text = capture.Text();
            if (found != Names{Root() + "/open/a"} || text != "Not found directory : " + Root() + "/closed\n")
                std::cerr << found.size() << " files; " << text;
            return found == Names{Root() + "/open/a"} &&
                   text == "Not found directory : " + Root() + "/closed\n";
        },
        30);
    EXPECT_TRUE(passedOver);
    ::chmod((_tmp / "closed").c_str(), 0755);
}
#endif

// A search keeps no state beyond its call: searches on several threads at
// once each list the whole tree.
TEST_F(KivXalFileSearch, SearchesOnSeveralThreadsAreIndependent) {
    ASSERT_TRUE(MakeChain(Root(), "d", 20));
    Dir("side");
    File("side/s");
    const Names expected = ToNames(Search(Root(), -1, AcceptAll));
    ASSERT_EQ(expected.size(), 21u);
    std::vector<Names> found(4);
    std::vector<std::thread> threads;
    for (Names& result : found)
        threads.emplace_back([&result, this] {
            KivXalFile::ForEachFileInDirectory(Root().c_str(), AcceptAll, -1,
                                               [&result](const KivUnicodeString& iPath) {
                                                   result.push_back(iPath.ConvertToChar());
                                                   return true;
                                               });
        });
    for (std::thread& thread : threads) thread.join();
    for (const Names& result : found) EXPECT_EQ(result, expected);
}

#if !defined(_WIN32)
// A file system mounted inside itself (a directory bound below itself) shows
// a directory of the branch under another name: it is not entered, as with
// a link. Needs the right to mount in a mount namespace of its own.
TEST_F(KivXalFileSearch, AFileSystemMountedInsideItselfIsEnteredOnce) {
    Dir("a");
    Dir("a/b");
    Dir("a/b/c");
    File("a/f");
    File("a/b/g");
    Dir("x");
    Dir("x/y");
    File("x/h");
    constexpr int kCannotMount = 2;
    const int status = kivtest::InChild(
        [&] {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount((_tmp / "a").c_str(), (_tmp / "a/b/c").c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount((_tmp / "x").c_str(), (_tmp / "x/y").c_str(), nullptr, MS_BIND, nullptr) != 0)
                return kCannotMount;
            const Names inA = Sorted(ToNames(Search(_tmp / "a", -1, AcceptAll)));
            const Names inX = ToNames(Search(_tmp / "x", -1, AcceptAll));
            const bool once = inA == Names{_tmp / "a/b/g", _tmp / "a/f"} && inX == Names{_tmp / "x/h"} &&
                              inA == Sorted(Find(_tmp / "a"));
            if (!once) std::cerr << inA.size() << " files in a, " << inX.size() << " in x\n";
            return once ? 0 : 1;
        },
        30);
    if (status == kCannotMount) GTEST_SKIP() << "no right to mount in a namespace of its own";
    EXPECT_EQ(status, 0);
}
#endif
