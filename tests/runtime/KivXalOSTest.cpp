/*
 * Checks the table of operating system entries behind KivXalOS: lookup by slot, by name or by
 * directory code, the correction of spellings, the text dump, and the directory taken from the
 * environment. Where the right answer depends on the platform, the preprocessor picks the
 * expectation, so a run covers only the branch of its own build. The environment case needs a
 * fresh process: the KivXalOSChild test prints what it sees, and a parent test starts it through
 * RunChildTest and searches the output.
 */
#include "KivXalOS.h"

#include "RuntimeChild.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Gives a lookup that found nothing the text "(null)", so that it can be compared like a name and
// a failure prints something readable.
std::string NameOf(const KivXalOS* iEntry) {
    return iEntry ? iEntry->GetName() : "(null)";
}

// Parents are compared by name, which checks the chain ARM, LINUX, UNIX link by link. A null
// parent in a row stands for a root entry.
TEST(KivXalOS, TableSlotsHoldTheFourEntriesWithTheirDirAndParent) {
    struct Row {
        int slot;
        const char* name;
        const char* dir;
        const char* parent;
    };
    const Row rows[] = {
        {1, "WINDOWS", nullptr, nullptr},
        {2, "UNIX", nullptr, nullptr},
        {3, "LINUX", nullptr, "UNIX"},
        {4, "ARM", "linux_m64", "LINUX"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const KivXalOS* entry = KivXalOS::GetOS(row.slot);
        // ASSERT and not EXPECT: the lines below dereference the entry, so a null has to end the
        // test here.
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->GetName(), row.name);
        // EXPECT_STREQ treats two null pointers as equal, which is how the rows without a
        // directory pass.
        EXPECT_STREQ(entry->GetDir(), row.dir);
        EXPECT_EQ(NameOf(entry->GetParent()), row.parent ? row.parent : "(null)");
    }
}

// Pointers are compared, so slot 0 must give the very object of the platform's slot and not an
// equal copy.
TEST(KivXalOS, CurrentEntryIsTheBuildPlatform) {
#if defined(_WIN32)
    // _WIN32 is tested before the processor, so a Windows build for ARM expects slot 1 and not
    // slot 4.
    EXPECT_EQ(KivXalOS::GetOS(0), KivXalOS::GetOS(1));
#elif defined(__aarch64__) || defined(__arm__)
    EXPECT_EQ(KivXalOS::GetOS(0), KivXalOS::GetOS(4));
#else
    EXPECT_EQ(KivXalOS::GetOS(0), KivXalOS::GetOS(3));
#endif
}

// Indices outside the table are a caller error; they answer null instead of
// reading past it.
TEST(KivXalOS, IndexOutsideTheTableGivesNull) {
    // Slots 0 to 4 are valid, so -1 and 5 are the nearest values on either side.
    EXPECT_EQ(KivXalOS::GetOS(-1), nullptr);
    EXPECT_EQ(KivXalOS::GetOS(5), nullptr);
}

// Letter case does not matter, and a directory code leads to the entry carrying it: "LINUX_M64"
// gives ARM, whose directory is linux_m64. Blanks are not trimmed, so "linux " finds nothing.
TEST(KivXalOS, GetOSByNameOrDirectoryCode) {
    struct Row {
        const char* text;
        const char* found;  // nullptr: no entry
    };
    const Row rows[] = {
        {"windows", "WINDOWS"},
        {"WinDows", "WINDOWS"},
        {"linux", "LINUX"},
        {"LINUX", "LINUX"},
        {"arm", "ARM"},
        {"Arm", "ARM"},
        {"linux_m64", "ARM"},
        {"LINUX_M64", "ARM"},
        // The correction table does not know unix: the UNIX entry cannot be found by name.
        {"unix", nullptr},
        {"UNIX", nullptr},
        // Known codes that no entry carries.
        {"win_b64", nullptr},
        {"linux64", nullptr},
        {"linux_a64", nullptr},
        {"", nullptr},
        {"linux ", nullptr},
        {"solaris", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const KivXalOS* entry = KivXalOS::GetOS(KivUnicodeString(row.text));
        EXPECT_EQ(NameOf(entry), row.found ? row.found : "(null)");
    }
}

TEST(KivXalOS, ChkNameOrDirMatchesNameAndDirectoryCodeOfItsOwnEntryOnly) {
    const KivXalOS* arm = KivXalOS::GetOS(4);
    const KivXalOS* linuxEntry = KivXalOS::GetOS(3);
    EXPECT_TRUE(arm->ChkNameOrDir("ARM"));
    EXPECT_TRUE(arm->ChkNameOrDir("Linux_M64"));
    // "linux" is the name of ARM's parent: the match does not climb the chain.
    EXPECT_FALSE(arm->ChkNameOrDir("linux"));
    EXPECT_TRUE(linuxEntry->ChkNameOrDir("linux"));
    // Nor does it go down: this code belongs to the child entry ARM.
    EXPECT_FALSE(linuxEntry->ChkNameOrDir("linux_m64"));
    EXPECT_FALSE(linuxEntry->ChkNameOrDir(""));
}

// The canonical form follows no single case rule: entry names become upper case and codes lower
// case, but "LINUX64" becomes "Linux64". The whole text has to match, so "linux_m64x" is rejected.
TEST(KivXalOS, CorrectOSNameGivesTheCanonicalFormOrEmpty) {
    struct Row {
        const char* text;
        const char* corrected;
    };
    const Row rows[] = {
        {"windows", "WINDOWS"},
        {"Linux", "LINUX"},
        {"aRm", "ARM"},
        {"WIN_B64", "win_b64"},
        {"Intel_A", "intel_a"},
        {"LINUX64", "Linux64"},
        {"linux_A64", "linux_a64"},
        {"LINUX_b64", "linux_b64"},
        {"linux_m64", "linux_m64"},
        {"unix", ""},
        {"linux_m64x", ""},
        {" linux", ""},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        KivUnicodeString name(row.text);
        // The string is corrected in place, so each row starts from a new one.
        KivXalOS::CorrectOSName(name);
        EXPECT_STREQ(name.ConvertToChar(), row.corrected);
    }
}

// Each ancestor adds one tab, so ARM, below LINUX and UNIX, gets two. Line breaks stand between
// entries, with none after the last.
TEST(KivXalOS, DumpIndentsByAncestryAndMarksTheCurrentEntry) {
#if defined(_WIN32)
    const char* expected = "WINDOWS   <- [current]\nUNIX\n\tLINUX\n\t\tARM";
#elif defined(__aarch64__) || defined(__arm__)
    const char* expected = "WINDOWS\nUNIX\n\tLINUX\n\t\tARM   <- [current]";
#else
    const char* expected = "WINDOWS\nUNIX\n\tLINUX   <- [current]\n\t\tARM";
#endif
    EXPECT_STREQ(KivXalOS::Dump().ConvertToChar(), expected);
}

// Prints GetCurrentOSDir before and after the variable changes.
TEST(KivXalOSChild, ReportCurrentOSDir) {
    SKIP_UNLESS_RUNTIME_CHILD();
    const char* first = KivXalOS::GetCurrentOSDir();
#if defined(_WIN32)
    _putenv_s("TolkOS_Runtime", "changed");  // also changes the wide environment the library reads
#else
    // The final 1 makes setenv overwrite the value the parent passed in; with 0 that value would
    // stay and the second call would prove nothing.
    setenv("TolkOS_Runtime", "changed", 1);
#endif
    const char* second = KivXalOS::GetCurrentOSDir();
    // Null is replaced because printf must not get it for %s. The brackets mark where each value
    // ends, so the parent's search cannot match part of a longer one.
    std::printf("first=[%s] second=[%s]\n", first ? first : "(null)", second ? second : "(null)");
}

// The variable is read on the first call only; later changes are not seen.
TEST(KivXalOS, CurrentOSDirIsReadOncePerProcess) {
    auto set =
        runtimetest::RunChildTest("KivXalOSChild.ReportCurrentOSDir", {{"TolkOS_Runtime", "linux_b64"}});
    EXPECT_EQ(set.exitCode, 0) << set.out << set.err;
    EXPECT_NE(set.out.find("first=[linux_b64] second=[linux_b64]"), std::string::npos) << set.out;

    // A missing variable is remembered too: the child sets it after the first call and must still
    // get null. Naming it in the unset list keeps out a value inherited from the surrounding
    // environment.
    auto unset = runtimetest::RunChildTest("KivXalOSChild.ReportCurrentOSDir", {}, {"TolkOS_Runtime"});
    EXPECT_EQ(unset.exitCode, 0) << unset.out << unset.err;
    EXPECT_NE(unset.out.find("first=[(null)] second=[(null)]"), std::string::npos) << unset.out;
}

}  // namespace
