#include "KivXalFile.h"

#include "KivCheck.h"
#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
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

// An entry whose status cannot be read and whose name is all extension
// (".x") counts as a directory, as the path object says of such a path: the
// filter hears of it and the search reports it as not found. Any other
// unreadable entry is passed over.
TEST_F(KivXalFileSearch, UnreadableEntriesFollowThePathObject) {
    ASSERT_EQ(::symlink("nowhere", (_tmp / ".dangling").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (_tmp / "dangling.lnk").c_str()), 0);
    Names askedDirs;
    CoutCapture capture;
    const auto found = Search(Root(), -1, [&](KivUnicodeString iName, bool iIsDir) {
        EXPECT_TRUE(iIsDir) << iName.ConvertToChar();
        askedDirs.push_back(iName.ConvertToChar());
        return true;
    });
    EXPECT_EQ(found.Size(), 0);
    EXPECT_EQ(askedDirs, Names{".dangling"});
    EXPECT_EQ(capture.Text(), "Not found directory : " + Root() + "/.dangling\n");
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
    // A bounded search is left as it is: it ends by itself.
    EXPECT_GT(Search(Root(), 3, AcceptAll).Size(), 0);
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

namespace {
std::string gCheck;
void RecordCheck(const char* iExpression, const char*, int) {
    gCheck = iExpression;
}
}  // namespace

TEST_F(KivXalFileSearch, AnEmptyFilterIsRefused) {
    File("f");
    const KivCheckHandler previous = KivSetCheckHandler(RecordCheck);
    gCheck.clear();
    EXPECT_EQ(Search(Root(), -1, std::function<bool(KivUnicodeString, bool)>()).Size(), 0);
    KivSetCheckHandler(previous);
    EXPECT_EQ(gCheck, "iFilter");
}

// To the path object a backslash is a separator: the entry "x\y" is taken
// as x/y below the directory, which names a directory here and nothing in a
// second directory.
TEST_F(KivXalFileSearch, ABackslashInANameIsASeparator) {
    Dir("x");
    Dir("x/y");
    File("x/y/inner");
    File("x\\y");
    Dir("other");
    File("other/p\\q");
    Names askedDirs;
    CoutCapture capture;
    Search(Root(), 0, [&](KivUnicodeString iName, bool iIsDir) {
        if (iIsDir) askedDirs.push_back(iName.ConvertToChar());
        return true;
    });
    EXPECT_EQ(Sorted(askedDirs), (Names{"other", "x", "x\\y"}));
    EXPECT_EQ(Search(_tmp / "other", 0, AcceptAll).Size(), 0);
}
