// Texts of DumpList and DumpArg.
#include "KivXalMainArgs.h"
#include "KivXalMainArgsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kivtest::ArgVector;
using kivtest::Text;

TEST(KivXalMainArgsDump, DumpList) {
    const std::string thirty(30, 'x');
    const std::string thirtyOne(31, 'y');
    // The usual space in front of an entry follows this indent, so the cases below add " " to it.
    // The DumpArg test writes both as one run of spaces.
    const std::string indent = "\n             ";
    std::string accents;
    for (int i = 0; i < 30; ++i) accents += "\xC3\xA9";
    struct Case {
        const char* label;
        std::vector<std::string> entries;
        std::string expected;
    } cases[] = {
        {"empty list", {}, "\n"},
        {"one entry", {"a"}, " : a\n"},
        {"several entries", {"a", "b", ""}, " : a b \n"},
        {"30 characters stay on the line", {thirty}, " : " + thirty + "\n"},
        {"31 characters go on a new indented line", {thirtyOne}, " :" + indent + " " + thirtyOne + "\n"},
        {"a long entry after a short one", {"a", thirtyOne, "b"}, " : a" + indent + " " + thirtyOne + " b\n"},
        // Length counts characters: 30 two-byte characters are not long.
        {"characters, not bytes", {accents}, " : " + accents + "\n"},
    };
    // One object serves all the cases, with nothing declared and no vector, because DumpList works
    // on the list it is given.
    KivXalMainArgs args;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KivListValKivUnicodeString list;
        for (const std::string& entry : c.entries) list.Append(entry.c_str());
        EXPECT_EQ(c.expected, Text(args.DumpList(list)));
    }
}

// A given argument without values yields "[1]" with no newline, while the other texts end in one.
// A declared argument that was not given and a name that was not declared both yield "[0]\n".
TEST(KivXalMainArgsDump, DumpArg) {
    // One character over the 30 that still fit on the line, so DumpArg has to break before it as
    // DumpList does.
    const std::string longValue(31, 'z');
    KivXalMainArgs args;
    args.AddArg("v", 0);
    args.AddArg("I", -1);
    args.AddArg("unused", 1);
    ArgVector vector{"-v", "-I", "a", longValue};
    // No Run is needed: the first DumpArg below makes the parser read the vector.
    args.InitializeArgs(vector.Argc(), vector.Argv());

    EXPECT_EQ("[1]", Text(args.DumpArg("v")));
    EXPECT_EQ("[1] : a\n              " + longValue + "\n", Text(args.DumpArg("I")));
    EXPECT_EQ("[0]\n", Text(args.DumpArg("unused")));
    EXPECT_EQ("[0]\n", Text(args.DumpArg("never")));
}
