#include "KivXalDebugOptions.h"

#include "RuntimeChild.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using runtimetest::RunChildTest;

constexpr const char* kMarker = "##XalStatCounter##";
constexpr const char* kClassesVariable = "KIVXAL_TEST_CLASSES";

// Prints what the library answers: the option text before and after the first
// call, the process-wide mode and the mode of every class named in
// KIVXAL_TEST_CLASSES (separated by '|'). Then the library unloads.
TEST(KivXalDebugOptionsChild, Report) {
    SKIP_UNLESS_RUNTIME_CHILD();
    std::printf("before=[%s]\n", DumpDebugOptions());
    std::printf("mode=%d\n", static_cast<int>(GetDebugOptions(KivUnicodeString())));
    std::string classes = std::getenv(kClassesVariable) ? std::getenv(kClassesVariable) : "";
    for (size_t start = 0; !classes.empty() && start <= classes.size();) {
        size_t end = classes.find('|', start);
        if (end == std::string::npos) end = classes.size();
        std::string name = classes.substr(start, end - start);
        std::printf("class %s=%d\n", name.c_str(),
                    static_cast<int>(GetDebugOptions(KivUnicodeString(name.c_str()))));
        start = end + 1;
    }
    std::printf("after=[%s]\n", DumpDebugOptions());
    std::fflush(stdout);
}

TEST(KivXalDebugOptionsChild, NeverCalled) {
    SKIP_UNLESS_RUNTIME_CHILD();
    std::printf("dump=[%s]\n", DumpDebugOptions());
}

struct ClassMode {
    const char* name;
    int mode;
};

struct ModeRow {
    const char* text;  // nullptr: the variable is unset
    int mode;
    std::vector<ClassMode> classes;
};

kivtest::ChildResult RunReport(const char* iText, const std::vector<ClassMode>& iClasses = {}) {
    std::string names;
    for (const ClassMode& entry : iClasses) names += (names.empty() ? "" : "|") + std::string(entry.name);
    std::map<std::string, std::string> set = {{kClassesVariable, names}};
    if (iText != nullptr) set["KIV_XAL_STAT_COUNTER"] = iText;
    return RunChildTest("KivXalDebugOptionsChild.Report", set, {"KIV_XAL_STAT_COUNTER"});
}

TEST(GetDebugOptions, ModeOfEveryTextAndTheClassNameRule) {
    const std::vector<ModeRow> rows = {
        {nullptr, 0, {{"AnyClass", 0}}},
        {"", 0, {{"AnyClass", 0}}},
        {"0", 0, {}},
        {"n", 0, {}},
        {"No", 0, {}},
        {"FALSE", 0, {}},
        {"1", 2, {}},
        {"y", 2, {}},
        {"YES", 2, {}},
        {"True", 2, {}},
        {"ptr", 5, {}},
        {"Pointer", 5, {}},
        {"F", 5, {}},
        {"full", 5, {}},
        {"FULL", 5, {}},
        {"MemoryCheck", 4, {}},
        {"memorycheck", 4, {}},
        {"NoErr", 1, {}},
        {"x,hideErr", 1, {}},
        {"NoDump", 3, {}},
        {"no trace", 3, {}},
        {"0 Dump", 3, {}},
        {"notrace", 3, {}},
        {"0trace", 3, {}},
        // The containment tests come last: nodump beats noerr, and noerr beats an equality.
        {"noerr,nodump", 3, {}},
        // Equality tests take the whole text: a trailing space matches none of them.
        {"yes ", 0, {}},
        // A list of class names: mode 0 for the process, 5 for any name that
        // occurs in the text, as a plain substring search with the case kept.
        {"myClassName1,myClassName2",
         0,
         {{"myClassName2", 5}, {"ClassName", 5}, {"myclassname1", 0}, {"Other", 0}, {",", 5}}},
        // A class name wins over the process-wide mode.
        {"nodump,Widget", 3, {{"Widget", 5}, {"Gadget", 3}}},
    };
    for (const ModeRow& row : rows) {
        SCOPED_TRACE(row.text ? std::string("\"") + row.text + "\"" : std::string("unset"));
        auto child = RunReport(row.text, row.classes);
        ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
        EXPECT_NE(child.out.find("before=[]\n"), std::string::npos) << child.out;
        EXPECT_NE(child.out.find("mode=" + std::to_string(row.mode) + "\n"), std::string::npos) << child.out;
        EXPECT_NE(child.out.find("after=[" + std::string(row.text ? row.text : "") + "]\n"),
                  std::string::npos);
        for (const ClassMode& entry : row.classes) {
            std::string expected =
                "class " + std::string(entry.name) + "=" + std::to_string(entry.mode) + "\n";
            EXPECT_NE(child.out.find(expected), std::string::npos) << expected << child.out;
        }
        EXPECT_EQ(child.out.find(kMarker) != std::string::npos, row.mode != 3) << "banner unless NoDump";
    }
}

// The banner as printed at unload for the option text iCurrent.
std::string ExpectedBanner(const std::string& iCurrent) {
    const std::string edge = std::string(123, '#') + kMarker;
    auto line = [](std::string iText, const std::string& iComment) {
        if (!iComment.empty()) iText.resize(59, ' ');
        iText += iComment;
        iText.resize(123, ' ');
        return iText + kMarker + "\n";
    };
    return edge + "\n" + line("To dump more traces :", "") +
           line("    set KIV_XAL_STAT_COUNTER=1 or yes",
                "//to activate standard dump with objects lifecycle.") +
           line("    set KIV_XAL_STAT_COUNTER=myClassName1,myClassName2",
                "//to dump construction and destruction of classes.") +
           line("    set KIV_XAL_STAT_COUNTER=Full", "//to dump all construction and destruction.") +
           line("    set KIV_XAL_STAT_COUNTER=No", "//No process at all.") +
           line("    set KIV_XAL_STAT_COUNTER=NoDump", "//Process but does not to dump the table.") +
           line("    set KIV_XAL_STAT_COUNTER=NoErr", "//Dump resulting table but removes errors.") +
           line("Current is:", "") + "    set KIV_XAL_STAT_COUNTER=" + iCurrent + std::string(89, ' ') +
           kMarker + "\n" + edge + "\n\r\n";
}

TEST(GetDebugOptions, BannerAtUnloadIsTheLastOutputByteForByte) {
    // The line holding the option text lines up with the others only for a
    // five-character text; its length follows the text.
    for (const char* text : {"", "Full", "NoErr", "myClassName1,myClassName2"}) {
        SCOPED_TRACE(text);
        auto child = RunReport(text);
        ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
        const std::string expected = ExpectedBanner(text);
        const auto at = child.out.find(std::string(123, '#'));
        ASSERT_NE(at, std::string::npos) << child.out;
        EXPECT_EQ(child.out.substr(at), expected);
    }
}

// Pins the expected banner itself: fixed lines of 141 characters, comments at
// column 59, the marker closing every line.
TEST(GetDebugOptions, ExpectedBannerHasTheFixedWidths) {
    const std::string banner = ExpectedBanner("12345");
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = banner.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(banner.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[11], "\r");
    for (size_t index = 0; index < 11; ++index) {
        SCOPED_TRACE(index + 1);
        EXPECT_EQ(lines[index].size(), 141u);
        EXPECT_EQ(lines[index].rfind(kMarker), 123u);
        if (index >= 2 && index <= 7) {
            EXPECT_EQ(lines[index].find("//"), 59u);
        }
    }
}

TEST(GetDebugOptions, NoBannerWhenNeverCalled) {
    auto child = RunChildTest("KivXalDebugOptionsChild.NeverCalled", {{"KIV_XAL_STAT_COUNTER", "yes"}});
    ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
    // DumpDebugOptions alone does not read the variable.
    EXPECT_NE(child.out.find("dump=[]\n"), std::string::npos) << child.out;
    EXPECT_EQ(child.out.find(kMarker), std::string::npos) << child.out;
}

#if defined(_WIN32)
// A program that loads kivxal.dll at run time and frees it: the banner is
// written by FreeLibrary, before the program goes on, and the per-thread
// objects that the probe made (a failure's reason, a fallback column) do not
// keep the DLL loaded.
TEST(GetDebugOptions, BannerAtFreeLibraryOfTheDll) {
    struct Row {
        const char* text;
        const char* setting;  // KIV_XAL_MULTITHREADING
        const char* freeOn;   // the free-library program's argument
        std::string expected;
    };
    const std::string modeFull = "mode=5\nfreeing\n";
    const std::string loadMessage =
        "[XalThreadTraces] #### XAL_MULTITHREADING : Dump when not main thread : On desactive\n";
    const Row rows[] = {
        {"Full", "", "this-thread", modeFull + ExpectedBanner("Full") + "unloaded\n"},
        {"NoDump", "", "this-thread", "mode=3\nfreeing\nunloaded\n"},
        // The load message gives the loading thread its trace holder; it does
        // not keep the DLL loaded, as a thread-local object with a destructor
        // would until its thread ends.
        {"Full", "AllowOutOfMain", "this-thread",
         loadMessage + modeFull + ExpectedBanner("Full") + "unloaded\n"},
        // Freed on another thread: the loading thread, which holds a holder,
        // goes on and ends after the library is gone.
        {"Full", "AllowOutOfMain", "other-thread",
         loadMessage + modeFull + ExpectedBanner("Full") + "unloaded\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " " + row.setting + " " + row.freeOn);
        auto child = runtimetest::AsWritten(
            kivtest::RunChild({KIVXAL_FREE_LIBRARY_PATH, row.freeOn},
                              {{"KIV_XAL_STAT_COUNTER", row.text}, {"KIV_XAL_MULTITHREADING", row.setting}}));
        EXPECT_EQ(child.exitCode, 0) << child.err;
        EXPECT_EQ(child.out, row.expected);
    }
}
#endif

}  // namespace
