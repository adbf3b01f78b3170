// The strict parse of a tool's command line and repeated arguments.
#include "KivXalMainArgs.h"
#include "KivXalMainArgsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using kivtest::ArgVector;
using kivtest::kFailed;
using kivtest::kNotGiven;
using kivtest::kNoValues;
using kivtest::Text;
using kivtest::Unclassified;
using kivtest::ValuesOf;
using Strings = std::vector<std::string>;

namespace {

// v a flag, o one value named FILE, e one value per occurrence, repeated,
// p two values, I any number.
void Declare(KivXalMainArgs& ioArgs) {
    ioArgs.AddArg("v", 0);
    ioArgs.AddArg("x", 0);
    ioArgs.AddArg("o", 1, "FILE", "");
    ioArgs.AddRepeatedArg("e", 1, "EXT", "");
    ioArgs.AddArg("p", 2);
    ioArgs.AddArg("I", -1);
    ioArgs.AddArg("long", 1);
}

struct StrictCase {
    const char* label;
    std::vector<std::string> tokens;
    std::string error;                                      // empty: parsed
    std::vector<std::pair<const char*, Strings>> expected;  // name -> ValuesOf
    Strings unclassified;
};

void CheckCase(const StrictCase& iCase) {
    SCOPED_TRACE(iCase.label);
    KivXalMainArgs args;
    Declare(args);
    ArgVector vector(iCase.tokens);
    ASSERT_TRUE(args.InitializeArgs(vector.Argc(), vector.Argv()));
    KivUnicodeString error("stale");
    EXPECT_EQ(iCase.error.empty(), args.RunStrict(error));
    EXPECT_EQ(iCase.error, Text(error));
    for (const auto& expectation : iCase.expected) {
        SCOPED_TRACE(expectation.first);
        EXPECT_EQ(expectation.second, ValuesOf(args, expectation.first));
    }
    EXPECT_EQ(iCase.error.empty() ? iCase.unclassified : kFailed, Unclassified(args));
}

}  // namespace

TEST(KivXalMainArgsStrict, Accepted) {
    const StrictCase cases[] = {
        {"one dash, two dashes and an equals sign name the same option",
         {"-o", "a", "in", "--long", "b", "--p=1", "2"},
         "",
         {{"o", {"a"}}, {"long", {"b"}}, {"p", {"1", "2"}}},
         {"in"}},
        {"a value may begin with a dash, or be the double dash",
         {"-o", "-v", "--long", "--", "-e", "-"},
         "",
         {{"o", {"-v"}}, {"long", {"--"}}, {"e", {"-"}}, {"v", kNotGiven}},
         {}},
        {"an option given twice keeps its last value",
         {"-o", "a", "--o=b", "-p", "1", "2", "-p", "3", "4"},
         "",
         {{"o", {"b"}}, {"p", {"3", "4"}}},
         {}},
        {"a repeated option keeps every value, in order",
         {"-e", "a", "-o", "x", "--e=b", "-e", "c"},
         "",
         {{"e", {"a", "b", "c"}}, {"o", {"x"}}},
         {}},
        {"an empty value after the equals sign", {"--o="}, "", {{"o", {""}}}, {}},
        {"any number of values ends at the next option word",
         {"-I", "a", "b", "-v", "c"},
         "",
         {{"I", {"a", "b"}}, {"v", kNoValues}},
         {"c"}},
        {"the double dash ends the options",
         {"-v", "--", "-x", "--", "-o"},
         "",
         {{"v", kNoValues}, {"x", kNotGiven}, {"o", kNotGiven}},
         {"-x", "--", "-o"}},
        {"flags grouped behind one dash", {"-vx", "in"}, "", {{"v", kNoValues}, {"x", kNoValues}}, {"in"}},
        {"a flag takes no operand as its value", {"-v", "in"}, "", {{"v", kNoValues}}, {"in"}},
    };
    for (const StrictCase& strictCase : cases) CheckCase(strictCase);
}

TEST(KivXalMainArgsStrict, RefusedWithTheOptionNamed) {
    const StrictCase cases[] = {
        {"an unknown option", {"in", "-q"}, "unknown option -q", {}, {}},
        {"an unknown long option, named without its value", {"--frob=1"}, "unknown option --frob", {}, {}},
        {"the dash alone", {"-"}, "unknown option -", {}, {}},
        {"two dashes do not group", {"--vx"}, "unknown option --vx", {}, {}},
        {"a group with an unknown letter", {"-vq"}, "unknown option -vq", {}, {}},
        {"a group with an option of values",
         {"-vo", "a"},
         "-vo: -o takes a value and cannot be grouped",
         {},
         {}},
        {"a missing value, named by its declaration", {"in", "-o"}, "-o needs FILE", {}, {}},
        {"a missing value without a name", {"--long"}, "--long needs a value", {}, {}},
        {"a repeated option's missing value", {"-e", "a", "-e"}, "-e needs EXT", {}, {}},
        {"a second value missing", {"--p=1"}, "--p needs 2 values", {}, {}},
        {"a value given to a flag", {"--v=1"}, "--v=1: -v takes no value", {}, {}},
        // What came before the failure is hidden, as after a failed Run.
        {"the failure hides the rest",
         {"-v", "-o", "a", "-q"},
         "unknown option -q",
         {{"v", kNotGiven}, {"o", kNotGiven}},
         {}},
    };
    for (const StrictCase& strictCase : cases) CheckCase(strictCase);
}

TEST(KivXalMainArgsStrict, NothingToParse) {
    KivXalMainArgs args;
    KivUnicodeString error;
    ArgVector vector{"-v"};
    ASSERT_TRUE(args.InitializeArgs(vector.Argc(), vector.Argv()));
    EXPECT_FALSE(args.RunStrict(error));
    EXPECT_EQ("no argument declared", Text(error));
    KivXalMainArgs undeclaredVector;
    undeclaredVector.AddArg("v", 0);
    EXPECT_FALSE(undeclaredVector.RunStrict(error));
    EXPECT_EQ("no argument vector", Text(error));
}

TEST(KivXalMainArgsStrict, NullEntriesAreEmptyWords) {
    char program[] = "tool", name[] = "-o", end[] = "--";
    char* argv[] = {program, name, nullptr, nullptr, end, nullptr, nullptr};
    KivXalMainArgs args;
    Declare(args);
    args.InitializeArgs(6, argv);
    KivUnicodeString error;
    EXPECT_TRUE(args.RunStrict(error));
    EXPECT_EQ(Strings{""}, ValuesOf(args, "o"));
    EXPECT_EQ((Strings{"", ""}), Unclassified(args));
}

// RunStrict parses from the start again, so that a strict parse after a
// lax one (which registered -q) refuses what Run took.
TEST(KivXalMainArgsStrict, ParsesAgainAfterRunAndCopiesKeepTheResults) {
    KivXalMainArgs args;
    Declare(args);
    ArgVector vector{"-o", "-x", "-e", "a", "-e", "b", "-v", "-v"};
    ASSERT_TRUE(args.InitializeArgs(vector.Argc(), vector.Argv()));
    EXPECT_TRUE(args.Run());
    EXPECT_EQ(kNoValues, ValuesOf(args, "o"));
    KivUnicodeString error;
    ASSERT_TRUE(args.RunStrict(error));
    KivXalMainArgs copy(args);
    vector.Overwrite(2, "zz");
    for (KivXalMainArgs* parsed : {&args, &copy}) {
        EXPECT_EQ(Strings{"-x"}, ValuesOf(*parsed, "o"));
        EXPECT_EQ((Strings{"a", "b"}), ValuesOf(*parsed, "e"));
        EXPECT_EQ(2, parsed->GetNbArgOccurrences("e"));
        EXPECT_EQ(2, parsed->GetNbArgOccurrences("v"));
        EXPECT_EQ(0, parsed->GetNbArgOccurrences("x"));
        EXPECT_EQ(0, parsed->GetNbArgOccurrences("nothing"));
    }
}

TEST(KivXalMainArgsStrict, RepeatedArgumentsUnderRun) {
    KivXalMainArgs args;
    args.AddRepeatedArg("e", 1);
    args.AddArg("o", 1);
    args.AddRepeatedArg("v", 0);
    ArgVector vector{"-e", "a", "b", "-o", "x", "-e", "c", "-o", "y", "-v", "-vv"};
    ASSERT_TRUE(args.InitializeArgs(vector.Argc(), vector.Argv()));
    // Each occurrence of e takes its one value; o keeps its first.
    EXPECT_EQ((Strings{"a", "c"}), ValuesOf(args, "e"));
    EXPECT_EQ(Strings{"x"}, ValuesOf(args, "o"));
    EXPECT_EQ((Strings{"b", "y"}), Unclassified(args));
    EXPECT_EQ(2, args.GetNbArgOccurrences("e"));
    EXPECT_EQ(3, args.GetNbArgOccurrences("v"));
    EXPECT_EQ("[1] : a c\n", Text(args.DumpArg("e")));
}

// A repeated name declared after a plain one of the same name is never
// found, as any second declaration.
TEST(KivXalMainArgsStrict, FirstDeclarationWins) {
    KivXalMainArgs args;
    args.AddArg("e", 1);
    args.AddRepeatedArg("e", 1);
    ArgVector vector{"-e", "a", "-e", "b"};
    ASSERT_TRUE(args.InitializeArgs(vector.Argc(), vector.Argv()));
    KivUnicodeString error;
    ASSERT_TRUE(args.RunStrict(error));
    EXPECT_EQ(Strings{"b"}, ValuesOf(args, "e"));
}
