// The kivxal command line: options, usage errors, help, version, write errors.
#include "ToolRun.h"

#include <gtest/gtest.h>

namespace {

using tooltest::Joined;
using tooltest::Kivxal;
using tooltest::Native;

// Runs kivxal as a child process and checks what a caller sees: the exit code, standard output and
// standard error. The code is 0 for success, 2 for a command line that is refused and 1 when the
// output cannot be written. Kivxal takes the words and, where a test needs them, ChildSettings
// that choose the child's working folder or give it an output that refuses writes. Tests that
// search files build their own temporary folder, so they do not depend on each other or on an
// order.
const std::vector<std::string> kCommands = {"find", "path", "devpath", "os", "size"};

// Numbers in the rows sit just past a limit or would wrap: 2147483648 is one above the greatest
// 32-bit int, while 4294967296 cut to 32 bits would be 0 and 4294967297 would be 1, both of which
// would pass for valid values.
TEST(KivxalCommandLineTest, UsageErrorsPrintOneLineAndThePointerToHelp) {
    const struct {
        std::vector<std::string> args;
        // Only the part that differs: the loop puts "kivxal: " before it and the pointer to the
        // help after it.
        std::string message;
    } cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command frobnicate"},
        {{"find"}, "find takes one DIR, not 0"},
        {{"find", "/tmp", "/usr"}, "find takes one DIR, not 2"},
        {{"find", "/tmp", "-x"}, "unknown option -x"},
        {{"find", "--frob", "/tmp"}, "unknown option --frob"},
        {{"find", "-ld", "1", "/tmp"}, "-ld: -d takes a value and cannot be grouped"},
        {{"find", "/tmp", "-d", "-1"}, "-d needs LEVELS from 0 to 2147483647, not -1"},
        {{"find", "/tmp", "-d", "two"}, "-d needs LEVELS from 0 to 2147483647, not two"},
        {{"find", "/tmp", "-d", "4294967296"}, "-d needs LEVELS from 0 to 2147483647, not 4294967296"},
        {{"find", "/tmp", "-d", "2147483648"}, "-d needs LEVELS from 0 to 2147483647, not 2147483648"},
        {{"find", "/tmp", "-d", " 1"}, "-d needs LEVELS from 0 to 2147483647, not  1"},
        {{"find", "/tmp", "-n"}, "-n needs TEXT"},
        {{"path"}, "path takes at least one PATH"},
        {{"path", "a", "-l"}, "-l is not an option of path"},
        {{"devpath", "a", "-e", "other"}, "-e takes tst or parent"},
        {{"devpath", "a", "-p", "4294967297"}, "-p needs a MASK from 0 to 2147483647, not 4294967297"},
        {{"devpath", "a", "b"}, "devpath takes one PATH, not 2"},
        {{"find", "/tmp", "-e", ""}, "-e needs an EXT, not \"\""},
        {{"find", "/tmp", "-e"}, "-e needs EXT"},
        {{"devpath", "a", "-e"}, "-e needs tst|parent"},
        {{"find", "/tmp", "-g"}, "-g needs GLOB"},
        // A value is never taken for an operand, nor an option for a value.
        {{"find", "-n", "passwd", "-n", "/etc"}, "find takes one DIR, not 0"},
        {{"find", "-n", "-l"}, "find takes one DIR, not 0"},
        {{"find", "/tmp", "-j", "0"}, "-j needs THREADS from 1 to 256, not 0"},
        {{"find", "/tmp", "-j", "257"}, "-j needs THREADS from 1 to 256, not 257"},
        {{"find", "/tmp", "-j"}, "-j needs THREADS"},
        {{"find", "/tmp", "--l=1"}, "--l=1: -l takes no value"},
        {{"find", "--n"}, "--n needs TEXT"},
        // The value's name is the command's, whichever comes first.
        {{"-e"}, "-e needs EXT"},
        {{"-e", "x", "devpath", "a", "-e"}, "-e needs tst|parent"},
        {{"path", "a", "-p", "2"}, "-p is not an option of path"},
        {{"size", "12kb"}, "not a whole number of bytes from 0 to 18446744073709551615: 12kb"},
        {{"size", "--", "-5"}, "not a whole number of bytes from 0 to 18446744073709551615: -5"},
        {{"size", "nan"}, "not a whole number of bytes from 0 to 18446744073709551615: nan"},
        {{"os", "extra"}, "os takes no operand"},
        {{"-"}, "unknown option -"},
        {{"find", "/tmp", "-- x"}, "unknown option -- x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const auto result = Kivxal(c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        // The whole text is compared, so a second diagnostic for the same mistake would fail the
        // case as well.
        EXPECT_EQ(result.err, "kivxal: " + c.message + "\ntry 'kivxal --help'\n");
    }
}

TEST(KivxalCommandLineTest, HelpOfTheProgramAndOfEachCommand) {
    for (const char* help : {"-h", "--help"}) {
        SCOPED_TRACE(help);
        auto result = Kivxal({help});
        EXPECT_EQ(result.exitCode, 0);
        // rfind with position 0 can match only at the start, so a result of 0 means "begins with"
        // and anything else is npos.
        EXPECT_EQ(result.out.rfind(
                      "usage:\n  kivxal find [-n TEXT] [-i] [-g GLOB] [-e EXT] [-d LEVELS] [-j THREADS] "
                      "[-P] [-l] [-0] [--] DIR\n",
                      0),
                  0u);
        // The two leading spaces tie the match to a line of the synopsis, not to a mention of the
        // command in running text.
        for (const auto& command : kCommands)
            EXPECT_NE(result.out.find("  kivxal " + command), std::string::npos);
        EXPECT_NE(result.out.find("1024"), std::string::npos);  // the units of the sizes
        EXPECT_EQ(result.err, "");
        for (const auto& command : kCommands) {
            SCOPED_TRACE(command);
            // Help wins over the command's own checks (no operand here).
            result = Kivxal({command, help});
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(result.out.rfind("usage:\n  kivxal " + command, 0), 0u);
            // A command's help must leave out the other commands. The probe is the synopsis of os,
            // except for os itself, whose own help holds that text; there size is looked for.
            EXPECT_EQ(result.out.find("  kivxal " + std::string(command == "os" ? "size" : "os")),
                      std::string::npos);
        }
    }
}

TEST(KivxalCommandLineTest, NoHelpLineEndsInSpaces) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"-h"}, {"find", "-h"}, {"devpath", "-h"}}) {
        SCOPED_TRACE(Joined(args));
        const auto out = Kivxal(args).out;
        EXPECT_EQ(out.find(" \n"), std::string::npos);
    }
}

// The spelling with one dash, -version, is accepted too, and after a command the version wins over
// its missing operand, as in "find --version".
TEST(KivxalCommandLineTest, VersionOnEveryCommand) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--version"}, {"find", "--version"}, {"size", "--version"}, {"-version"}}) {
        SCOPED_TRACE(Joined(args));
        const auto result = Kivxal(args);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, std::string("kivxal ") + KIVXAL_EXPECTED_VERSION + "\n");
    }
}

// What find follows, what -n matches and that hidden files are listed are
// what users of find and fd ask first.
TEST(KivxalCommandLineTest, FindHelpSaysWhatIsFollowedMatchedAndListed) {
    // The help's lines are filled: read as one line of words.
    std::string out;
    // The child's result is a temporary, but the loop's range is bound to its member out, which
    // keeps it alive to the end of the loop. Runs of spaces and line ends become one space and
    // leading ones are dropped, so "never\n    follow" is found as "never follow" wherever the
    // help breaks its lines.
    for (const char c : Kivxal({"find", "--help"}).out)
        if (c != ' ' && c != '\n')
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    for (const char* said : {"symbolic links are followed", "a part of the name", "hidden ones", "-P",
                             "never follow", "last value"})
        EXPECT_NE(out.find(said), std::string::npos) << said;
}

// The size command takes whole numbers of bytes only, over the whole range
// of 64 bits; nothing that strtod would read beside them.
TEST(KivxalCommandLineTest, SizeTakesWholeNumbersOfSixtyFourBitsOnly) {
    // 18446744073709551616 is 2^64, one more than the greatest value, and would wrap to 0 if the
    // overflow went unnoticed.
    for (const char* refused : {"1e20", "1.5", "0x10", "-inf", "inf", "-1", "", " 1", "1 ", "+1",
                                "18446744073709551616", "99999999999999999999"}) {
        SCOPED_TRACE(refused);
        // Without "--" the words "-1" and "-inf" would be read as options and give another message
        // than the one checked here.
        const auto result = Kivxal({"size", "--", refused});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  std::string("kivxal: not a whole number of bytes from 0 to 18446744073709551615: ") +
                      refused + "\ntry 'kivxal --help'\n");
    }
    // Both ends of the range are accepted, and leading zeros are dropped: "007" is printed as 7.
    // Three operands give three lines.
    const auto result = Kivxal({"size", "0", "18446744073709551615", "007"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("0  o\n", 0), 0u);
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 3);
    EXPECT_NE(result.out.find("\n7  o\n"), std::string::npos);
}

// Sizes of a million Go and more stay in digits, rounded down exactly.
TEST(KivxalCommandLineTest, SizesInPlainDigits) {
    // A unit is used from 10 of it upwards: 10737418240 is 10 * 2^30 and prints as 10 Go, while
    // one byte less stays in Mo and is rounded down to 10239. The first value is 2^64 - 1, just
    // short of 17179869184 Go; arithmetic in double would round it up to that.
    const auto result = Kivxal({"size", "18446744073709551615", "1152921504606846976", "1073741824000000",
                                "10737418239", "10737418240"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "17179869183 Go\n1073741824 Go\n1000000 Go\n10239 Mo\n10 Go\n");
}

// After "--" every word is an operand, also one that begins with "-".
TEST(KivxalCommandLineTest, DoubleDashEndsTheOptions) {
    kivtest::TempDir folder;
    ASSERT_TRUE(kivtest::MakeDirectory(folder / "-d"));
    // Folder and file are both named like options of find, so a word wrongly read as an option
    // shows at once.
    ASSERT_TRUE(kivtest::WriteFile(folder / Native("-d/-l"), ""));
    kivtest::ChildSettings inFolder;
    // The child starts in the folder so that DIR can be the bare word "-d"; a full path would not
    // begin with a dash.
    inFolder.workingDirectory = folder.Path();
    auto result = Kivxal({"find", "--", "-d"}, inFolder);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, Native("-d/-l\n"));
    // Options before "--" still count: -n takes "l", which the name "-l" contains.
    result = Kivxal({"find", "-n", "l", "--", "-d"}, inFolder);
    EXPECT_EQ(result.out, Native("-d/-l\n"));
    result = Kivxal({"size", "--", "10240"});
    EXPECT_EQ(result.out, "10 Ko\n");
    // The command's name is itself an operand, so it may follow "--".
    result = Kivxal({"--", "size", "1"});
    EXPECT_EQ(result.exitCode, 0);
}

TEST(KivxalCommandLineTest, OptionsBeforeOrAfterOperandsAndGroupedFlags) {
    kivtest::TempDir folder;
    ASSERT_TRUE(kivtest::WriteFile(folder / "a.txt", "abc"));
    // The size is right-aligned in five columns, then come the unit and 27 spaces, which puts the
    // path at offset 35. A change to the row's layout has to be made here too.
    const std::string row = "    3  o" + std::string(27, ' ') + (folder / "a.txt");
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"find", "-l", "-0", folder.Path()},
                                               {"find", folder.Path(), "-l0"},
                                               {"-0", "find", "-l", folder.Path()}}) {
        SCOPED_TRACE(Joined(args));
        const auto result = Kivxal(args);
        EXPECT_EQ(result.exitCode, 0);
        // The NUL is added as a char; as the string literal "\0" it would add nothing. With -0 it
        // takes the place of the line end.
        EXPECT_EQ(result.out, row + '\0');
    }
}

// Standard output that refuses every write, and the one report of it.
#if defined(_WIN32)
// Windows has no full device: a pipe whose reader has gone refuses instead,
// and the reason is the system's message (in the user's language).
kivtest::ChildSettings RefusingOutput() {
    kivtest::ChildSettings closed;
    closed.brokenPipe = true;
    return closed;
}
// Checks the shape only: the lead, at least one character of reason, and a first line end that is
// also the last character, hence one line. For empty text size() - 1 wraps to npos and the last
// check passes, so the first two are needed to catch it.
void ExpectOneWriteReport(const std::string& iErr) {
    const std::string lead = "kivxal: standard output: ";
    EXPECT_EQ(iErr.rfind(lead, 0), 0u) << iErr;
    EXPECT_GT(iErr.size(), lead.size() + 1) << iErr;
    EXPECT_EQ(iErr.find('\n'), iErr.size() - 1) << iErr;
}
#else
kivtest::ChildSettings RefusingOutput() {
    kivtest::ChildSettings full;
    // On Linux this device opens normally and fails each write with ENOSPC, so the error comes
    // from writing and not from opening.
    full.stdoutPath = "/dev/full";
    return full;
}
void ExpectOneWriteReport(const std::string& iErr) {
    EXPECT_EQ(iErr, "kivxal: standard output: No space left on device\n");
}
#endif

// Output that does not reach its file is an error of the run, reported once.
TEST(KivxalCommandLineTest, WriteErrorsExitOne) {
    kivtest::TempDir folder;
    // The file gives find something to print; with an empty result there would be no write to
    // fail.
    ASSERT_TRUE(kivtest::WriteFile(folder / "a.txt", ""));
    const std::vector<std::vector<std::string>> cases = {{"find", folder.Path()},
                                                         {"find", "-l", folder.Path()},
                                                         {"path", "a/b"},
                                                         {"devpath", "/u/p.tst/a"},
                                                         {"os"},
                                                         {"size", "1"},
                                                         {"-h"},
                                                         {"find", "--help"},
                                                         {"--version"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(Joined(args));
        const auto result = Kivxal(args, RefusingOutput());
        // 1 and not 2: the command line is right, only the run failed.
        EXPECT_EQ(result.exitCode, 1);
        ExpectOneWriteReport(result.err);
    }
}

// With SIGPIPE ignored, a reader that went away is a write error too.
TEST(KivxalCommandLineTest, ClosedPipeIsAWriteError) {
#if defined(_WIN32)
    GTEST_SKIP() << "no SIGPIPE on Windows; WriteErrorsExitOne writes to a closed pipe there";
#else
    kivtest::TempDir folder;
    ASSERT_TRUE(kivtest::WriteFile(folder / "a.txt", ""));
    kivtest::ChildSettings closed;
    // With the default action SIGPIPE would kill the child before it could report; when it is
    // ignored the write returns EPIPE, whose text is expected below.
    closed.brokenPipe = true;
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"find", folder.Path()}, {"size", "1"}, {"--help"}}) {
        SCOPED_TRACE(Joined(args));
        const auto result = Kivxal(args, closed);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "kivxal: standard output: Broken pipe\n");
    }
#endif
}

// A long result fails at its first block: one report, and the walk stops.
TEST(KivxalCommandLineTest, WriteErrorOfALongSearchIsReportedOnce) {
    kivtest::TempDir folder;
    const std::string name(200, 'n');
    // A thousand paths of more than 200 characters make over 200000 bytes, far beyond a usual
    // output buffer, so writing fails while names are still being found. The names stay under 255
    // bytes, the usual limit for one.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(kivtest::WriteFile(folder / (name + std::to_string(i)), ""));
    const auto result = Kivxal({"find", folder.Path()}, RefusingOutput());
    EXPECT_EQ(result.exitCode, 1);
    ExpectOneWriteReport(result.err);
}

}  // namespace
