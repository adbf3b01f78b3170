/*
 * Checks the static copy, move and delete calls that take plain paths and answer with an Outcome:
 * a kind, the system's error number and its text. Most tests run a table of cases against a
 * temporary folder, compare the Outcome with the row, and then list the folder to show that
 * nothing else appeared or vanished. Cases about missing rights need an ordinary user, so one test
 * prepares folders, passes their place in an environment variable and starts this same program
 * again as a child. The last tests cover what surrounds the calls: the thread's last error stays
 * untouched, and an Outcome can be copied.
 */
#include "KivXalFile.h"

#include "KivTestSupport.h"
#include "KivTestText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using Outcome = KivXalFile::Outcome;

// The kind's numeric value is the index, so the names must stand in the order of the enumeration.
// A new kind needs its name here too, or the index runs past the array.
const char* KindName(Outcome::Kind iKind) {
    static const char* const names[] = {"Done",     "SameFile", "TargetExists", "SourceAbsent",
                                        "NotAFile", "Refused",  "Failed"};
    return names[iKind];
}

// The system's error for each case, as each system gives it; 0 for none.
struct Error {
    int posix;
    int windows;
    // A row of a table can hold one Error for both systems, and the choice between its numbers is
    // made here at compile time.
    int Here() const {
#if defined(_WIN32)
        return windows;
#else
        return posix;
#endif
    }
};

#if defined(_WIN32)
constexpr int kDenied = ERROR_ACCESS_DENIED;
#else
constexpr int kDenied = EACCES;
#endif
constexpr Error kNone{0, 0};
// The Windows values are written as numbers because their ERROR_ names exist only in the Windows
// headers, while these constants compile on every system.
constexpr Error kExists{EEXIST, 80};    // ERROR_FILE_EXISTS
constexpr Error kMissing{ENOENT, 2};    // ERROR_FILE_NOT_FOUND
// On Windows this is the same number as kDenied, so there only the kind tells a directory from a
// missing right.
constexpr Error kDirectory{EISDIR, 5};  // ERROR_ACCESS_DENIED
constexpr Error kEmpty{EINVAL, 87};     // ERROR_INVALID_PARAMETER

// The names come back as a set, so the order in which the system lists them doesn't matter. A
// folder that can't be opened gives an empty set instead of an exception, and the caller's
// comparison then fails.
std::set<std::string> Listed(const std::string& iFolder) {
    std::set<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(iFolder), error))
        names.insert(entry.path().filename().u8string());
    return names;
}

// A folder holding in.tif ("new"), old.tif ("old") and the folder dir.
class KivXalFilePathOperations : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so each test can count on these
    // three entries.
    void SetUp() override {
        ASSERT_TRUE(kivtest::WriteFile(Path("in.tif"), "new"));
        ASSERT_TRUE(kivtest::WriteFile(Path("old.tif"), "old"));
        ASSERT_TRUE(kivtest::MakeDirectory(Path("dir")));
    }
    // An empty name stays empty and isn't joined to the folder, so it still means "no path".
    std::string Path(const std::string& iName) const { return iName.empty() ? iName : _tmp / iName; }
    // GoogleTest builds a new fixture object for each test, so no test sees files left by another.
    kivtest::TempDir _tmp;
};

// Builds the message shown when a check fails, such as "Refused 13 Permission denied" on Linux. A
// success has no text and reads "Done 0 ".
std::string Describe(const Outcome& iOutcome) {
    return std::string(KindName(iOutcome.GetKind())) + " " + std::to_string(iOutcome.Error()) + " " +
           iOutcome.Text();
}

}  // namespace

// Each check of a copy and of a move, on one file system; what is not done
// leaves both folders as they were.
TEST_F(KivXalFilePathOperations, CopyAndMoveTellWhatHappened) {
    // Used to spell the source a second way, with a leading dot and the system's own separator, so
    // that the names differ but the file is the same.
    const std::string os = KivXalFile::GetOSDirectorySeparator();
    // The same rows serve copy and move, so a row's kind and error must hold for both. The
    // overwrite flag matters for an existing file: old.tif gives TargetExists without it and Done
    // with it.
    const struct {
        const char* what;
        std::string from, to;
        bool overwrite;
        Outcome::Kind kind;
        Error error;
    } cases[] = {
        {"to a free name", "in.tif", "out.tif", false, Outcome::Done, kNone},
        {"onto a file", "in.tif", "old.tif", false, Outcome::TargetExists, kExists},
        {"over a file", "in.tif", "old.tif", true, Outcome::Done, kNone},
        // A directory at the target is never replaced.
        {"over a directory", "in.tif", "dir", true, Outcome::TargetExists, kExists},
        {"onto itself", "in.tif", "in.tif", true, Outcome::SameFile, kNone},
        {"onto another spelling", "in.tif", "." + os + "in.tif", true, Outcome::SameFile, kNone},
        {"from nothing", "missing.tif", "out.tif", false, Outcome::SourceAbsent, kMissing},
        {"of a directory", "dir", "out", false, Outcome::NotAFile, kDirectory},
        {"from no path", "", "out.tif", false, Outcome::Refused, kEmpty},
        {"to no path", "in.tif", "", false, Outcome::Refused, kEmpty},
    };
    for (bool move : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(move ? "move " : "copy ") + c.what);
            // Each case gets its own folder instead of the fixture's, because the cases that
            // succeed change it: a move takes in.tif away, and overwriting changes old.tif.
            kivtest::TempDir tmp;
            ASSERT_TRUE(kivtest::WriteFile(tmp / "in.tif", "new"));
            ASSERT_TRUE(kivtest::WriteFile(tmp / "old.tif", "old"));
            ASSERT_TRUE(kivtest::MakeDirectory(tmp / "dir"));
            const std::string from = c.from.empty() ? c.from : tmp / c.from;
            const std::string to = c.to.empty() ? c.to : tmp / c.to;
            const Outcome outcome = move ? KivXalFile::MovePath(from.c_str(), to.c_str(), c.overwrite)
                                         : KivXalFile::CopyPath(from.c_str(), to.c_str(), c.overwrite);
            EXPECT_EQ(outcome.GetKind(), c.kind) << Describe(outcome);
            EXPECT_EQ(outcome.Error(), c.error.Here()) << Describe(outcome);
            // Both sides are truth values: the text must be empty exactly when the expected error
            // is 0.
            EXPECT_EQ(outcome.Text() == std::string(), c.error.Here() == 0) << Describe(outcome);
            // The expected listing is worked out from the three starting names. A move to out.tif
            // adds that name and drops in.tif, leaving dir, old.tif and out.tif. A move over
            // old.tif adds nothing new, leaving dir and old.tif.
            std::set<std::string> names{"dir", "in.tif", "old.tif"};
            if (c.kind == Outcome::Done) {
                EXPECT_EQ(kivtest::ReadFile(to), "new");
                names.insert(c.to);
                if (move) names.erase("in.tif");
            } else {
                // This branch also covers SameFile: a copy of in.tif onto itself must not empty
                // it, and a move onto itself must not remove it.
                EXPECT_EQ(kivtest::ReadFile(tmp / "old.tif"), "old");
                EXPECT_EQ(kivtest::ReadFile(tmp / "in.tif"), "new");
            }
            EXPECT_EQ(Listed(tmp.Path()), names);
        }
    }
}

// The system's refusals are Refused, its failures Failed, each with its
// reason; nothing is left behind.
TEST_F(KivXalFilePathOperations, TheSystemsRefusalsAndFailures) {
    // The rows fix the kind but not the number, which is only checked to be nonzero. The name of
    // 300 letters is over the 255 bytes that common file systems allow for one name.
    const struct {
        const char* what;
        std::string to;
        Outcome::Kind kind;
    } cases[] = {
#if defined(_WIN32)
        {"a name holding a character Windows refuses", Path("a<b"), Outcome::Refused},
#else
        {"a name longer than the system takes", Path(std::string(300, 'x')), Outcome::Refused},
#endif
        {"a path holding a NUL", Path("a") + std::string(1, '\0') + "b", Outcome::Refused},
        {"a folder that is missing", Path("gone") + KivXalFile::GetOSDirectorySeparator() + "out.tif",
         Outcome::Failed},
    };
    for (bool move : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(move ? "move to " : "copy to ") + c.what);
            // The length is passed along because a C string would end at the NUL. The target would
            // then be plain "a", a free name, and the case would succeed instead of being refused.
            const KivUnicodeString to(c.to.data(), c.to.size());
            const KivUnicodeString from = Path("in.tif").c_str();
            const Outcome outcome =
                move ? KivXalFile::MovePath(from, to, false) : KivXalFile::CopyPath(from, to, false);
            EXPECT_EQ(outcome.GetKind(), c.kind) << Describe(outcome);
            EXPECT_NE(outcome.Error(), 0);
            EXPECT_STRNE(outcome.Text(), "");
            // One folder serves all the cases, which works because none may change it: even a
            // failed move must leave in.tif for the next.
            EXPECT_EQ(Listed(_tmp.Path()), (std::set<std::string>{"dir", "in.tif", "old.tif"}));
        }
    }
}

TEST_F(KivXalFilePathOperations, DeleteTellsWhatHappened) {
    // The rows build on each other and must keep their order. The first deletes in.tif, which is
    // why the second finds the same path absent and why in.tif is missing from each later listing.
    const struct {
        const char* what;
        std::string path;
        Outcome::Kind kind;
        Error error;
        std::set<std::string> left;
    } cases[] = {
        {"a file", Path("in.tif"), Outcome::Done, kNone, {"dir", "old.tif"}},
        {"nothing", Path("in.tif"), Outcome::SourceAbsent, kMissing, {"dir", "old.tif"}},
        {"a directory", Path("dir"), Outcome::NotAFile, kDirectory, {"dir", "old.tif"}},
        {"no path", "", Outcome::Refused, kEmpty, {"dir", "old.tif"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = KivXalFile::DeletePath(c.path.c_str());
        EXPECT_EQ(outcome.GetKind(), c.kind) << Describe(outcome);
        EXPECT_EQ(outcome.Error(), c.error.Here()) << Describe(outcome);
        EXPECT_EQ(Listed(_tmp.Path()), c.left);
    }
}

#if !defined(_WIN32)
// Carries the folder's path from the parent test to the child. In an ordinary run of the whole
// program it is unset, and the child's test skips itself.
constexpr const char* kShutFolder = "KIVXAL_TEST_SHUT_FOLDER";

// Runs as the user nobody (root passes every permission test), in a child
// given the folder that holds in.tif, the folder shut, which it may not
// change, and the folder closed, which it may not search. A source the
// system will not tell about is refused, not absent.
TEST(KivXalFilePathOperationsChild, ARightTheCallerLacksIsRefused) {
    const char* folder = std::getenv(kShutFolder);
    if (folder == nullptr) GTEST_SKIP() << "runs only as a child process";
    const std::string in = std::string(folder) + "/in.tif";
    const std::string shut = std::string(folder) + "/shut/";
    const std::string hidden = std::string(folder) + "/closed/kept.tif";
    const std::string out = std::string(folder) + "/out.tif";
    // The first three calls need to add or remove an entry in shut, and the last three need to
    // look up a name in closed. All six must fail, so none disturbs the files that the others use.
    const Outcome outcomes[] = {
        KivXalFile::CopyPath(in.c_str(), (shut + "out.tif").c_str(), false),
        KivXalFile::MovePath(in.c_str(), (shut + "out.tif").c_str(), false),
        KivXalFile::DeletePath((shut + "kept.tif").c_str()),
        KivXalFile::CopyPath(hidden.c_str(), out.c_str(), false),
        KivXalFile::MovePath(hidden.c_str(), out.c_str(), false),
        KivXalFile::DeletePath(hidden.c_str()),
    };
    for (const Outcome& outcome : outcomes) {
        EXPECT_EQ(outcome.GetKind(), Outcome::Refused) << Describe(outcome);
        EXPECT_EQ(outcome.Error(), EACCES);
        EXPECT_STREQ(outcome.Text(), "Permission denied");
    }
}
#endif

TEST_F(KivXalFilePathOperations, ARightTheCallerLacksIsRefused) {
#if defined(_WIN32)
    GTEST_SKIP() << "POSIX permission bits and the user nobody: none on Windows";
#else
    ASSERT_TRUE(kivtest::MakeDirectory(Path("shut")));
    ASSERT_TRUE(kivtest::WriteFile(Path("shut/kept.tif"), "kept"));
    ASSERT_TRUE(kivtest::MakeDirectory(Path("closed")));
    ASSERT_TRUE(kivtest::WriteFile(Path("closed/kept.tif"), "kept"));
    // The top folder is opened to everyone so that creating out.tif or taking in.tif away would be
    // allowed there. A refusal can then come only from shut or closed.
    ASSERT_EQ(::chmod(_tmp.Path().c_str(), 0777), 0);
    // Mode 0555 lets a user list and search the folder but not add or remove entries. Mode 0 on
    // closed forbids searching too, so its file can't even be looked up. Both files had to be
    // written before this.
    ASSERT_EQ(::chmod(Path("shut").c_str(), 0555), 0);
    ASSERT_EQ(::chmod(Path("closed").c_str(), 0), 0);
    ASSERT_EQ(::setenv(kShutFolder, _tmp.Path().c_str(), 1), 0);
    kivtest::ChildSettings settings;
    // Only root can become another user, and only root needs to: for an ordinary user the mode
    // bits already hold, even on folders it owns.
    settings.asNobody = ::geteuid() == 0;
    // Tries first whether nobody can start this program at all, using a listing that runs no test.
    // Otherwise a program in a private folder would look like a failed test.
    if (settings.asNobody && !kivtest::NobodyCanRun({kivtest::SelfPath(), "--gtest_list_tests"})) {
        ::chmod(Path("closed").c_str(), 0755);
        GTEST_SKIP() << "the user nobody cannot run this program here";
    }
    const kivtest::ChildResult child = kivtest::RunChildWith(
        {kivtest::SelfPath(), "--gtest_filter=KivXalFilePathOperationsChild.ARightTheCallerLacksIsRefused"},
        settings);
    ::unsetenv(kShutFolder);
    // The folder is opened again before the results are checked, since an ordinary user couldn't
    // read closed/kept.tif below while its mode is 0.
    ASSERT_EQ(::chmod(Path("closed").c_str(), 0755), 0);
    EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
    // An exit code of 0 isn't enough: a child that skipped its test, or whose filter matched none,
    // exits with 0 as well. The summary line proves that one test really ran and passed.
    EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
    EXPECT_EQ(kivtest::ReadFile(Path("in.tif")), "new");
    EXPECT_EQ(Listed(Path("shut")), std::set<std::string>{"kept.tif"});
    EXPECT_EQ(kivtest::ReadFile(Path("closed/kept.tif")), "kept");
    EXPECT_EQ(Listed(_tmp.Path()), (std::set<std::string>{"closed", "dir", "in.tif", "old.tif", "shut"}));
#endif
}

// A folder is no file to move, across file systems as on one (where a
// rename alone would move it).
TEST_F(KivXalFilePathOperations, AFolderIsNotMovedAcrossFileSystemsEither) {
#if defined(_WIN32)
    GTEST_SKIP() << "no second file system at /dev/shm on Windows";
#else
    if (!kivtest::SecondFileSystemIsThere()) GTEST_SKIP() << kivtest::kNoSecondFileSystem;
    // The process number keeps runs at the same time apart. The path lies outside the temporary
    // folder, so the test has to remove what it puts there.
    const std::string there = "/dev/shm/kivxal-folder-" + std::to_string(::getpid());
    for (const std::string& to : {Path("moved"), there}) {
        SCOPED_TRACE(to);
        const Outcome outcome = KivXalFile::MovePath(Path("dir").c_str(), to.c_str(), false);
        EXPECT_EQ(outcome.GetKind(), Outcome::NotAFile) << Describe(outcome);
        EXPECT_EQ(outcome.Error(), EISDIR);
        EXPECT_EQ(KivXalFile::IsExisting(Path("dir").c_str()), KivXalFile::Dir);
        // A refused folder must leave nothing under the target's name, not even an empty directory
        // from a copy that had begun.
        EXPECT_EQ(KivXalFile::IsExisting(to.c_str()), KivXalFile::Nothing);
    }
    ASSERT_TRUE(kivtest::WriteFile(Path("across.tif"), "payload"));
    // A file then goes to the very name that was refused for the folder. This shows that the move
    // can cross to the other file system and that the refusal was about the folder.
    const Outcome moved = KivXalFile::MovePath(Path("across.tif").c_str(), there.c_str(), false);
    EXPECT_EQ(moved.GetKind(), Outcome::Done) << Describe(moved);
    EXPECT_EQ(kivtest::ReadFile(there), "payload");
    // Both a check of the deletion there and the cleanup of the file outside the temporary folder.
    EXPECT_EQ(KivXalFile::DeletePath(there.c_str()).GetKind(), Outcome::Done);
#endif
}

// A move and a removal act on a link itself, as mv and rm do, whatever it
// leads to (nothing, itself, a folder, a file); a copy reads what it leads to.
TEST_F(KivXalFilePathOperations, AMoveAndADeletionActOnALinkItself) {
#if defined(_WIN32)
    GTEST_SKIP() << "links of Windows are not made by these tests";
#else
    // The text is what the link holds, and being relative it is resolved from the link's own
    // folder: "gone" leads to nothing, and "loop" leads back to itself. Only the copy has expected
    // values here, because the move and the deletion must succeed for each link.
    const struct {
        const char* name;
        const char* text;
        Outcome::Kind copied;
        int copyError;
    } links[] = {
        {"dangling", "gone", Outcome::SourceAbsent, ENOENT},
        {"loop", "loop", Outcome::Failed, ELOOP},
        {"to-dir", "dir", Outcome::NotAFile, EISDIR},
        {"to-file", "in.tif", Outcome::Done, 0},
    };
    const std::set<std::string> before{"dir", "in.tif", "old.tif"};
    for (const auto& link : links) {
        SCOPED_TRACE(link.name);
        const std::string path = Path(link.name);
        ASSERT_TRUE(kivtest::MakeSymbolicLink(link.text, path));
        const Outcome copied = KivXalFile::CopyPath(path.c_str(), Path("copy").c_str(), false);
        EXPECT_EQ(copied.GetKind(), link.copied) << Describe(copied);
        EXPECT_EQ(copied.Error(), link.copyError) << Describe(copied);
        std::error_code error;
        // symlink_status looks at the entry without following it, so a copy that merely made
        // another link would fail. For the link to in.tif both sides are true; for the others no
        // copy may exist and both are false.
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(Path("copy"), error)), link.copied == Outcome::Done);
        // Frees the name for the next link. With the error argument, removing a copy that was
        // never made throws nothing.
        fs::remove(Path("copy"), error);

        const Outcome moved = KivXalFile::MovePath(path.c_str(), Path("moved").c_str(), false);
        EXPECT_EQ(moved.GetKind(), Outcome::Done) << Describe(moved);
        // The moved entry must still be a link with the same text, which rules out a move that
        // replaced it with the contents of its target.
        EXPECT_EQ(fs::read_symlink(Path("moved"), error), fs::path(link.text));
        const Outcome deleted = KivXalFile::DeletePath(Path("moved").c_str());
        EXPECT_EQ(deleted.GetKind(), Outcome::Done) << Describe(deleted);
        // With the link gone, the folder must be back to its three names. For to-dir, that shows
        // that deleting the link left the directory.
        EXPECT_EQ(Listed(_tmp.Path()), before);
    }
    EXPECT_EQ(kivtest::ReadFile(Path("in.tif")), "new");
#endif
}

// A name holding a backslash is reached as written, where a path object
// would take the backslash for a separator.
TEST_F(KivXalFilePathOperations, ANameWithABackslashIsReachedAsWritten) {
#if defined(_WIN32)
    GTEST_SKIP() << "a backslash separates on Windows";
#else
    ASSERT_TRUE(kivtest::WriteFile(Path("back\\slash.tif"), "image"));
    KivXalFile object(KivUnicodeString(Path("back\\slash.tif").c_str()));
    // Shows the contrast: the path object takes only "slash.tif" as the file name, so it would
    // look in a folder called "back".
    EXPECT_EQ(kivtest::Text(object.Get(KivXalFile::File | KivXalFile::Ext)), "slash.tif");

    // The target holds a backslash too. Read as a separator, it would ask for a folder "c" that
    // isn't there.
    EXPECT_EQ(
        KivXalFile::CopyPath(Path("back\\slash.tif").c_str(), Path("c\\d.tif").c_str(), false).GetKind(),
        Outcome::Done);
    EXPECT_EQ(kivtest::ReadFile(Path("c\\d.tif")), "image");
    EXPECT_EQ(KivXalFile::MovePath(Path("c\\d.tif").c_str(), Path("e\\f.tif").c_str(), false).GetKind(),
              Outcome::Done);
    EXPECT_EQ(KivXalFile::DeletePath(Path("back\\slash.tif").c_str()).GetKind(), Outcome::Done);
    // The copy made c\d.tif, the move renamed it to e\f.tif and the deletion took back\slash.tif,
    // so one of these names remains.
    EXPECT_EQ(Listed(_tmp.Path()), (std::set<std::string>{"dir", "e\\f.tif", "in.tif", "old.tif"}));
#endif
}

// A name ending with a dot or a space is the name its folder lists, not
// its neighbour without them (as Windows' classic calls would take it), and
// a slash separates on every system.
TEST_F(KivXalFilePathOperations, NamesEndingWithADotOrASpaceAreThemselves) {
    // The two neighbours differ only in the final dot, and their contents tell which one a call
    // really reached.
    ASSERT_TRUE(kivtest::WriteFile(Path("archive."), "dot"));
    ASSERT_TRUE(kivtest::WriteFile(Path("archive"), "plain"));
    const std::string folder = _tmp.Path() + "/";
    // The calls run while the array is being filled, in the order of the rows, and the loop below
    // only checks their results. The order matters: the move takes the "copy " that the first row
    // made.
    const struct {
        const char* what;
        Outcome outcome;
    } steps[] = {
        {"copy", KivXalFile::CopyPath((folder + "archive.").c_str(), (folder + "copy ").c_str(), false)},
        {"move", KivXalFile::MovePath((folder + "copy ").c_str(), (folder + "moved.").c_str(), false)},
        {"delete", KivXalFile::DeletePath((folder + "archive.").c_str())},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.outcome.GetKind(), Outcome::Done) << Describe(step.outcome);
    }
    // The word "dot" went from "archive." to "copy " and on to "moved.". Had the final dot been
    // dropped, the copy would have read "plain" or the deletion would have taken the neighbour.
    EXPECT_EQ(kivtest::ReadFile(Path("moved.")), "dot");
    EXPECT_EQ(kivtest::ReadFile(Path("archive")), "plain");
    EXPECT_EQ(Listed(_tmp.Path()), (std::set<std::string>{"archive", "dir", "in.tif", "moved.", "old.tif"}));
}

// Where the file system ignores case (Windows) a move to the file's name in
// other letter case renames it; where case counts it makes that name. A
// copy there has nothing to do, the file being its own target.
TEST_F(KivXalFilePathOperations, AChangeOfLetterCase) {
    // Overwriting is off, so where case is ignored the call must see that the existing IN.tif is
    // the source itself and not answer TargetExists.
    const Outcome moved = KivXalFile::MovePath(Path("in.tif").c_str(), Path("IN.tif").c_str(), false);
    EXPECT_EQ(moved.GetKind(), Outcome::Done) << Describe(moved);
    EXPECT_EQ(Listed(_tmp.Path()), (std::set<std::string>{"IN.tif", "dir", "old.tif"}));
    const Outcome copied = KivXalFile::CopyPath(Path("IN.tif").c_str(), Path("in.TIF").c_str(), false);
#if defined(_WIN32)
    EXPECT_EQ(copied.GetKind(), Outcome::SameFile) << Describe(copied);
#else
    EXPECT_EQ(copied.GetKind(), Outcome::Done) << Describe(copied);
#endif
}

// The outcome is the answer: the thread's last error stays that of the
// path object's last operation.
TEST_F(KivXalFilePathOperations, TheThreadsLastErrorStaysAsItWas) {
    KivXalFile missing(KivUnicodeString(Path("missing.tif").c_str()));
    KivXalFile target(KivUnicodeString(Path("out.tif").c_str()));
    // Plants an error through the path object, whose operations do record one for the thread.
    ASSERT_EQ(missing.CopyTo(target, false), 0);
    const int error = KivXalFile::GetLastSystemError();
    // The planted error must not be 0, or a CopyPath that cleared it would go unnoticed. The copy
    // below succeeds, the case in which clearing would show.
    ASSERT_NE(error, 0);
    EXPECT_EQ(KivXalFile::CopyPath(Path("in.tif").c_str(), Path("out.tif").c_str(), false).GetKind(),
              Outcome::Done);
    EXPECT_EQ(KivXalFile::GetLastSystemError(), error);
}

TEST(KivXalFileOutcome, CarriesTheSystemsErrorAndText) {
    const Outcome done(Outcome::Done, 0);
    EXPECT_EQ(done.GetKind(), Outcome::Done);
    EXPECT_EQ(done.Error(), 0);
    EXPECT_STREQ(done.Text(), "");
    const Outcome denied(Outcome::Refused, kDenied);
    const Outcome again = denied;
    EXPECT_EQ(again.Error(), kDenied);
    EXPECT_STRNE(again.Text(), "");
    // EXPECT_EQ on two C strings compares addresses, not characters. The text for an error must
    // therefore be one stored string shared by Outcomes of different kinds; a buffer inside each
    // object would fail here.
    EXPECT_EQ(again.Text(), Outcome(Outcome::Failed, kDenied).Text()) << "each text is kept once";
#if !defined(_WIN32)
    EXPECT_STREQ(again.Text(), "Permission denied");
#endif
}
