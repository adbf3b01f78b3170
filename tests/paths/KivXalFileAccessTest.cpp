#include "KivXalFile.h"

#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <set>
#include <string>

namespace {

std::string Text(const KivUnicodeString& iText) {
    return iText.ConvertToChar();
}

KivXalFile At(const std::string& iPath) {
    return KivXalFile(KivUnicodeString(iPath.c_str()));
}

std::set<std::string> Listed(const std::string& iDirectory) {
    std::set<std::string> names;
    if (DIR* dir = ::opendir(iDirectory.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

bool Exists(const std::string& iPath) {
    struct stat status;
    return ::lstat(iPath.c_str(), &status) == 0;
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
    ASSERT_TRUE(kivtest::WriteFile(Path("run.sh"), "x"));
    ASSERT_EQ(::chmod(Path("run.sh").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Path("sub").c_str(), 0755), 0);

    EXPECT_EQ(At(Path("missing.txt")).Exist(KivXalFile::File), 0);
    EXPECT_EQ(At(Path("rw.txt")).Exist(KivXalFile::File), 7);
    EXPECT_EQ(At(Path("run.sh")).Exist(KivXalFile::File), 15);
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
    EXPECT_EQ(KivXalFile::IsExisting("/dev/null"), KivXalFile::Nothing);
}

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
    ASSERT_EQ(::mkdir(Path("src.d").c_str(), 0755), 0);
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

// One file under two names is the same path: copying or moving it onto
// itself would lose it (a move of a link onto its file leaves a link to
// itself; a rename between hard links does nothing yet reports success).
TEST_F(KivXalFileAccess, OneFileUnderTwoNamesIsTheSamePath) {
    ASSERT_EQ(::mkdir(Path("d").c_str(), 0755), 0);
    ASSERT_TRUE(kivtest::WriteFile(Path("a"), "data"));
    ASSERT_EQ(::symlink("a", Path("la").c_str()), 0);
    ASSERT_EQ(::link(Path("a").c_str(), Path("ha").c_str()), 0);
    struct Case {
        const char* what;
        std::string source, target;
    } cases[] = {
        {"link onto its file", Path("la"), Path("a")},
        {"file onto a link to it", Path("a"), Path("la")},
        {"hard link onto its twin", Path("ha"), Path("a")},
        {"another spelling", Path("a"), _tmp.Path() + "/./a"},
        {"through a parent", Path("d/../a"), Path("a")},
    };
    for (const Case& c : cases) {
        for (bool move : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (move ? ", move" : ", copy"));
            KivXalFile source = At(c.source);
            KivXalFile target = At(c.target);
            EXPECT_EQ(move ? source.MoveTo(target, true) : source.CopyTo(target, true), 0);
            EXPECT_EQ(kivtest::ReadFile(Path("a")), "data");
            EXPECT_EQ(Listed(_tmp.Path()), (std::set<std::string>{"a", "d", "ha", "la"}));
            struct stat status;
            ASSERT_EQ(::lstat(Path("la").c_str(), &status), 0);
            EXPECT_TRUE(S_ISLNK(status.st_mode));
            ASSERT_EQ(::stat(Path("a").c_str(), &status), 0);
            EXPECT_EQ(status.st_nlink, 2u);
        }
    }
}

// Without overwrite a dangling link at the target is a target: the access
// test does not see it, yet it is neither replaced nor followed.
TEST_F(KivXalFileAccess, WithoutOverwriteADanglingLinkIsNotReplaced) {
    ASSERT_TRUE(kivtest::WriteFile(Path("src"), "new"));
    ASSERT_EQ(::symlink("gone", Path("dst").c_str()), 0);
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        KivXalFile source = At(Path("src"));
        KivXalFile target = At(Path("dst"));
        EXPECT_EQ(move ? source.MoveTo(target, false) : source.CopyTo(target, false), -1);
        struct stat status;
        ASSERT_EQ(::lstat(Path("dst").c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
        EXPECT_FALSE(Exists(Path("gone")));
        EXPECT_EQ(kivtest::ReadFile(Path("src")), "new");
        EXPECT_EQ(Listed(_tmp.Path()), (std::set<std::string>{"dst", "src"}));
    }
}

// The file-delete call that overwrite stands for cannot remove a directory:
// a move onto an existing directory fails whatever the source.
TEST_F(KivXalFileAccess, AMoveWithOverwriteOntoADirectoryFails) {
    ASSERT_TRUE(kivtest::WriteFile(Path("file"), "f"));
    ASSERT_EQ(::mkdir(Path("dir").c_str(), 0755), 0);
    ASSERT_TRUE(kivtest::WriteFile(Path("dir/inside"), "x"));
    ASSERT_EQ(::mkdir(Path("empty").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Path("full").c_str(), 0755), 0);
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
}

// The file operations act on "archive.", not on its neighbour "archive".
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
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(_tmp.Path().c_str()), 0);
    KivXalFile rooted = At("/kivxal-victim");
    const int existence = rooted.Exist(KivXalFile::File);
    const int deleted = rooted.Delete(7);
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_EQ(existence, 0);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(kivtest::ReadFile(Path("kivxal-victim")), "keep");
}
