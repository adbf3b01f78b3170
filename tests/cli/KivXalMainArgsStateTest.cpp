// When the parser parses, when it answers from stored results, and what
// copies and moves carry over.
#include "KivXalMainArgs.h"
#include "KivXalMainArgsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using kivtest::ArgVector;
using kivtest::kFailed;
using kivtest::kNotGiven;
using kivtest::Text;
using kivtest::Unclassified;
using kivtest::ValuesOf;
using Strings = std::vector<std::string>;

namespace {

// Every query a caller has, all expected to refuse.
void ExpectAllQueriesRefused(KivXalMainArgs& ioArgs, const char* iName) {
    EXPECT_FALSE(ioArgs.Run());
    // The -5 here and the "kept" entry below show that a refused query leaves the caller's
    // variables as they were.
    int n = -5;
    EXPECT_FALSE(ioArgs.IsArgSet(iName, n));
    EXPECT_EQ(-5, n);
    KivListValKivUnicodeString list;
    list.Append("kept");
    EXPECT_FALSE(ioArgs.GetArgValues(iName, list));
    EXPECT_FALSE(ioArgs.GetUnclassifiedArgs(list));
    EXPECT_EQ(Strings{"kept"}, kivtest::ToStrings(list));
    // DumpArg has no way to report a refusal, so its text is the same as for an argument that was
    // not given.
    EXPECT_EQ("[0]\n", Text(ioArgs.DumpArg(iName)));
}

}  // namespace

// A parse needs at least one declaration and a vector that is not null. Each block leaves out one
// or both and expects refusals, not empty results.
TEST(KivXalMainArgsState, NothingIsParsedWithoutDeclarationAndVector) {
    ArgVector vector{"-v", "x"};
    {
        SCOPED_TRACE("fresh");
        KivXalMainArgs args;
        ExpectAllQueriesRefused(args, "v");
    }
    {
        SCOPED_TRACE("vector only");
        KivXalMainArgs args;
        // Accepting the vector succeeds even with nothing declared; the refusal comes at the
        // queries.
        EXPECT_TRUE(args.InitializeArgs(vector.Argc(), vector.Argv()));
        ExpectAllQueriesRefused(args, "v");
    }
    {
        SCOPED_TRACE("declared only");
        KivXalMainArgs args;
        args.AddArg("v", -1);
        ExpectAllQueriesRefused(args, "v");
    }
    {
        SCOPED_TRACE("null vector after a good parse: the former vector is not used");
        KivXalMainArgs args;
        args.AddArg("v", -1);
        args.InitializeArgs(vector.Argc(), vector.Argv());
        EXPECT_EQ(Strings{"x"}, ValuesOf(args, "v"));
        // The null vector also discards the stored results, so the "x" found just before can no
        // longer be read.
        EXPECT_FALSE(args.InitializeArgs(vector.Argc(), nullptr));
        ExpectAllQueriesRefused(args, "v");
        // The declarations stay: a valid vector is enough to parse again.
        EXPECT_TRUE(args.InitializeArgs(vector.Argc(), vector.Argv()));
        EXPECT_EQ(Strings{"x"}, ValuesOf(args, "v"));
    }
}

TEST(KivXalMainArgsState, ShortVectorsParseToNothing) {
    ArgVector vector{"-v", "x"};
    // With no token after the program name the parse succeeds and finds nothing, unlike the
    // refusals for a null vector. The array still holds "-v" and "x", so reading beyond argc would
    // show up as a given v.
    for (int argc : {1, 0, -3}) {
        SCOPED_TRACE(argc);
        KivXalMainArgs args;
        args.AddArg("v", 0);
        args.InitializeArgs(argc, vector.Argv());
        EXPECT_TRUE(args.Run());
        EXPECT_EQ(kNotGiven, ValuesOf(args, "v"));
        EXPECT_EQ(Strings{}, Unclassified(args));
    }
}

// A null entry reads as the empty text, as a string made from null does.
TEST(KivXalMainArgsState, NullEntriesAreEmptyTokens) {
    // Writable arrays are used because argv holds char*, to which C++ does not convert string
    // literals.
    char program[] = "tool", name[] = "-I", value[] = "a";
    char* argv[] = {program, nullptr, name, nullptr, value, nullptr};
    KivXalMainArgs args;
    args.AddArg("I", -1);
    // The count of 5 leaves out the closing null. Entry 1 comes before any name and is
    // unclassified as "", while entry 3 follows -I and becomes its first value "".
    args.InitializeArgs(5, argv);
    EXPECT_EQ((Strings{"", "a"}), ValuesOf(args, "I"));
    EXPECT_EQ(Strings{""}, Unclassified(args));
}

TEST(KivXalMainArgsState, FailureIsStickyUntilResultsAreCleared) {
    KivXalMainArgs args;
    args.AddArg("v", 0);
    args.AddArg("I", -1);
    // "- x" is the token that fails: its name " x" has two characters and starts with a space.
    ArgVector bad{"-v", "-I", "a", "- x", "-I", "b"};
    args.InitializeArgs(bad.Argc(), bad.Argv());

    EXPECT_FALSE(args.Run());
    // v and I were seen before the failure, yet stay hidden.
    ExpectAllQueriesRefused(args, "v");
    ExpectAllQueriesRefused(args, "I");

    // A declaration parses the same vector again: it still fails.
    args.AddArg("w", 0);
    ExpectAllQueriesRefused(args, "v");

    ArgVector good{"-v", "-I", "a"};
    args.InitializeArgs(good.Argc(), good.Argv());
    EXPECT_TRUE(args.Run());
    EXPECT_EQ(Strings{"a"}, ValuesOf(args, "I"));
    EXPECT_EQ("[1]", Text(args.DumpArg("v")));
}

// The vector is kept, not copied: it is read at the first query after each
// declaration or vector, and not again until then.
TEST(KivXalMainArgsState, ParsesLazilyFromTheCallersVector) {
    KivXalMainArgs args;
    args.AddArg("I", -1);
    ArgVector vector{"-I", "a1", "b1"};
    args.InitializeArgs(vector.Argc(), vector.Argv());

    // Index 0 is the program name, so this replaces "a1". No query has run yet, so the new text is
    // the one parsed.
    vector.Overwrite(2, "a2");
    EXPECT_EQ((Strings{"a2", "b1"}), ValuesOf(args, "I"));

    // The results are already stored, so this change stays unseen until AddArg below discards
    // them; the next query then returns "b3".
    vector.Overwrite(3, "b3");
    EXPECT_EQ((Strings{"a2", "b1"}), ValuesOf(args, "I"));

    args.AddArg("v", 0);
    EXPECT_EQ((Strings{"a2", "b3"}), ValuesOf(args, "I"));
}

TEST(KivXalMainArgsState, CopiesAndMovesAnswerFromStoredResults) {
    ArgVector vector{"-I", "a", "-zz", "p", "q", "-I", "b", "c", "-v", "loose"};
    KivXalMainArgs parsed;
    parsed.AddArg("I", 2);
    parsed.AddArg("v", 0);
    parsed.InitializeArgs(vector.Argc(), vector.Argv());
    ASSERT_TRUE(parsed.Run());

    KivXalMainArgs copied(parsed);
    KivXalMainArgs assigned;
    // Gives the target contents of its own, so the copy assignment has something to replace.
    assigned.AddArg("other", 1);
    assigned = parsed;
    KivXalMainArgs moveSource(parsed);
    KivXalMainArgs moved(std::move(moveSource));
    KivXalMainArgs moveAssignSource(parsed);
    KivXalMainArgs moveAssigned;
    moveAssigned = std::move(moveAssignSource);

    // Were any of them to parse again, they would see these texts.
    for (int i = 1; i < vector.Argc(); ++i) vector.Overwrite(i, "-x");

    std::vector<std::pair<const char*, KivXalMainArgs*>> objects = {{"original", &parsed},
                                                                    {"copy", &copied},
                                                                    {"copy-assigned", &assigned},
                                                                    {"moved", &moved},
                                                                    {"move-assigned", &moveAssigned}};
    for (auto& object : objects) {
        SCOPED_TRACE(object.first);
        KivXalMainArgs& args = *object.second;
        EXPECT_EQ((Strings{"a", "b", "c"}), ValuesOf(args, "I"));
        EXPECT_EQ((Strings{"p", "q"}), ValuesOf(args, "zz"));
        EXPECT_EQ(Strings{"loose"}, Unclassified(args));
        EXPECT_EQ(kivtest::kNoValues, ValuesOf(args, "v"));
        EXPECT_EQ(kNotGiven, ValuesOf(args, "other"));
        // The overwritten vector holds nothing but "-x", so an object that had parsed again would
        // report x as given and lose the values checked above.
        EXPECT_EQ(kNotGiven, ValuesOf(args, "x"));
    }

    // The moved-to object keeps a working prefix and the registered name.
    ArgVector next{"-zz", "r", "-v", "s"};
    // "r" goes to the registered "zz", and "s" is unclassified because v still has rule 0 after
    // the move.
    moved.InitializeArgs(next.Argc(), next.Argv());
    EXPECT_EQ(Strings{"r"}, ValuesOf(moved, "zz"));
    EXPECT_EQ(Strings{"s"}, Unclassified(moved));
}

TEST(KivXalMainArgsState, CopyOfAReadyObjectParsesOnItsOwn) {
    ArgVector vector{"-n", "1", "-new", "2"};
    KivXalMainArgs original;
    original.AddArg("n", 1);
    original.InitializeArgs(vector.Argc(), vector.Argv());
    // Copied before any parse, so the copy takes over the declaration and the vector and parses at
    // its first query.
    KivXalMainArgs copy(original);

    // The letter n takes a value, yet "-new" does not fail as a group: e and w are unknown, so the
    // whole text is registered as a name.
    EXPECT_EQ(Strings{"2"}, ValuesOf(copy, "new"));
    // The copy's registration is its own.
    original.AddArg("new", 0);
    // If the copy had registered "new" in a shared list, that entry would be found first and would
    // take "2". Here the new rule 0 applies, and "2" is unclassified.
    EXPECT_EQ(Strings{"<no values>"}, ValuesOf(original, "new"));
    EXPECT_EQ(Strings{"2"}, Unclassified(original));
}

TEST(KivXalMainArgsState, SelfAssignmentKeepsTheObject) {
    ArgVector vector{"-I", "a"};
    KivXalMainArgs args;
    args.AddArg("I", -1);
    args.InitializeArgs(vector.Argc(), vector.Argv());
    ASSERT_TRUE(args.Run());
    // Going through a reference keeps compilers from warning about a plain self-assignment or
    // self-move.
    KivXalMainArgs& alias = args;
    args = alias;
    args = std::move(alias);
    EXPECT_EQ(Strings{"a"}, ValuesOf(args, "I"));
    // Forces another parse, which shows that the declarations and the vector survived too, not
    // just the stored results.
    args.AddArg("v", 0);
    EXPECT_EQ(Strings{"a"}, ValuesOf(args, "I"));
}
