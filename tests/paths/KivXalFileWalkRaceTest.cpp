// The walk against another thread that swaps two names of its tree, a
// folder and a link, all the while it runs.
#include "KivXalFileWalk.h"

#include "KivFileTestTools.h"
#include "KivTestSupport.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <algorithm>
#include <cerrno>
#include <string>

namespace {

// tree/a (a folder of inside files and a subfolder) and tree/l, a link to
// a folder outside the tree whose names all begin with "outside".
class KivXalFileWalkRaceTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(kivtest::MakeDirectory(Tree()));
        ASSERT_TRUE(kivtest::MakeDirectory(Tree() + "/a"));
        ASSERT_TRUE(kivtest::MakeDirectory(Tree() + "/a/inside-sub"));
        ASSERT_TRUE(kivtest::MakeDirectory(Outside()));
        ASSERT_TRUE(kivtest::MakeDirectory(Outside() + "/outside-sub"));
        for (int i = 0; i < 8; ++i) {
            ASSERT_TRUE(kivtest::WriteFile(Tree() + "/a/inside-" + std::to_string(i), "in"));
            ASSERT_TRUE(kivtest::WriteFile(Tree() + "/a/inside-sub/inside-" + std::to_string(i), "in"));
            ASSERT_TRUE(kivtest::WriteFile(Outside() + "/outside-" + std::to_string(i), "out"));
            ASSERT_TRUE(kivtest::WriteFile(Outside() + "/outside-sub/outside-" + std::to_string(i), "out"));
        }
    }
    std::string Tree() const { return _tmp / "tree"; }
    std::string Outside() const { return _tmp / "outside"; }
    kivtest::TempDir _tmp;
};

}  // namespace

// Links not followed, no entry from outside the tree is ever handed, nor
// its size, whatever the renamer swaps meanwhile: each folder is opened
// relative to its parent, refusing a link. A walk that opened folders by
// their whole paths handed outside entries in about half the runs.
TEST_P(KivXalFileWalkRaceTest, NotFollowedNothingFromOutsideIsHanded) {
    ASSERT_EQ(::symlink(Outside().c_str(), (Tree() + "/l").c_str()), 0);
    if (!kivtest::Renamer::CanExchange(Tree() + "/a", Tree() + "/l"))
        GTEST_SKIP() << "the file system cannot exchange names";
    KivXalFileWalk walk;
    int otherFailures = 0;
    walk.SetFollowLinks(false).SetThreads(GetParam()).OnFailure([&](const KivXalFileWalk::Failure& iFailure) {
        // A folder swapped for the link after its parent was listed: no
        // folder is there any more.
        const std::string path = iFailure.Path();
        const bool swapped = path == Tree() + "/a" || path == Tree() + "/l";
        otherFailures += swapped && (iFailure.Error() == ENOTDIR || iFailure.Error() == ELOOP) ? 0 : 1;
    });
    int outsiders = 0, sizedOutside = 0;
    kivtest::Renamer renamer(Tree() + "/a", Tree() + "/l");
    for (int run = 0; run < 200; ++run) {
        walk.Run(Tree().c_str(), [&](const KivXalFileWalk::Entry& iEntry) {
            unsigned long long size = 0;
            const bool outsider = std::string(iEntry.Name()).rfind("outside", 0) == 0;
            outsiders += outsider ? 1 : 0;
            sizedOutside += iEntry.GetKind() == KivXalFileWalk::File && iEntry.Size(&size) && size == 3;
            return KivXalFileWalk::Continue;
        });
    }
    EXPECT_GT(renamer.Exchanges(), 0);
    EXPECT_EQ(outsiders, 0);
    EXPECT_EQ(sizedOutside, 0);
    EXPECT_EQ(otherFailures, 0);
}

// Links followed, with a link back to the top in place of the folder now
// and then, no folder is entered twice on one branch: the walk ends, and
// nothing is deeper than the tree's own folders.
TEST_P(KivXalFileWalkRaceTest, FollowedTheLoopGuardHoldsUnderTheRace) {
    ASSERT_EQ(::symlink(Tree().c_str(), (Tree() + "/l").c_str()), 0);
    if (!kivtest::Renamer::CanExchange(Tree() + "/a", Tree() + "/l"))
        GTEST_SKIP() << "the file system cannot exchange names";
    KivXalFileWalk walk;
    walk.SetThreads(GetParam());
    int deepest = 0;
    kivtest::Renamer renamer(Tree() + "/a", Tree() + "/l");
    for (int run = 0; run < 200; ++run) {
        EXPECT_TRUE(walk.Run(Tree().c_str(), [&](const KivXalFileWalk::Entry& iEntry) {
            deepest = std::max(deepest, iEntry.Level());
            return KivXalFileWalk::Continue;
        }));
    }
    EXPECT_GT(renamer.Exchanges(), 0);
    // tree/a/inside-sub/inside-0 (or through l, when swapped) at most: the
    // link to the top is never entered.
    EXPECT_LE(deepest, 2);
}

INSTANTIATE_TEST_SUITE_P(Threads, KivXalFileWalkRaceTest, ::testing::Values(1, 4));

#endif
