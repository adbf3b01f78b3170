// Names on a terminal: shown with their control characters escaped, so that
// a file name cannot move the cursor, colour or retitle the terminal.
#include "TerminalRun.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)

namespace {

using tooltest::TerminalChild;

// What the terminal shows of a child whose standard output is the terminal.
std::string DrawnBy(const std::vector<std::string>& iArgs) {
    TerminalChild child(iArgs, "", false);
    if (!child.Started()) return "<not started>";
    child.Wait();
    return child.Drawn();
}

TEST(KivxalTerminalNamesTest, ControlCharactersAreEscapedOnATerminalOnly) {
    kivtest::TempDir tree;
    const std::string colour = "red\x1b[31m", title = "t\x1b]0;owned\x07", line = "a\nb";
    for (const std::string& name : {colour, title, line}) ASSERT_TRUE(kivtest::WriteFile(tree / name, ""));
    const std::string drawn = DrawnBy({"find", tree.Path()});
    EXPECT_EQ(drawn.find('\x1b'), std::string::npos);
    EXPECT_EQ(drawn.find('\x07'), std::string::npos);
    for (const char* shown : {"/red\\x1b[31m\r\n", "/t\\x1b]0;owned\\x07\r\n", "/a\\nb\r\n"})
        EXPECT_NE(drawn.find(shown), std::string::npos) << shown;
    // To a file or a pipe the names stay byte for byte.
    const std::string piped = tooltest::Kivxal({"find", tree.Path()}).out;
    for (const std::string& name : {colour, title, line})
        EXPECT_NE(piped.find(tree / name + "\n"), std::string::npos) << name;
}

// devpath's parts hold both separators as they were written: a backslash is
// shown as it is.
TEST(KivxalTerminalNamesTest, DevPathPartsAreEscapedOnATerminal) {
    const std::string drawn = DrawnBy({"devpath", "-p", "8", "/u/p.tst/x\\y\x1b[2J"});
    EXPECT_EQ(drawn.find('\x1b'), std::string::npos);
    EXPECT_NE(drawn.find("x\\y\\x1b[2J\r\n"), std::string::npos) << drawn;
}

// The environment's code is shown as a name is.
TEST(KivxalTerminalNamesTest, OsCodeIsEscapedOnATerminal) {
    ASSERT_EQ(::setenv("TolkOS_Runtime", "lin\x1b[2J", 1), 0);
    const std::string drawn = DrawnBy({"os"});
    ::unsetenv("TolkOS_Runtime");
    EXPECT_EQ(drawn.find('\x1b'), std::string::npos);
    EXPECT_NE(drawn.find("(TolkOS_Runtime): lin\\x1b[2J\r\n"), std::string::npos) << drawn;
}

}  // namespace

#endif
