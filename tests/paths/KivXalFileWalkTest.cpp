#include "KivXalFileWalk.h"

#include "KivFileTestTools.h"
#include "KivStderrCapture.h"
#include "KivTestNames.h"
#include "KivTestSupport.h"
#include "KivXalFile.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Walk = KivXalFileWalk;
using kivtest::CoutCapture;
using kivtest::Names;
using kivtest::Sep;
using kivtest::Sorted;
#if !defined(_WIN32)
using kivtest::MakeChain;
using kivtest::OpenDescriptorCount;
using kivtest::SucceedsInChild;
#endif

// What the walk handed of one entry.
struct Seen {
    std::string path;
    std::string name;
    int level;
    Walk::Kind kind;
    bool link;
};

// What the failure callable heard.
struct Failed {
    std::string path;
    int error;
    std::string text;
    std::string repeats;
    bool operator==(const Failed& iOther) const {
        return path == iOther.path && error == iOther.error && text == iOther.text &&
               repeats == iOther.repeats;
    }
};

std::ostream& operator<<(std::ostream& ioOut, const Failed& iFailed) {
    return ioOut << iFailed.path << ": " << iFailed.error << " " << iFailed.text << " [" << iFailed.repeats
                 << "]";
}

// One run of a walk: what it handed and heard, and its result.
struct Walking {
    std::vector<Seen> seen;
    std::vector<Failed> failed;
    bool finished = false;

    Names Paths() const {
        Names paths;
        for (const Seen& entry : seen) paths.push_back(entry.path);
        return paths;
    }
    const Seen* Find(const std::string& iPath) const {
        for (const Seen& entry : seen)
            if (entry.path == iPath) return &entry;
        return nullptr;
    }
};

Walking WalkOnce(Walk iWalk, const std::string& iTop,
                 const std::function<Walk::Action(const Walk::Entry&)>& iDecide) {
    Walking run;
    iWalk.OnFailure([&run](const Walk::Failure& iFailure) {
        run.failed.push_back({iFailure.Path(), iFailure.Error(), iFailure.Text(), iFailure.Repeats()});
    });
    run.finished = iWalk.Run(KivUnicodeString(iTop.c_str(), iTop.size()), [&](const Walk::Entry& iEntry) {
        EXPECT_EQ(std::strlen(iEntry.Path()), iEntry.PathLength());
        EXPECT_EQ(std::strlen(iEntry.Name()), iEntry.NameLength());
        run.seen.push_back({std::string(iEntry.Path(), iEntry.PathLength()),
                            std::string(iEntry.Name(), iEntry.NameLength()), iEntry.Level(), iEntry.GetKind(),
                            iEntry.IsLink()});
        return iDecide ? iDecide(iEntry) : Walk::Continue;
    });
    return run;
}

#if defined(_WIN32)
constexpr int kLoopError = ERROR_CANT_RESOLVE_FILENAME;
#else
constexpr int kLoopError = ELOOP;

// What `find -L DIR -mindepth 1 ARGS` lists, in its order.
Names Find(const std::string& iDirectory, const std::string& iArguments = "") {
    return kivtest::FindLists("-L '" + iDirectory + "' -mindepth 1 " + iArguments);
}

#endif

// Each test runs with the default threads and with four: what the walk
// hands and reports is the same.
class KivXalFileWalkTest : public ::testing::TestWithParam<int> {
protected:
    Walking Walked(Walk iWalk, const std::string& iTop,
                   const std::function<Walk::Action(const Walk::Entry&)>& iDecide = nullptr) const {
        iWalk.SetThreads(GetParam());
        return WalkOnce(iWalk, iTop, iDecide);
    }
    Walk Threaded() const {
        Walk walk;
        walk.SetThreads(GetParam());
        return walk;
    }
    void Dir(const std::string& iName) { ASSERT_TRUE(kivtest::MakeDirectory(_tmp / iName)) << iName; }
    void File(const std::string& iName, const std::string& iContent = "x") {
        ASSERT_TRUE(kivtest::WriteFile(_tmp / iName, iContent)) << iName;
    }
    void Link(const std::string& iTarget, const std::string& iName) {
        ASSERT_TRUE(kivtest::MakeSymbolicLink(iTarget, _tmp / iName)) << iName;
    }
    const std::string& Root() const { return _tmp.Path(); }
    // The handed path of iRelative ('/' between its names) below the root.
    std::string Below(std::string iRelative) const {
        for (std::size_t at = 0; (at = iRelative.find('/', at)) != std::string::npos; at += Sep().size())
            iRelative.replace(at, 1, Sep());
        return Root() + Sep() + iRelative;
    }
    // a, d/, d/b, d/e/, d/e/c
    void MakeThreeLevels() {
        File("a");
        Dir("d");
        File("d/b");
        Dir("d/e");
        File("d/e/c");
    }
    void WalkUnreadableTops();
    void WalkLoops();
    kivtest::TempDir _tmp;
};

}  // namespace

// Level 0 holds the top folder's own entries; a limit of N hands levels 0
// to N (find -mindepth 1 -maxdepth N+1) and enters no folder at level N.
TEST_P(KivXalFileWalkTest, LevelsCountFromTheTopFoldersEntries) {
    MakeThreeLevels();
    const std::map<std::string, int> levels = {{"a", 0}, {"d", 0}, {"d/b", 1}, {"d/e", 1}, {"d/e/c", 2}};
    for (int limit : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(limit);
        Walk walk;
        walk.SetMaxLevel(limit);
        const Walking run = Walked(walk, Root());
        Names expected;
        for (const auto& entry : levels)
            if (limit < 0 || entry.second <= limit) expected.push_back(Below(entry.first));
        EXPECT_EQ(Sorted(run.Paths()), Sorted(expected));
        for (const Seen& entry : run.seen) {
            for (const auto& level : levels) {
                if (Below(level.first) == entry.path) {
                    EXPECT_EQ(entry.level, level.second) << entry.path;
                }
            }
        }
        EXPECT_TRUE(run.failed.empty());
        EXPECT_TRUE(run.finished);
#if !defined(_WIN32)
        const std::string depth = limit < 0 ? "" : "-maxdepth " + std::to_string(limit + 1);
        EXPECT_EQ(run.Paths(), Find(Root(), depth));
#endif
    }
}

// A folder comes before its entries and its subtree right after it, each
// folder's entries in the order the system lists them: find's order.
TEST_P(KivXalFileWalkTest, EntriesComeDepthFirstInListingOrder) {
    for (const char* name : {"m", "b", "z", "q", "a"}) {
        Dir(name);
        for (const char* inner : {"3", "1", "2"}) File(std::string(name) + "/" + inner);
    }
    const Walking run = Walked(Walk(), Root());
    ASSERT_EQ(run.seen.size(), 20u);
    for (std::size_t i = 0; i < run.seen.size(); i += 4) {
        EXPECT_EQ(run.seen[i].kind, Walk::Folder);
        for (std::size_t j = 1; j < 4; ++j)
            EXPECT_EQ(run.seen[i + j].path.compare(0, run.seen[i].path.size() + 1, run.seen[i].path + Sep()),
                      0);
    }
#if !defined(_WIN32)
    EXPECT_EQ(run.Paths(), Find(Root()));
#endif
}

// The top folder's own text starts every path; a separator is added after
// it unless it ends with one.
TEST_P(KivXalFileWalkTest, PathsBeginWithTheTopFolderAsGiven) {
    Dir("d");
    File("d/x");
    for (const std::string& top : {Root() + Sep() + "d", Root() + Sep() + "d" + Sep(), Root() + "/d/"}) {
        SCOPED_TRACE(top);
        const Walking run = Walked(Walk(), top);
        const std::string expected =
            top.back() == '/' || top.back() == Sep()[0] ? top + "x" : top + Sep() + "x";
        EXPECT_EQ(run.Paths(), Names{expected});
        ASSERT_EQ(run.seen.size(), 1u);
        EXPECT_EQ(run.seen[0].name, "x");
    }
}

#if !defined(_WIN32)
// Each kind with links followed and not: followed, a link is what it leads
// to and a folder link is entered; not followed, a link is Other and never
// entered. A dangling link is Other either way. Every link is told as one.
TEST_P(KivXalFileWalkTest, KindsAndLinksFollowedOrNot) {
    File("file");
    Dir("folder");
    File("folder/inner");
    ASSERT_EQ(::mkfifo((_tmp / "fifo").c_str(), 0644), 0);
    Link("file", "to-file");
    Link("folder", "to-folder");
    Link("missing", "dangling");
    struct Case {
        bool follow;
        std::map<std::string, std::pair<Walk::Kind, bool>> expected;
    } cases[] = {
        {true,
         {{"file", {Walk::File, false}},
          {"folder", {Walk::Folder, false}},
          {"folder/inner", {Walk::File, false}},
          {"fifo", {Walk::Other, false}},
          {"to-file", {Walk::File, true}},
          {"to-folder", {Walk::Folder, true}},
          {"to-folder/inner", {Walk::File, false}},
          {"dangling", {Walk::Other, true}}}},
        {false,
         {{"file", {Walk::File, false}},
          {"folder", {Walk::Folder, false}},
          {"folder/inner", {Walk::File, false}},
          {"fifo", {Walk::Other, false}},
          {"to-file", {Walk::Other, true}},
          {"to-folder", {Walk::Other, true}},
          {"dangling", {Walk::Other, true}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.follow);
        Walk walk;
        walk.SetFollowLinks(c.follow);
        const Walking run = Walked(walk, Root());
        ASSERT_EQ(run.seen.size(), c.expected.size());
        for (const auto& entry : c.expected) {
            const Seen* seen = run.Find(Below(entry.first));
            ASSERT_NE(seen, nullptr) << entry.first;
            EXPECT_EQ(seen->kind, entry.second.first) << entry.first;
            EXPECT_EQ(seen->link, entry.second.second) << entry.first;
        }
        EXPECT_TRUE(run.failed.empty());
    }
    // Followed, files only lists what find -L lists as regular files.
    Walk files;
    files.SetFilesOnly(true);
    EXPECT_EQ(Sorted(Walked(files, Root()).Paths()), Sorted(Find(Root(), "-type f")));
}

// Not followed, a link of the walk is what find -P lists.
TEST_P(KivXalFileWalkTest, NotFollowedTheWalkListsWhatFindPLists) {
    MakeThreeLevels();
    Link("d", "up");
    Link("a", "d/e/to-a");
    Walk walk;
    walk.SetFollowLinks(false).SetFilesOnly(true);
    const Names found = kivtest::FindLists("-P '" + Root() + "' -mindepth 1 -type f");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(Sorted(Walked(walk, Root()).Paths()), Sorted(found));
}
#endif

// Skip passes over a folder's subtree (the folder itself was handed); on
// anything else it means Continue. Stop ends the walk at once: nothing more
// is handed, and Run says so.
TEST_P(KivXalFileWalkTest, SkipPrunesASubtreeAndStopEndsTheWalk) {
    MakeThreeLevels();
    Dir("k");
    File("k/inside");
    const auto skipD = [&](const Walk::Entry& iEntry) {
        const std::string name = iEntry.Name();
        return name == "d" || name == "a" ? Walk::Skip : Walk::Continue;
    };
    const Walking skipped = Walked(Walk(), Root(), skipD);
    EXPECT_TRUE(skipped.finished);
    EXPECT_EQ(Sorted(skipped.Paths()), Sorted({Below("a"), Below("d"), Below("k"), Below("k/inside")}));

    int handed = 0;
    const auto stopAtB = [&](const Walk::Entry& iEntry) {
        ++handed;
        return std::string(iEntry.Name()) == "b" ? Walk::Stop : Walk::Continue;
    };
    const Walking stopped = Walked(Walk(), Root(), stopAtB);
    EXPECT_FALSE(stopped.finished);
    ASSERT_FALSE(stopped.seen.empty());
    EXPECT_EQ(stopped.seen.back().path, Below("d/b"));
    EXPECT_EQ(handed, static_cast<int>(stopped.seen.size()));
    EXPECT_EQ(stopped.Find(Below("d/e")), nullptr);
}

// Files only and the pattern choose what is handed, never what is walked:
// folders whose names do not match are still entered.
TEST_P(KivXalFileWalkTest, FilesOnlyAndThePatternChooseWhatIsHandedNotWhatIsWalked) {
    File("a.tif");
    File("notes.txt");
    Dir("scans.tif");
    Dir("sub");
    File("sub/b.tif");
    File("scans.tif/c.tif");
    Walk files;
    files.SetFilesOnly(true);
    EXPECT_EQ(Sorted(Walked(files, Root()).Paths()),
              Sorted({Below("a.tif"), Below("notes.txt"), Below("sub/b.tif"), Below("scans.tif/c.tif")}));
    Walk tifs;
    tifs.SetNamePattern("*.tif");
    EXPECT_EQ(Sorted(Walked(tifs, Root()).Paths()),
              Sorted({Below("a.tif"), Below("scans.tif"), Below("sub/b.tif"), Below("scans.tif/c.tif")}));
    tifs.SetFilesOnly(true);
    EXPECT_EQ(Sorted(Walked(tifs, Root()).Paths()),
              Sorted({Below("a.tif"), Below("sub/b.tif"), Below("scans.tif/c.tif")}));
    // An empty or null pattern hands every name again.
    for (const char* every : {"", static_cast<const char*>(nullptr)}) {
        tifs.SetNamePattern(every);
        EXPECT_EQ(Walked(tifs, Root()).seen.size(), 4u);
    }
}

// "*" takes any run of characters (none included), "?" exactly one, a
// UTF-8 sequence counting as one character; ASCII letters match either case
// on Windows only.
TEST_P(KivXalFileWalkTest, ThePatternMatchesStarsAndQuestionMarks) {
    const Names names = {"a.tif",
                         ".tif",
                         "a.tiff",
                         "B.TIF",
                         "scan01",
                         "scan1",
                         "scan\xC3\xA9"
                         "1",
                         "abc",
                         "aXbXc"};
    for (const std::string& name : names) File(name);
#if defined(_WIN32)
    const bool ignoreCase = true;
#else
    const bool ignoreCase = false;
#endif
    struct Case {
        const char* pattern;
        Names matching;
    } cases[] = {
        {"*.tif", ignoreCase ? Names{".tif", "B.TIF", "a.tif"} : Names{".tif", "a.tif"}},
        {"scan??",
         {"scan01",
          "scan\xC3\xA9"
          "1"}},
        {"scan?", {"scan1"}},
        {"*", names},
        {"a*b*c", {"aXbXc", "abc"}},
        {"*c", {"aXbXc", "abc"}},
        {"?.*", {"B.TIF", "a.tif", "a.tiff"}},
        {"abc*", {"abc"}},
        {"ab", {}},
        {"A.TIF", ignoreCase ? Names{"a.tif"} : Names{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Walk walk;
        walk.SetNamePattern(c.pattern);
        Names handed;
        for (const Seen& entry : Walked(walk, Root()).seen) handed.push_back(entry.name);
        EXPECT_EQ(Sorted(handed), Sorted(c.matching));
    }
}

// Found by the pattern's fuzzer: a star that a literal byte leads into the
// middle of a character goes on from there a byte at a time, as matching by
// every split does; a matcher that kept only its last star and moved it a
// whole character at a time missed "\xBA" at the end here.
TEST_P(KivXalFileWalkTest, AStarAfterALeadByteGoesOnInsideTheCharacter) {
    const std::string name = "\xF1\xBA\x9A\xBA\xF1\xBA\xBA\xBA";
    File(name);
    Walk walk;
    walk.SetNamePattern("*******\xF1*\xBA");
    EXPECT_EQ(Walked(walk, Root()).seen.size(), 1u);
}

// Stars are matched without going back over the name for each of them: a
// pattern of many stars that fails late against a long name finishes (a
// matcher that tried every split would take ages here).
TEST_P(KivXalFileWalkTest, ManyStarsAgainstALongNameFinish) {
    const std::string name(200, 'a');
    File(name);
    std::string failing, matching;
    for (int i = 0; i < 30; ++i) {
        failing += "*a";
        matching += "*a";
    }
    failing += "*b";
    matching += "*";
    for (const auto& c : {std::make_pair(failing, false), std::make_pair(matching, true)}) {
        Walk walk;
        walk.SetNamePattern(c.first.c_str());
        EXPECT_EQ(Walked(walk, Root()).seen.size(), c.second ? 1u : 0u);
    }
}

// Size and modification time of what the entry names, asked once: the
// answer stays the same when the file changes after the first question.
TEST_P(KivXalFileWalkTest, SizeAndTimeAreAskedOnceWhenTheHostAsks) {
    File("five", "12345");
#if !defined(_WIN32)
    const timespec times[2] = {{1000000000, 0}, {1234567890, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (_tmp / "five").c_str(), times, 0), 0);
#endif
    unsigned long long size = 0, later = 0;
    long long seconds = 0;
    long nanoseconds = 0;
    Walked(Walk(), Root(), [&](const Walk::Entry& iEntry) {
        EXPECT_TRUE(iEntry.Size(&size));
        EXPECT_TRUE(kivtest::WriteFile(iEntry.Path(), "longer than five"));
        EXPECT_TRUE(iEntry.Size(&later));
        EXPECT_TRUE(iEntry.ModificationTime(&seconds, &nanoseconds));
        EXPECT_TRUE(iEntry.Size(nullptr));
        EXPECT_TRUE(iEntry.ModificationTime(nullptr, nullptr));
        return Walk::Continue;
    });
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(later, 5u);
#if !defined(_WIN32)
    EXPECT_EQ(seconds, 1234567890);
    EXPECT_EQ(nanoseconds, 500);
    // A dangling link has no status: the outputs are left as they were.
    bool untouchedOutputs = true;
    Link("missing", "dangling");
    Walked(Walk(), Root(), [&](const Walk::Entry& iEntry) {
        if (std::string(iEntry.Name()) != "dangling") return Walk::Continue;
        unsigned long long kept = 7;
        long long keptSeconds = 8;
        long keptNanoseconds = 9;
        untouchedOutputs = !iEntry.Size(&kept) && !iEntry.ModificationTime(&keptSeconds, &keptNanoseconds) &&
                           kept == 7 && keptSeconds == 8 && keptNanoseconds == 9;
        return Walk::Continue;
    });
    EXPECT_TRUE(untouchedOutputs);
    // Not followed, a link's own size is the length of its target's text.
    Link("five", "to-five");
    Walk notFollowed;
    notFollowed.SetFollowLinks(false);
    Walked(notFollowed, Root(), [&](const Walk::Entry& iEntry) {
        if (std::string(iEntry.Name()) == "to-five") {
            EXPECT_TRUE(iEntry.Size(&size));
        }
        return Walk::Continue;
    });
    EXPECT_EQ(size, 4u);
#else
    EXPECT_GT(seconds, 1000000000);
#endif
}

// A top folder that cannot be read is a failure like any other, with the
// system's reason; nothing is handed and nothing is written anywhere.
TEST_P(KivXalFileWalkTest, ATopThatCannotBeReadIsAFailure) {
    File("file");
    CoutCapture capture;
    const std::string errors = kivtest::CaptureStandardError([&] { WalkUnreadableTops(); });
    EXPECT_EQ(capture.Text() + errors, "");
}

void KivXalFileWalkTest::WalkUnreadableTops() {
    for (const std::string& top : {_tmp / "missing", _tmp / "file"}) {
        SCOPED_TRACE(top);
        const Walking run = Walked(Walk(), top);
        EXPECT_TRUE(run.finished);
        EXPECT_TRUE(run.seen.empty());
        ASSERT_EQ(run.failed.size(), 1u);
        EXPECT_EQ(run.failed[0].path, top);
        EXPECT_FALSE(run.failed[0].text.empty());
        EXPECT_EQ(run.failed[0].repeats, "");
#if !defined(_WIN32)
        const int error = top == _tmp / "missing" ? ENOENT : ENOTDIR;
        EXPECT_EQ(run.failed[0], (Failed{top, error, std::strerror(error), ""}));
#endif
        // Without a failure callable the walk says nothing.
        EXPECT_TRUE(Walk().Run(top.c_str(), [](const Walk::Entry&) { return Walk::Continue; }));
    }
#if !defined(_WIN32)
    // A NUL byte would cut the path short: refused, not walked elsewhere.
    const std::string cut = Root() + std::string(1, '\0') + "x";
    const Walking refused = Walked(Walk(), cut);
    EXPECT_TRUE(refused.seen.empty());
    ASSERT_EQ(refused.failed.size(), 1u);
    EXPECT_EQ(refused.failed[0].error, EINVAL);
#endif
}

// A folder already open higher on the branch is handed but not entered
// again; the failure names it and the folder it repeats, as its path was
// handed (the top folder as given).
TEST_P(KivXalFileWalkTest, ALoopIsHandedOnceAndReported) {
    Dir("d");
    File("d/f");
#if defined(_WIN32)
    if (!kivtest::MakeSymbolicLink(Root(), _tmp / "d\\up")) GTEST_SKIP() << "no right to make links";
#else
    Link("..", "d/up");
#endif
    Link("d", "side");
    CoutCapture capture;
    const std::string errors = kivtest::CaptureStandardError([&] { WalkLoops(); });
    EXPECT_EQ(capture.Text() + errors, "");
}

void KivXalFileWalkTest::WalkLoops() {
    for (const std::string& top : {Root(), Root() + Sep()}) {
        SCOPED_TRACE(top);
        const std::string joined = top.back() == Sep()[0] ? top : top + Sep();
        const Walking run = Walked(Walk(), top);
        EXPECT_TRUE(run.finished);
        const Seen* up = run.Find(joined + "d" + Sep() + "up");
        ASSERT_NE(up, nullptr);
        EXPECT_EQ(up->kind, Walk::Folder);
        EXPECT_TRUE(up->link);
        const Failed loop{joined + "d" + Sep() + "up", kLoopError, "file system loop", top};
        const Failed sideLoop{joined + "side" + Sep() + "up", kLoopError, "file system loop", top};
        EXPECT_EQ(run.failed.size(), 2u);
        EXPECT_NE(std::find(run.failed.begin(), run.failed.end(), loop), run.failed.end());
        EXPECT_NE(std::find(run.failed.begin(), run.failed.end(), sideLoop), run.failed.end());
        EXPECT_EQ(run.seen.size(), 6u);  // d, d/f, d/up, side, side/f, side/up
    }
}

#if !defined(_WIN32)
// A folder the walk may not read is reported with the system's reason and
// the rest of the tree is walked; it is handed as a folder all the same.
// Root may read everything: the walk runs as nobody in a child process.
TEST_P(KivXalFileWalkTest, AnUnreadableFolderIsReportedWithItsReason) {
    Dir("open");
    Dir("closed");
    File("open/a");
    File("closed/b");
    ASSERT_EQ(::chmod(Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((_tmp / "open").c_str(), 0755), 0);
    ASSERT_EQ(::chmod((_tmp / "closed").c_str(), 0), 0);
    const bool reported = SucceedsInChild(
        [&] {
            if (!kivtest::BecomeNobody()) return false;
            CoutCapture capture;
            const Walking run = Walked(Walk(), Root());
            const Failed expected{_tmp / "closed", EACCES, "Permission denied", ""};
            const bool right =
                run.failed.size() == 1 && run.failed[0] == expected && run.finished &&
                Sorted(run.Paths()) == Names{_tmp / "closed", _tmp / "open", _tmp / "open/a"} &&
                capture.Text().empty();
            if (!right && !run.failed.empty()) std::fprintf(stderr, "%s\n", run.failed[0].text.c_str());
            return right;
        },
        30);
    EXPECT_TRUE(reported);
    ::chmod((_tmp / "closed").c_str(), 0755);
}

// Names are handed byte for byte: a backslash is no separator, a line end
// or bytes that are no UTF-8 are kept, and every byte but '/' and NUL comes
// through; find lists the same paths.
TEST_P(KivXalFileWalkTest, NamesAreHandedByteForByte) {
    Dir("dir\\bs");
    File("dir\\bs/f");
    Dir("end\\");
    File("end\\/g");
    File("line\nend");
    File("bad\xFF\xFEutf8");
    Names expected = {"dir\\bs", "dir\\bs/f", "end\\", "end\\/g", "line\nend", "bad\xFF\xFEutf8"};
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == '/') continue;
        const std::string name = std::string("b") + static_cast<char>(byte) + "e";
        File(name);
        expected.push_back(name);
    }
    const Walking run = Walked(Walk(), Root());
    Names relative;
    for (const Seen& entry : run.seen) {
        ASSERT_EQ(entry.path.compare(0, Root().size() + 1, Root() + "/"), 0);
        relative.push_back(entry.path.substr(Root().size() + 1));
        EXPECT_EQ(entry.name, relative.back().substr(relative.back().rfind('/') + 1));
    }
    EXPECT_EQ(Sorted(relative), Sorted(expected));
    EXPECT_EQ(run.Paths(), Find(Root()));
    EXPECT_TRUE(run.failed.empty());
}

// The walk holds no descriptor while it descends: a tree far deeper than the
// descriptors the process may open is walked whole, one whose paths are
// longer than the system opens at once included, and the deepest file's
// size is still told.
TEST_P(KivXalFileWalkTest, DeepTreesAreWalkedWhole) {
    struct Case {
        const char* name;
        int levels;
    } cases[] = {{"d", 300}, {"dd", 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        const std::string top = _tmp / c.name;
        ASSERT_EQ(::mkdir(top.c_str(), 0755), 0);
        ASSERT_TRUE(MakeChain(top, c.name, c.levels));
        const bool whole = SucceedsInChild(
            [&] {
                if (!kivtest::LimitDescriptors(64)) return false;
                int files = 0, sized = 0, deepest = -1;
                Walk walk;
                walk.SetFilesOnly(true);
                const Walking run = Walked(walk, top, [&](const Walk::Entry& iEntry) {
                    unsigned long long size = 0;
                    ++files;
                    if (iEntry.Size(&size) && size == 3) ++sized;
                    deepest = std::max(deepest, iEntry.Level());
                    return Walk::Continue;
                });
                if (files != c.levels || sized != c.levels || deepest != c.levels - 1 || !run.failed.empty())
                    std::fprintf(stderr, "%d files, %d sized, deepest %d\n", files, sized, deepest);
                return files == c.levels && sized == c.levels && deepest == c.levels - 1 &&
                       run.failed.empty();
            },
            60);
        EXPECT_TRUE(whole);
    }
}

// Reading ahead holds descriptors of its own, bounded too: a deep tree with
// several folders at each level is walked whole on eight threads under a
// limit of 64 descriptors, however many siblings wait to be walked.
TEST_P(KivXalFileWalkTest, ReadingAheadKeepsDescriptorsBounded) {
    std::string level;
    for (int depth = 0; depth < 120; ++depth) {
        for (int sibling = 0; sibling < 4; ++sibling) {
            Dir(level + "s" + std::to_string(sibling));
            File(level + "s" + std::to_string(sibling) + "/f");
        }
        level += "s0/";
    }
    const bool whole = SucceedsInChild(
        [&] {
            if (!kivtest::LimitDescriptors(64)) return false;
            Walk walk;
            walk.SetFilesOnly(true).SetThreads(8);
            const Walking run = WalkOnce(walk, Root(), nullptr);
            if (run.seen.size() != 480 || !run.failed.empty())
                std::fprintf(stderr, "%zu files, %zu failures\n", run.seen.size(), run.failed.size());
            return run.seen.size() == 480 && run.failed.empty();
        },
        60);
    EXPECT_TRUE(whole);
}

// What the host's callables throw passes through the walk, which holds no
// descriptor of its own afterwards.
TEST_P(KivXalFileWalkTest, ExceptionsPassThroughAndLeakNoDescriptor) {
    ASSERT_TRUE(MakeChain(Root(), "d", 5));
    Link("..", "d/d/up");
    const int before = OpenDescriptorCount();
    Walk walk = Threaded();
    EXPECT_THROW(walk.Run(Root().c_str(),
                          [](const Walk::Entry& iEntry) {
                              if (iEntry.Level() == 3) throw std::runtime_error("deep");
                              return Walk::Continue;
                          }),
                 std::runtime_error);
    EXPECT_EQ(OpenDescriptorCount(), before);
    walk.OnFailure([](const Walk::Failure&) { throw std::logic_error("failure"); });
    EXPECT_THROW(walk.Run(Root().c_str(), [](const Walk::Entry&) { return Walk::Continue; }),
                 std::logic_error);
    EXPECT_EQ(OpenDescriptorCount(), before);
}
#endif

// A walk keeps no state between runs or across threads: one const walk run
// on several threads at once hands each the whole tree, in the same order.
TEST_P(KivXalFileWalkTest, WalksOnSeveralThreadsAreIndependent) {
    for (int i = 0; i < 10; ++i) {
        Dir("d" + std::to_string(i));
        for (int j = 0; j < 10; ++j) File("d" + std::to_string(i) + "/f" + std::to_string(j));
    }
    Walk walk = Threaded();
    walk.SetNamePattern("f*");
    const Walk& shared = walk;
    const Names expected = Walked(walk, Root()).Paths();
    ASSERT_EQ(expected.size(), 100u);
    std::vector<Names> found(4);
    std::vector<std::thread> threads;
    for (Names& result : found)
        threads.emplace_back([&result, &shared, this] {
            shared.Run(Root().c_str(), [&result](const Walk::Entry& iEntry) {
                unsigned long long size = 0;
                if (iEntry.Size(&size)) result.emplace_back(iEntry.Path(), iEntry.PathLength());
                return Walk::Continue;
            });
        });
    for (std::thread& thread : threads) thread.join();
    for (const Names& result : found) EXPECT_EQ(result, expected);
}

// Whatever the threads, every callable runs on the calling thread, one at
// a time, in the order of the walk on one thread; Skip and Stop hold there.
TEST_P(KivXalFileWalkTest, CallablesRunOnTheCallingThreadInTheOneThreadOrder) {
    for (int i = 0; i < 12; ++i) {
        const std::string folder = "d" + std::to_string(i);
        Dir(folder);
        File(folder + "/f");
        for (int j = 0; j < 4; ++j) {
            Dir(folder + "/e" + std::to_string(j));
            File(folder + "/e" + std::to_string(j) + "/g");
        }
    }
    Link("d3", "d5/e1/up-link");
    const std::thread::id caller = std::this_thread::get_id();
    const auto decide = [&](const Walk::Entry& iEntry) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        const std::string name = iEntry.Name();
        if (name == "e2") return Walk::Skip;
        return iEntry.Path() == Below("d9/e3/g") ? Walk::Stop : Walk::Continue;
    };
    Walk one;
    one.SetThreads(1).SetFolderFilter([&](const Walk::Entry& iEntry) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        return std::string(iEntry.Name()) != "e0";
    });
    const Walking sequential = WalkOnce(one, Root(), decide);
    ASSERT_FALSE(sequential.finished);
    for (int threads : {GetParam(), 2, 8}) {
        SCOPED_TRACE(threads);
        Walk walk(one);
        walk.SetThreads(threads);
        const Walking run = WalkOnce(walk, Root(), decide);
        EXPECT_EQ(run.Paths(), sequential.Paths());
        EXPECT_EQ(run.failed, sequential.failed);
        EXPECT_FALSE(run.finished);
    }
}

// The folder filter hears every folder, whatever files only and the pattern
// hide from the entry callable; a folder it refuses is neither handed nor
// read (a refused folder that cannot be read is no failure).
TEST_P(KivXalFileWalkTest, AFolderTheFilterRefusesIsNeitherHandedNorRead) {
    File("a.tif");
    Dir(".git");
    File(".git/b.tif");
    Dir("scans");
    File("scans/c.tif");
    Dir("scans/.cache");
    File("scans/.cache/d.tif");
    Names asked;
    Walk walk;
    walk.SetFilesOnly(true).SetNamePattern("*.tif").SetFolderFilter([&asked](const Walk::Entry& iEntry) {
        asked.emplace_back(iEntry.Path(), iEntry.PathLength());
        return iEntry.Name()[0] != '.';
    });
    const Walking run = Walked(walk, Root());
    EXPECT_EQ(Sorted(run.Paths()), Sorted({Below("a.tif"), Below("scans/c.tif")}));
    EXPECT_EQ(Sorted(asked), Sorted({Below(".git"), Below("scans"), Below("scans/.cache")}));
    EXPECT_TRUE(run.failed.empty());
    // Accepted folders are handed as before, refused ones are not.
    walk.SetFilesOnly(false).SetNamePattern(nullptr);
    EXPECT_NE(Walked(walk, Root()).Find(Below("scans")), nullptr);
    EXPECT_EQ(Walked(walk, Root()).Find(Below(".git")), nullptr);
#if !defined(_WIN32)
    ASSERT_EQ(::chmod(Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((_tmp / ".git").c_str(), 0), 0);
    const bool unread = SucceedsInChild(
        [&] {
            if (!kivtest::BecomeNobody()) return false;
            return Walked(walk, Root()).failed.empty();
        },
        30);
    EXPECT_TRUE(unread);
    ::chmod((_tmp / ".git").c_str(), 0755);
#endif
}

// Extensions choose among files only, each given with its dot or without,
// matched exactly or with ASCII letters of either case alike.
TEST_P(KivXalFileWalkTest, ExtensionsChooseTheFilesHanded) {
    for (const char* name : {"a.tif", "b.TIF", ".tif", "tif", "c.tiff", "d.jpg", "e.tar.gz"}) File(name);
    Dir("f.txt");
    struct Case {
        Names extensions;
        bool ignoreCase;
        Names handed;
    } cases[] = {
        {{".tif"}, true, {".tif", "a.tif", "b.TIF", "f.txt"}},
        {{"tif"}, false, {".tif", "a.tif", "f.txt"}},
        {{".tif", ".JPG"}, true, {".tif", "a.tif", "b.TIF", "d.jpg", "f.txt"}},
        {{".tar.gz"}, false, {"e.tar.gz", "f.txt"}},
        {{}, false, {".tif", "a.tif", "b.TIF", "c.tiff", "d.jpg", "e.tar.gz", "f.txt", "tif"}},
    };
    for (const Case& c : cases) {
        KivListValKivUnicodeString extensions;
        std::string trace;
        for (const std::string& extension : c.extensions) {
            extensions.Append(KivUnicodeString(extension.c_str()));
            trace += extension + " ";
        }
        SCOPED_TRACE(trace + (c.ignoreCase ? "ignoring case" : "exactly"));
        Walk walk;
        walk.SetExtensions(extensions, c.ignoreCase);
        Names expected;
        for (const std::string& name : c.handed) expected.push_back(Below(name));
        EXPECT_EQ(Sorted(Walked(walk, Root()).Paths()), Sorted(expected));
    }
}

#if !defined(_WIN32)
// Without an answer the system's reason is told, 0 with one.
TEST_P(KivXalFileWalkTest, SizeAndTimeTellTheReasonWithoutAnAnswer) {
    File("five", "12345");
    Link("missing", "dangling");
    std::map<std::string, std::pair<bool, int>> told;
    Walked(Walk(), Root(), [&](const Walk::Entry& iEntry) {
        unsigned long long size = 0;
        long long seconds = 0;
        int sizeError = -1, timeError = -1;
        const bool sized = iEntry.Size(&size, &sizeError);
        const bool timed = iEntry.ModificationTime(&seconds, nullptr, &timeError);
        EXPECT_EQ(sized, timed);
        EXPECT_EQ(sizeError, timeError);
        told[iEntry.Name()] = {sized, sizeError};
        return Walk::Continue;
    });
    EXPECT_EQ(told["five"], std::make_pair(true, 0));
    EXPECT_EQ(told["dangling"], std::make_pair(false, ENOENT));
}

#if defined(__linux__)
// Walks the folder that KIVXAL_WALK_TOP names, writing a line for each
// failure ("failure PATH ERROR") and each entry ("entry PATH"). On one
// thread: strace counts the calls of each thread apart.
TEST(KivXalFileWalkChild, WritesWhatTheWalkHands) {
    const char* top = std::getenv("KIVXAL_WALK_TOP");
    if (top == nullptr) GTEST_SKIP() << "runs only as a child process";
    Walk walk;
    walk.SetThreads(1).OnFailure([](const Walk::Failure& iFailure) {
        std::printf("failure %s %d\n", iFailure.Path(), iFailure.Error());
    });
    walk.Run(top, [](const Walk::Entry& iEntry) {
        std::printf("entry %s\n", iEntry.Path());
        return Walk::Continue;
    });
}

// The identity of a folder, asked of the system as it is opened, made to
// fail with EIO in turn: for the top, then for its subfolder. Each time the
// folder is a failure with that reason, nothing below it is handed, and no
// entry is handed twice (a walk that went on without the top's identity
// followed the link back to it once).
TEST_P(KivXalFileWalkTest, AFolderWhoseIdentityCannotBeToldIsAFailure) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace to make a call fail";
    Dir("d");
    File("d/f");
    Link("..", "d/up");
    struct Case {
        int failing;  // the status query made to fail
        std::string folder;
        Names handed;
    } cases[] = {
        {1, Root(), {}},
        {2, Below("d"), {Below("d")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const kivtest::ChildResult child = kivtest::RunChild(
            {"/usr/bin/env", "strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=statx", "-e",
             "inject=statx:error=EIO:when=" + std::to_string(c.failing), kivtest::SelfPath(),
             "--gtest_filter=KivXalFileWalkChild.WritesWhatTheWalkHands"},
            {{"KIVXAL_WALK_TOP", Root()}});
        if (child.out.find("[  PASSED  ]") == std::string::npos) GTEST_SKIP() << "strace cannot trace here";
        Names handed, failures;
        std::istringstream lines(child.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("entry ", 0) == 0) handed.push_back(line.substr(6));
            if (line.rfind("failure ", 0) == 0) failures.push_back(line.substr(8));
        }
        EXPECT_EQ(failures, Names{c.folder + " " + std::to_string(EIO)});
        EXPECT_EQ(handed, c.handed);
    }
}
#endif

// A link whose target cannot be examined for another reason than its
// absence is handed as Other, then reported with the system's reason; a
// dangling link is no failure.
TEST_P(KivXalFileWalkTest, ALinkWhoseTargetCannotBeExaminedIsReported) {
    Link("self", "self");
    Link("missing", "dangling");
    Dir("closed");
    Dir("closed/d");
    File("closed/d/f");
    Link("closed/d", "into-closed");
    const Walking run = Walked(Walk(), Root());
    const Seen* self = run.Find(Below("self"));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->kind, Walk::Other);
    EXPECT_TRUE(self->link);
    ASSERT_EQ(run.failed.size(), 1u);
    EXPECT_EQ(run.failed[0], (Failed{Below("self"), ELOOP, std::strerror(ELOOP), ""}));
    // closed/ may not be searched: the link into it cannot be followed.
    ASSERT_EQ(::chmod(Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((_tmp / "closed").c_str(), 0), 0);
    const bool reported = SucceedsInChild(
        [&] {
            if (!kivtest::BecomeNobody()) return false;
            const Walking closed = Walked(Walk(), Root());
            const Failed denied{Below("into-closed"), EACCES, std::strerror(EACCES), ""};
            const Failed unread{Below("closed"), EACCES, std::strerror(EACCES), ""};
            return closed.failed.size() == 3 &&
                   std::find(closed.failed.begin(), closed.failed.end(), denied) != closed.failed.end() &&
                   std::find(closed.failed.begin(), closed.failed.end(), unread) != closed.failed.end();
        },
        30);
    EXPECT_TRUE(reported);
    ::chmod((_tmp / "closed").c_str(), 0755);
}
#endif

// A folder whose listing takes several reads of the system is read whole,
// each name once.
TEST_P(KivXalFileWalkTest, AFolderOfManyEntriesIsReadWhole) {
    Names expected;
    for (int i = 0; i < 700; ++i) {
        const std::string name = std::to_string(i) + std::string(120, 'n');
        File(name);
        expected.push_back(Below(name));
    }
    EXPECT_EQ(Sorted(Walked(Walk(), Root()).Paths()), Sorted(expected));
}

// Copies carry every option and are independent of their source.
TEST_P(KivXalFileWalkTest, CopiesCarryTheOptions) {
    MakeThreeLevels();
    Walk original;
    original.SetMaxLevel(1).SetFilesOnly(true).SetNamePattern("?");
    Walk copy(original);
    Walk assigned;
    assigned = original;
    original.SetMaxLevel(-1).SetFilesOnly(false).SetNamePattern(nullptr);
    for (const Walk* walk : {&copy, &assigned})
        EXPECT_EQ(Sorted(Walked(*walk, Root()).Paths()), Sorted({Below("a"), Below("d/b")}));
    EXPECT_EQ(Walked(original, Root()).seen.size(), 5u);
}

#if defined(_WIN32)
// Windows' paths below the top folder take its separator; the top folder
// stays as given, slashes included.
TEST_P(KivXalFileWalkTest, WindowsPathsTakeTheBackslashBelowTheTop) {
    MakeThreeLevels();
    std::string slashed = Root();
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const Walking run = Walked(Walk(), slashed);
    EXPECT_EQ(Sorted(run.Paths()), Sorted({slashed + "\\a", slashed + "\\d", slashed + "\\d\\b",
                                           slashed + "\\d\\e", slashed + "\\d\\e\\c"}));
}

// A link to a folder (a symbolic link or junction) is told as a link:
// followed, it is a Folder and entered; not followed, Other and not entered.
TEST_P(KivXalFileWalkTest, WindowsFolderLinksAreToldAndFollowedOrNot) {
    Dir("folder");
    File("folder/inner");
    if (!kivtest::MakeSymbolicLink(_tmp / "folder", _tmp / "to-folder"))
        GTEST_SKIP() << "no right to make links";
    for (bool follow : {true, false}) {
        SCOPED_TRACE(follow);
        Walk walk;
        walk.SetFollowLinks(follow);
        const Walking run = Walked(walk, Root());
        const Seen* link = run.Find(Below("to-folder"));
        ASSERT_NE(link, nullptr);
        EXPECT_TRUE(link->link);
        EXPECT_EQ(link->kind, follow ? Walk::Folder : Walk::Other);
        EXPECT_EQ(run.Find(Below("to-folder/inner")) != nullptr, follow);
        EXPECT_FALSE(run.Find(Below("folder"))->link);
    }
}

namespace {

// Size and write time of a file (100 ns units since 1601) as its own status
// query tells them, links followed unless iOwn; false when it cannot be
// opened.
bool OwnStatus(const std::string& iPath, bool iOwn, unsigned long long* oSize, unsigned long long* oWritten) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (iOwn ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE file = CreateFileW(kivtest::Wide(iPath).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool told = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!told) return false;
    *oSize = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    *oWritten = (static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                info.ftLastWriteTime.dwLowDateTime;
    return true;
}

// A time in seconds and 100 ns units since 1970 as a file time: 100 ns
// units since 1601.
unsigned long long FileTimeOf(long long iUnixSeconds, long long iUnits) {
    return static_cast<unsigned long long>((iUnixSeconds + 11644473600LL) * 10000000 + iUnits);
}

bool SetWriteTime(const std::string& iPath, unsigned long long iWritten) {
    HANDLE file = CreateFileW(kivtest::Wide(iPath).c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const FILETIME time{static_cast<DWORD>(iWritten), static_cast<DWORD>(iWritten >> 32)};
    const bool set = SetFileTime(file, nullptr, nullptr, &time) != 0;
    CloseHandle(file);
    return set;
}

// A sparse file of iSize bytes, none of them written; false where the file
// system has no sparse files.
bool MakeSparse(const std::string& iPath, long long iSize) {
    HANDLE file =
        CreateFileW(kivtest::Wide(iPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD returned = 0;
    LARGE_INTEGER end;
    end.QuadPart = iSize;
    const bool made = DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr) &&
                      SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return made;
}

}  // namespace

// The size and time the walk gives are those of the file's own status query
// (links followed or not as the walk follows them), for files below and
// above 4 GiB, folders and folder links alike; each file's time is set
// apart from the others', so that no file is given another's.
TEST_P(KivXalFileWalkTest, WindowsSizesAndTimesAreTheFilesOwn) {
    File("empty", "");
    File("five", "12345");
    Dir("folder");
    File("folder/inner", "123");
    Names made = {"empty", "five", "folder", "folder\\inner"};
    const bool sparse = MakeSparse(_tmp / "big", (5LL << 30) + 7);
    if (sparse) made.push_back("big");
    for (std::size_t i = 0; i < made.size(); ++i)
        ASSERT_TRUE(SetWriteTime(_tmp / made[i], FileTimeOf(1234567890 + i, 5 + i))) << made[i];
    const bool linked = kivtest::MakeSymbolicLink(_tmp / "folder", _tmp / "to-folder");
    for (bool follow : {true, false}) {
        SCOPED_TRACE(follow ? "links followed" : "links not followed");
        using Status = std::pair<unsigned long long, unsigned long long>;  // size, file time
        std::map<std::string, std::pair<bool, Status>> given;
        Walk walk;
        walk.SetFollowLinks(follow);
        Walked(walk, Root(), [&](const Walk::Entry& iEntry) {
            unsigned long long size = 0;
            long long seconds = 0;
            long nanoseconds = 0;
            const bool told = iEntry.Size(&size) && iEntry.ModificationTime(&seconds, &nanoseconds);
            given[iEntry.Path() + Root().size() + 1] = {told, {size, FileTimeOf(seconds, nanoseconds / 100)}};
            return Walk::Continue;
        });
        Names expected = made;
        if (linked) expected.push_back("to-folder");
        if (linked && follow) expected.push_back("to-folder\\inner");
        EXPECT_EQ(given.size(), expected.size());
        for (const std::string& name : expected) {
            SCOPED_TRACE(name);
            Status own;
            ASSERT_TRUE(OwnStatus(_tmp / name, !follow, &own.first, &own.second));
            EXPECT_EQ(given[name], std::make_pair(true, own));
        }
        EXPECT_EQ(given["five"].second, Status(5, FileTimeOf(1234567891, 6)));
        if (sparse) {
            EXPECT_EQ(given["big"].second.first, (5ULL << 30) + 7);
        }
        if (linked && follow) {
            EXPECT_EQ(given["to-folder"].second, given["folder"].second);
        }
    }
    if (!sparse) GTEST_SKIP() << "no sparse files here: the file above 4 GiB was left out";
}

// The size and time are those the listing told, with no file opened for
// them: files and a folder removed once the walk is under way are still
// given those they were listed with, where an open would find nothing; a
// link followed, those its target told when the listing examined it.
TEST_P(KivXalFileWalkTest, WindowsSizesAreTheListingsWithNoFileOpened) {
    std::map<std::string, unsigned long long> sizes = {{"a", 1}, {"bb", 2}, {"ccc", 3}};
    for (const auto& file : sizes) File(file.first, std::string(file.second, 'x'));
    Dir("d");
    unsigned long long written = 0;
    ASSERT_TRUE(OwnStatus(_tmp / "d", false, &sizes["d"], &written));
    if (kivtest::MakeSymbolicLink(_tmp / "d", _tmp / "to-d")) sizes["to-d"] = sizes["d"];
    std::map<std::string, unsigned long long> given;
    Walk walk;
    walk.SetMaxLevel(0);
    Walked(walk, Root(), [&](const Walk::Entry& iEntry) {
        if (given.empty()) {
            for (const char* file : {"a", "bb", "ccc"})
                EXPECT_TRUE(DeleteFileW(kivtest::Wide(_tmp / file).c_str()));
            EXPECT_TRUE(RemoveDirectoryW(kivtest::Wide(_tmp / "d").c_str()));
        }
        unsigned long long size = 0;
        long long seconds = 0;
        EXPECT_TRUE(iEntry.Size(&size)) << iEntry.Path();
        EXPECT_TRUE(iEntry.ModificationTime(&seconds, nullptr)) << iEntry.Path();
        given[iEntry.Name()] = size;
        return Walk::Continue;
    });
    EXPECT_EQ(given, sizes);
}

// A drive alone names its working folder: what the walk hands is in that
// folder ("C:name"), never in the drive's root ("C:\\name").
TEST_P(KivXalFileWalkTest, WindowsADriveAloneIsWalkedInItsWorkingFolder) {
    File("only-here.txt");
    Dir("sub");
    File("sub/below.txt");
    const kivtest::InWorkingDirectory working(Root());
    ASSERT_TRUE(working.Entered());
    const std::string drive = Root().substr(0, 2);
    const Walking run = Walked(Walk(), drive);
    EXPECT_EQ(Sorted(run.Paths()),
              Sorted({drive + "only-here.txt", drive + "sub", drive + "sub\\below.txt"}));
    EXPECT_TRUE(run.failed.empty());
}

// A missing top folder gives Windows' own code and message.
TEST_P(KivXalFileWalkTest, WindowsFailuresGiveTheWin32Code) {
    const Walking run = Walked(Walk(), _tmp / "missing");
    ASSERT_EQ(run.failed.size(), 1u);
    EXPECT_TRUE(run.failed[0].error == ERROR_FILE_NOT_FOUND || run.failed[0].error == ERROR_PATH_NOT_FOUND)
        << run.failed[0];
    EXPECT_FALSE(run.failed[0].text.empty());
    EXPECT_NE(run.failed[0].text.back(), '.');
}
#endif

INSTANTIATE_TEST_SUITE_P(Threads, KivXalFileWalkTest, ::testing::Values(0, 4));
