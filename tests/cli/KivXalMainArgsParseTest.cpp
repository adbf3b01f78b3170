// How tokens are classified: names, groups of single letters, values and
// unclassified tokens.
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

// One command line with its declarations and the results it must give. The tokens leave out the
// program name, which ArgVector puts in front.
struct ParseCase {
    const char* label;
    // The number is the value rule: 0 takes no value, 1 takes one, and 2 or a negative number
    // takes as many as follow.
    std::vector<std::pair<const char*, int>> declarations;
    std::vector<std::string> tokens;
    bool parsed;
    std::vector<std::pair<const char*, Strings>> expected;  // name -> ValuesOf
    // Not compared when parsed is false, since CheckCase then expects kFailed.
    Strings unclassified;
};

// Each case gets a fresh parser, because names registered by one vector would otherwise change how
// the next is read. A failed ASSERT leaves this function but not the loop in CheckCases, so the
// remaining cases still run.
void CheckCase(const ParseCase& iCase) {
    SCOPED_TRACE(iCase.label);
    KivXalMainArgs args;
    for (const auto& declaration : iCase.declarations) args.AddArg(declaration.first, declaration.second);
    ArgVector vector(iCase.tokens);
    ASSERT_TRUE(args.InitializeArgs(vector.Argc(), vector.Argv()));

    EXPECT_EQ(iCase.parsed, args.Run());
    for (const auto& expectation : iCase.expected) {
        SCOPED_TRACE(expectation.first);
        EXPECT_EQ(expectation.second, ValuesOf(args, expectation.first));
    }
    // After a failed parse the unclassified tokens are refused as well, even those read before the
    // failure.
    EXPECT_EQ(iCase.parsed ? iCase.unclassified : kFailed, Unclassified(args));
}

void CheckCases(const std::vector<ParseCase>& iCases) {
    for (const ParseCase& parseCase : iCases) CheckCase(parseCase);
}

}  // namespace

// -v takes nothing. -o takes "out" and is then full, so "in1" has no owner and is unclassified. -I
// collects "a" and "b". -zz is not declared and z is no known letter, so "zz" is registered as a
// name and takes "p".
TEST(KivXalMainArgsParse, WorkedExample) {
    KivXalMainArgs args;
    args.AddArg("v", 0);
    args.AddArg("o", 1);
    args.AddArg("I", 2, "include folder", "more text");
    ArgVector vector{"-v", "-o", "out", "in1", "-I", "a", "b", "-zz", "p"};
    ASSERT_TRUE(args.InitializeArgs(vector.Argc(), vector.Argv()));

    EXPECT_TRUE(args.Run());
    // A start value other than the expected 0, so the check below proves that IsArgSet wrote n.
    int n = -5;
    ASSERT_TRUE(args.IsArgSet("v", n));
    EXPECT_EQ(0, n);
    EXPECT_EQ(kNoValues, ValuesOf(args, "v"));
    EXPECT_EQ(Strings{"out"}, ValuesOf(args, "o"));
    EXPECT_EQ((Strings{"a", "b"}), ValuesOf(args, "I"));
    EXPECT_EQ(Strings{"p"}, ValuesOf(args, "zz"));
    EXPECT_EQ(Strings{"in1"}, Unclassified(args));
    EXPECT_EQ(kNotGiven, ValuesOf(args, "nothing"));

    EXPECT_EQ("[1] : a b\n", Text(args.DumpArg("I")));
    EXPECT_EQ("[1]", Text(args.DumpArg("v")));
    EXPECT_EQ("[0]\n", Text(args.DumpArg("nothing")));
}

TEST(KivXalMainArgsParse, GroupsOfSingleLetters) {
    // The whole text is looked up first, and is split into letters if it is not a known name. If
    // all letters are known and have rule 0, each counts as given. If all are known but one can
    // take a value, the parse fails. If one is unknown, the whole text becomes a new name. So
    // "-ab" with a and b of rule 0 gives both letters, while with just a declared it gives the
    // name "ab".
    CheckCases({
        {"letters of rule 0 are all given; the next plain token is unclassified",
         {{"a", 0}, {"b", 0}},
         {"-ab", "x"},
         true,
         {{"a", kNoValues}, {"b", kNoValues}},
         {"x"}},
        {"a declared name wins over the group",
         {{"a", 0}, {"b", 0}, {"ab", -1}},
         {"-ab", "x"},
         true,
         {{"a", kNotGiven}, {"b", kNotGiven}, {"ab", {"x"}}},
         {}},
        {"a letter taking a value makes the parse fail",
         {{"a", 0}, {"b", 1}},
         {"-ab", "x"},
         false,
         {{"a", kNotGiven}, {"b", kNotGiven}},
         {}},
        {"an undeclared letter registers the whole text",
         {{"a", 0}},
         {"-ab", "x", "y"},
         true,
         {{"a", kNotGiven}, {"b", kNotGiven}, {"ab", {"x", "y"}}},
         {}},
        // A registered name takes any number of values, so it cannot be grouped.
        {"a letter registered earlier cannot be grouped",
         {{"a", 0}},
         {"-q", "-aq"},
         false,
         {{"q", kNotGiven}},
         {}},
        {"a group ends the current argument",
         {{"a", 0}, {"b", 0}, {"I", 2}},
         {"-I", "i1", "-ba", "x"},
         true,
         {{"I", {"i1"}}, {"a", kNoValues}, {"b", kNoValues}},
         {"x"}},
        {"a letter may repeat in a group",
         {{"a", 0}},
         {"-aa"},
         true,
         {{"a", kNoValues}, {"aa", kNotGiven}},
         {}},
    });
}

TEST(KivXalMainArgsParse, ValueRules) {
    // A plain token goes to the current argument while that has room, and is unclassified
    // otherwise. In "-o a -o b" with rule 1, the second -o becomes current again but already holds
    // "a", so "b" is left over. Rule 2 sets no upper limit of two: the third value is kept too.
    CheckCases({
        {"rule 0 takes no value and ends the current argument",
         {{"v", 0}},
         {"-v", "x", "y"},
         true,
         {{"v", kNoValues}},
         {"x", "y"}},
        {"rule 1 takes one value", {{"o", 1}}, {"-o", "a", "b"}, true, {{"o", {"a"}}}, {"b"}},
        {"rule 1 given twice keeps its first value; the second is unclassified",
         {{"o", 1}},
         {"-o", "a", "-o", "b"},
         true,
         {{"o", {"a"}}},
         {"b"}},
        {"rule 1 given without a value",
         {{"o", 1}, {"v", 0}},
         {"-o", "-v"},
         true,
         {{"o", kNoValues}, {"v", kNoValues}},
         {}},
        {"rule 2 takes a third value as well",
         {{"I", 2}},
         {"-I", "a", "b", "c"},
         true,
         {{"I", {"a", "b", "c"}}},
         {}},
        {"a negative rule takes any number of values",
         {{"L", -7}},
         {"-L", "a", "b", "c"},
         true,
         {{"L", {"a", "b", "c"}}},
         {}},
        {"tokens before any name are unclassified",
         {{"v", 0}},
         {"x", "y", "-v"},
         true,
         {{"v", kNoValues}},
         {"x", "y"}},
        {"an empty token is a plain token", {{"L", -1}}, {"-L", ""}, true, {{"L", {""}}}, {}},
    });
}

TEST(KivXalMainArgsParse, NameTokens) {
    // The name is what remains after one leading "-": "-" gives the empty name and "--name" gives
    // "-name". A space is refused as first character when more follow, so "- " is the name " " but
    // "- a" fails, and the -v given before it is hidden. In the escaped names the letter after
    // \xA9 must not be a hexadecimal digit, or it would become part of the escape.
    CheckCases({
        {"an undeclared single letter is registered and collects values",
         {{"v", 0}},
         {"-q", "a", "b"},
         true,
         {{"q", {"a", "b"}}},
         {}},
        {"the prefix alone is the empty name", {{"v", 0}}, {"-", "x", "y"}, true, {{"", {"x", "y"}}}, {}},
        {"the prefix alone finds a declared empty name",
         {{"", 0}},
         {"-", "x"},
         true,
         {{"", kNoValues}},
         {"x"}},
        {"two prefixes leave one in front of the name",
         {{"name", 0}},
         {"--name", "v"},
         true,
         {{"name", kNotGiven}, {"-name", {"v"}}},
         {}},
        {"a lone space is an ordinary name", {{"v", 0}}, {"- ", "x"}, true, {{" ", {"x"}}}, {}},
        {"a name of two or more characters may not start with a space",
         {{"v", 0}},
         {"-v", "- a"},
         false,
         {{"v", kNotGiven}},
         {}},
        // The start is tested before the look-up, so declaring it does not help.
        {"a declared name starting with a space still fails", {{" a", 0}}, {"- a"}, false, {}, {}},
        {"names differing in letter case are different names",
         {{"v", 0}},
         {"-V", "x"},
         true,
         {{"v", kNotGiven}, {"V", {"x"}}},
         {}},
        {"the first of two declarations of a name is the one found",
         {{"n", 0}, {"n", 2}},
         {"-n", "x"},
         true,
         {{"n", kNoValues}},
         {"x"}},
        {"non-ASCII names and values",
         {{"\xC3\xA9t\xC3\xA9", 1}},
         {"-\xC3\xA9t\xC3\xA9", "caf\xC3\xA9"},
         true,
         {{"\xC3\xA9t\xC3\xA9", {"caf\xC3\xA9"}}},
         {}},
    });
}

// Values are stored grouped by argument; the look-up of each argument's
// values must still give them in command-line order.
TEST(KivXalMainArgsParse, RepeatedArgumentsKeepTheirValuesApart) {
    // In the first case A collects a1, a2 and a3 from three places with B, C and v between them,
    // and D is given twice without a value. C and D are not declared, so they also show that names
    // registered during the parse keep their values apart. The second case fills B before A
    // although A is declared first, so values cannot simply be stored in the order they arrive.
    CheckCases({
        {"interleaved occurrences",
         {{"A", -1}, {"v", 0}, {"B", 2}},
         {"-D", "-A", "a1", "-B", "b1", "-v", "-A", "a2", "-C", "c1", "-B", "b2", "-A", "a3", "-D", "-C",
          "c2"},
         true,
         {{"A", {"a1", "a2", "a3"}},
          {"v", kNoValues},
          {"B", {"b1", "b2"}},
          {"C", {"c1", "c2"}},
          {"D", kNoValues}},
         {}},
        {"a later argument filled before an earlier one",
         {{"A", -1}, {"B", -1}},
         {"-B", "b1", "b2", "-A", "a1", "-B", "b3"},
         true,
         {{"A", {"a1"}}, {"B", {"b1", "b2", "b3"}}},
         {}},
    });
}

TEST(KivXalMainArgsParse, GetArgValuesAppends) {
    KivXalMainArgs args;
    args.AddArg("I", 2);
    args.AddArg("v", 0);
    ArgVector vector{"-I", "a", "b", "-v"};
    args.InitializeArgs(vector.Argc(), vector.Argv());

    KivListValKivUnicodeString values;
    // An entry already in the list shows that results are added behind it rather than replacing
    // it.
    values.Append("before");
    EXPECT_TRUE(args.GetArgValues("I", values));
    EXPECT_EQ((Strings{"before", "a", "b"}), kivtest::ToStrings(values));
    // False covers both an argument that was given without values and a name that is not known; in
    // both cases the list keeps its 3 entries.
    EXPECT_FALSE(args.GetArgValues("v", values));
    EXPECT_FALSE(args.GetArgValues("unknown", values));
    EXPECT_EQ(3, values.Size());
}

TEST(KivXalMainArgsParse, RegisteredNamesStayAcrossVectors) {
    KivXalMainArgs args;
    args.AddArg("v", 0);
    ArgVector first{"-zz", "p"};
    ArgVector second{"-v"};
    ArgVector third{"-zz", "a", "b", "c"};

    args.InitializeArgs(first.Argc(), first.Argv());
    // Neither "zz" nor the letter z is declared, so this first query parses the vector and
    // registers the name.
    EXPECT_EQ(Strings{"p"}, ValuesOf(args, "zz"));
    args.InitializeArgs(second.Argc(), second.Argv());
    // The name is still registered, but the results belong to the current vector, and that has no
    // -zz.
    EXPECT_EQ(kNotGiven, ValuesOf(args, "zz"));
    args.InitializeArgs(third.Argc(), third.Argv());
    EXPECT_EQ((Strings{"a", "b", "c"}), ValuesOf(args, "zz"));

    // The registered entry comes first, so a later declaration of the same
    // name is never matched and zz keeps taking any number of values.
    args.AddArg("zz", 0);
    // AddArg makes the parser read the third vector again. Had the new rule 0 been matched, "a",
    // "b" and "c" would now be unclassified.
    EXPECT_EQ((Strings{"a", "b", "c"}), ValuesOf(args, "zz"));
    EXPECT_EQ(Strings{}, Unclassified(args));
}
