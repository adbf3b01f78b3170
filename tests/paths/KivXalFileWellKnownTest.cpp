// The well-known directories are read once per process, so each case runs
// this program again as a child with the environment it needs.
#include "KivXalFile.h"

#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Marks a process as the child. RunReport sets it, and without it the Report test skips itself, so
// a normal run of the whole program prints no report.
const char* const kChildFlag = "KIVXAL_WELL_KNOWN_CHILD";

// The child's report: one "KIVXAL key=value" line per value.
std::map<std::string, std::string> RunReport(const std::map<std::string, std::string>& iSet,
                                             const std::vector<std::string>& iUnset) {
    std::map<std::string, std::string> env = iSet;
    env[kChildFlag] = "1";
    // The filter limits the child to the reporting test, so it does not reach the tests that call
    // RunReport and would start children of their own.
    const kivtest::ChildResult child = kivtest::RunChild(
        {kivtest::SelfPath(), "--gtest_filter=KivXalFileWellKnownChild.Report"}, env, iUnset);
    // A fatal assertion cannot be used in a function that returns a value. A failed child is
    // therefore recorded together with its output, and parsing goes on with whatever it printed.
    EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
    std::map<std::string, std::string> values;
    std::istringstream lines(child.out);
    for (std::string line; std::getline(lines, line);) {
#if defined(_WIN32)
        // The child's standard output is in text mode: each line ends with "\r\n".
        if (!line.empty() && line.back() == '\r') line.pop_back();
#endif
        // The test framework writes to the same output, so lines without the prefix are skipped.
        // Searching backwards from position 0 can only match at the start of the line.
        if (line.rfind("KIVXAL ", 0) != 0) continue;
        // The first '=' ends the key, so a value may itself contain one. In "KIVXAL tmp=/zib" it
        // is at 10, the prefix takes 7 characters, and the key is the 3 characters from there,
        // "tmp".
        const std::size_t equal = line.find('=');
        values[line.substr(7, equal - 7)] = line.substr(equal + 1);
    }
    return values;
}

// What the platform's temporary directory is taken from.
#if defined(_WIN32)
const std::vector<std::string> kSystemTemporary = {"TMP", "TEMP"};
#else
const std::vector<std::string> kSystemTemporary = {"TMPDIR"};
#endif

// Every variable the tests set or clear. It copies kSystemTemporary while being initialised, so it
// must stay below it: objects in one source file are initialised in the order of their
// definitions.
const std::vector<std::string> kAll = [] {
    std::vector<std::string> all = {"KivInstallPath", "KivUserSettingPath", "ZIB_PUK_TMP", "KivTemp"};
    all.insert(all.end(), kSystemTemporary.begin(), kSystemTemporary.end());
    return all;
}();

// Replaces an existing value in the environment of this process. The child calls it only after its
// threads have been joined, because changing the environment while another thread reads it is a
// data race.
void SetVariable(const char* iName, const char* iValue) {
#if defined(_WIN32)
    _putenv_s(iName, iValue);
#else
    ::setenv(iName, iValue, 1);
#endif
}

}  // namespace

TEST(KivXalFileWellKnownChild, Report) {
    if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs as a child of the well-known directory tests";
    // First calls from several threads at once all see the complete value.
    std::vector<std::thread> threads;
    // Sized before the threads start, so the elements never move and each thread writes only its
    // own one without a lock. The joins make those writes visible to the check that follows.
    std::vector<std::string> seen(8);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] {
            KivUnicodeString tmp;
            KivXalFile::GetTmpDirectory(tmp);
            // All four values go into one string, so a difference in any of them makes the threads
            // disagree.
            seen[i] = std::string(tmp.ConvertToChar()) + "|" + KivXalFile::GetInstallPath() + "|" +
                      KivXalFile::GetSettingPath() + "|" + KivXalFile::GetOSDirectorySeparator();
        });
    }
    for (std::thread& thread : threads) thread.join();
    const std::set<std::string> distinct(seen.begin(), seen.end());
    std::cout << "KIVXAL agree=" << (distinct.size() == 1 ? "yes" : "no") << "\n";

    KivUnicodeString tmp;
    KivXalFile::GetTmpDirectory(tmp);
    std::cout << "KIVXAL tmp=" << tmp.ConvertToChar() << "\n";
    std::cout << "KIVXAL install=" << KivXalFile::GetInstallPath() << "\n";
    std::cout << "KIVXAL setting=" << KivXalFile::GetSettingPath() << "\n";
    // The changes must come after the first reads above. Only then do the "Later" values show
    // whether the first result was kept or the environment was read again.
    SetVariable("ZIB_PUK_TMP", "/changed");
    SetVariable("KivInstallPath", "/changed");
    KivXalFile::GetTmpDirectory(tmp);
    std::cout << "KIVXAL tmpLater=" << tmp.ConvertToChar() << "\n";
    std::cout << "KIVXAL tmpText=" << KivXalFile::GetTmpDirectory() << "\n";
    std::cout << "KIVXAL installLater=" << KivXalFile::GetInstallPath() << "\n";
    std::cout.flush();
}

// The order is ZIB_PUK_TMP, then KivTemp, then the platform's own source, and a variable that is
// set but empty is passed over like a missing one.
TEST(KivXalFileWellKnown, TemporaryDirectoryTakesTheFirstNonEmptySource) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> set;
        std::string tmp;
    };
    const std::string system = kSystemTemporary[0];
    const Case cases[] = {
        {"both variables", {{"ZIB_PUK_TMP", "/zib"}, {"KivTemp", "/kiv"}, {system, "/t"}}, "/zib"},
        {"empty first variable", {{"ZIB_PUK_TMP", ""}, {"KivTemp", "/kiv"}}, "/kiv"},
#if defined(_WIN32)
        // The system's folder ends with a backslash, which is kept; TMP comes before TEMP.
        {"platform, trailing separator kept",
         {{"TMP", "C:\\from\\tmp\\"}, {"TEMP", "C:\\t"}},
         "C:\\from\\tmp\\"},
        {"platform, its trailing separator", {{"TEMP", "C:\\from\\temp"}}, "C:\\from\\temp\\"},
#else
        {"platform, trailing separator kept", {{"TMPDIR", "/from/tmpdir/"}}, "/from/tmpdir/"},
        {"platform default", {}, "/tmp"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Variables the case does not mention are removed, so that the settings of the machine
        // running the tests cannot decide the result. One set to an empty string is mentioned, so
        // it reaches the child as empty instead of being removed.
        std::vector<std::string> unset;
        for (const std::string& name : kAll)
            if (!c.set.count(name)) unset.push_back(name);
        auto values = RunReport(c.set, unset);
        EXPECT_EQ(values["agree"], "yes");
        EXPECT_EQ(values["tmp"], c.tmp);
        // Read once: a later change of the environment is not seen.
        EXPECT_EQ(values["tmpLater"], c.tmp);
        EXPECT_EQ(values["tmpText"], c.tmp);
    }
}

TEST(KivXalFileWellKnown, InstallAndSettingPathsAreReadOnce) {
    auto values = RunReport({{"KivInstallPath", "/opt/kiv"}, {"KivUserSettingPath", "/home/u/.kiv"}}, {});
    EXPECT_EQ(values["agree"], "yes");
    EXPECT_EQ(values["install"], "/opt/kiv");
    EXPECT_EQ(values["setting"], "/home/u/.kiv");
    EXPECT_EQ(values["installLater"], "/opt/kiv");

    // A second child is needed, since the first one's values are fixed for its lifetime. Here the
    // child later sets KivInstallPath to "/changed", and the result must still be empty: finding
    // nothing is remembered too.
    values = RunReport({}, kAll);
    EXPECT_EQ(values["install"], "");
    EXPECT_EQ(values["setting"], "");
    EXPECT_EQ(values["installLater"], "") << "unset at the first call stays empty";
}
