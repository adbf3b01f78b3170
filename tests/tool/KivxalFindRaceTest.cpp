// kivxal find -P against another thread that swaps a folder of the tree
// with a link to a folder outside it, all the while the search runs.
#include "KivFileTestTools.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <unistd.h>

#include <string>

namespace {

// tree/a holds inside files; tree/l leads to a folder of outside files.
class KivxalFindRaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& folder :
             {Tree(), Tree() + "/a", Tree() + "/a/sub", Outside(), Outside() + "/sub"})
            ASSERT_TRUE(kivtest::MakeDirectory(folder));
        for (int i = 0; i < 8; ++i) {
            const std::string name = std::to_string(i);
            ASSERT_TRUE(kivtest::WriteFile(Tree() + "/a/inside-" + name, "in"));
            ASSERT_TRUE(kivtest::WriteFile(Tree() + "/a/sub/inside-" + name, "in"));
            ASSERT_TRUE(kivtest::WriteFile(Outside() + "/outside-" + name, "out"));
            ASSERT_TRUE(kivtest::WriteFile(Outside() + "/sub/outside-" + name, "out"));
        }
        ASSERT_EQ(::symlink(Outside().c_str(), (Tree() + "/l").c_str()), 0);
    }
    std::string Tree() const { return _tmp / "tree"; }
    std::string Outside() const { return _tmp / "outside"; }
    kivtest::TempDir _tmp;
};

}  // namespace

// find -P never prints a file from outside the tree, whatever is swapped
// meanwhile (as find -P); a search that opened folders by their whole
// paths printed some in about half of the runs.
TEST_F(KivxalFindRaceTest, FindPPrintsNothingFromOutsideTheTree) {
    if (!kivtest::Renamer::CanExchange(Tree() + "/a", Tree() + "/l"))
        GTEST_SKIP() << "the file system cannot exchange names";
    int outsiders = 0, listing = 0;
    kivtest::Renamer renamer(Tree() + "/a", Tree() + "/l");
    for (int run = 0; run < 200; ++run) {
        const kivtest::ChildResult found = tooltest::Kivxal({"find", "-P", Tree()});
        outsiders += found.out.find("outside") != std::string::npos ? 1 : 0;
        listing += found.out.find("inside") != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(renamer.Exchanges(), 0);
    EXPECT_EQ(outsiders, 0);
    EXPECT_GT(listing, 0);
}

#endif
