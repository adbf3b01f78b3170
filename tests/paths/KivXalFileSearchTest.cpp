#include "KivXalFile.h"

#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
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

using Names = std::vector<std::string>;

// Standard output written while the object lives.
class CoutCapture {
public:
    CoutCapture() : _previous(std::cout.rdbuf(_text.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(_previous); }
    std::string Text() const { return _text.str(); }

private:
    std::ostringstream _text;
    std::streambuf* _previous;
};

Names ToNames(const KivListValKivUnicodeString& iList) {
    Names names;
    for (int i = 1; i <= iList.Size(); ++i) names.push_back(iList[i].ConvertToChar());
    return names;
}

Names Sorted(Names iNames) {
    std::sort(iNames.begin(), iNames.end());
    return iNames;
}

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
    Names names;
    FILE* pipe = ::popen(("find -L '" + iDirectory + "' -type f 2>/dev/null").c_str(), "r");
    if (!pipe) return names;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        names.push_back(line);
        line.clear();
    }
    ::pclose(pipe);
    return names;
}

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
    void Dir(const std::string& iName) { ASSERT_EQ(::mkdir((_tmp / iName).c_str(), 0755), 0) << iName; }
    void File(const std::string& iName) { ASSERT_TRUE(kivtest::WriteFile(_tmp / iName, "x")) << iName; }
    const std::string& Root() const { return _tmp.Path(); }
    kivtest::TempDir _tmp;
};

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

// The streaming form builds each path in one string kept from file to file:
// the directory part must follow the walk down and back up, through names
// that are not ASCII or not UTF-8 at all, and the caller may keep nothing but
// a copy.
TEST_F(KivXalFileSearch, TheStreamingFormGivesTheListInItsOrder) {
    for (const char* dir :
         {"d\xC3\xA9", "d\xC3\xA9/sub", "d\xC3\xA9/sub/x\xFF", "plain", "plain/\xF0\x9F\x98\x80"})
        Dir(dir);
    for (const char* file : {"top", "d\xC3\xA9/a", "d\xC3\xA9/caf\xC3\xA9", "d\xC3\xA9/sub/b",
                             "d\xC3\xA9/sub/x\xFF/c\xFE", "plain/p", "plain/\xF0\x9F\x98\x80/q", "plain/z"})
        File(file);
    const Names streamed = Streamed(Root());
    EXPECT_EQ(streamed, ToNames(Search(Root(), -1, AcceptAll)));
    EXPECT_EQ(Sorted(streamed), Sorted(Find(Root())));
}

// A found path comes with its 8-bit view filled, as a string made from bytes
// does: threads the callable hands it to may read the view at once (the
// thread checker sees a race otherwise).
TEST_F(KivXalFileSearch, AStreamedPathIsReadyToShareBetweenThreads) {
    Dir("d\xC3\xA9");
    File("d\xC3\xA9/caf\xC3\xA9");
    File("d\xC3\xA9/n\xFF");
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

    std::set<std::string> expected = {Root() + "/" + order[0] + "/own",
                                      Root() + "/" + order[0] + "/" + firstInner[0] + "/f",
                                      Root() + "/" + order[1] + "/own"};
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

    EXPECT_EQ(ToNames(Search(Root(), -1, record(false, true))), Names{Root() + "/top.txt"});
    EXPECT_EQ(askedDirs, Names{"d"});

    askedDirs.clear();
    askedFiles.clear();
    EXPECT_EQ(Search(Root(), -1, record(true, false)).Size(), 0);
    EXPECT_EQ(Sorted(askedDirs), (Names{"d", "e"}));
    EXPECT_EQ(Sorted(askedFiles), (Names{"deep.txt", "top.txt", "x.txt"}));

    // With depth 0 the filter still hears of the directory, which is not entered.
    askedDirs.clear();
    askedFiles.clear();
    EXPECT_EQ(ToNames(Search(Root(), 0, record(true, true))), Names{Root() + "/top.txt"});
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
    EXPECT_EQ(found, Names{Root() + "/report.txt"});
    const Names deep = ToNames(
        KivXalFile::LookIntoDirectoryWithNameOrExtensions(Root().c_str(), KivXalFile::Ext, "txt", -1));
    EXPECT_EQ(Sorted(deep),
              Sorted({Root() + "/report.txt", Root() + "/sub/txtfile", Root() + "/sub/old.txt"}));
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
    ASSERT_EQ(::symlink("..", (_tmp / "a/b/up").c_str()), 0);
    ASSERT_EQ(::symlink(Root().c_str(), (_tmp / "a/root").c_str()), 0);
    ASSERT_EQ(::symlink("../leaf", (_tmp / "a/leaf-link").c_str()), 0);

    const Names found = ToNames(Search(Root(), -1, AcceptAll));
    // The link to a directory outside the branch is followed: leaf's file twice.
    const Names expected = {Root() + "/a/b/in-b", Root() + "/a/in-a", Root() + "/a/leaf-link/in-leaf",
                            Root() + "/leaf/in-leaf", Root() + "/top"};
    EXPECT_EQ(Sorted(found), expected);
    // A bound deep enough for the whole tree changes nothing.
    EXPECT_EQ(ToNames(Search(Root(), 24, AcceptAll)), found);
}

// Whatever the depth, a directory open higher on the branch is not entered
// again: with two links back to the top, each level would otherwise double
// the copies of the one file.
TEST_F(KivXalFileSearch, TheLoopGuardHoldsAtEveryDepth) {
    File("only");
    ASSERT_EQ(::symlink(".", (_tmp / "self").c_str()), 0);
    ASSERT_EQ(::symlink(Root().c_str(), (_tmp / "top").c_str()), 0);
    for (int depth : {1, 2, 24, -1}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(ToNames(Search(Root(), depth, AcceptAll)), Names{Root() + "/only"});
    }
}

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

namespace {

// A chain of iLevels directories named iName below iTop, with one file
// "f" in each; made relative to the parent's descriptor, so that the chain
// may go deeper than the longest path the system opens.
bool MakeChain(const std::string& iTop, const std::string& iName, int iLevels) {
    int at = ::open(iTop.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; at >= 0 && level < iLevels; ++level) {
        const int file = ::openat(at, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const bool made = file >= 0 && ::close(file) == 0 && ::mkdirat(at, iName.c_str(), 0755) == 0;
        const int next = made ? ::openat(at, iName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(at);
        at = next;
    }
    if (at < 0) return false;
    ::close(at);
    return true;
}

// Runs iBody in a child process that is killed after iSeconds; the child's
// exit status, -1 when it did not end by itself. For a body that could hang
// or that changes the process's limits or mounts.
int ChildStatus(const std::function<int()>& iBody, unsigned iSeconds) {
    std::cout.flush();
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::alarm(iSeconds);
        ::_exit(iBody());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool InChild(const std::function<bool()>& iBody, unsigned iSeconds) {
    return ChildStatus([&] { return iBody() ? 0 : 1; }, iSeconds) == 0;
}

bool LimitDescriptors(rlim_t iCount) {
    const rlimit limit{iCount, iCount};
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

}  // namespace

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
        const bool whole = InChild(
            [&] {
                if (!LimitDescriptors(64)) return false;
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
    const auto descriptors = [] {
        int count = 0;
        if (DIR* dir = ::opendir("/proc/self/fd")) {
            while (::readdir(dir)) ++count;
            ::closedir(dir);
        }
        return count;
    };
    const int before = descriptors();
    const auto throwsDeep = [](const KivUnicodeString& iPath) {
        if (KivXalFile(iPath).Get(1).FindPosition("/d/d/d", 0) > 0) throw std::runtime_error("deep");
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
    const bool passedOver = InChild(
        [&] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return false;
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
    const int status = ChildStatus(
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
