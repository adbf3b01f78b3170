/*
 * Checks that a path counts as a program only when its file exists and its extension is exe or dll
 * in either case, while the header bytes decide just the width. Images from PeImage are written to
 * a temporary folder, an object is built on each path, and its three answers are compared. The
 * last test deletes the file to show that the answers live in the object and travel with copies.
 */
#include "KivPeImage.h"
#include "KivTestSupport.h"
#include "KivXalBinaryFileInformation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using kivtest::PeImage;

namespace {

// Filled by position: {true, false, true} is a 64-bit program, {true, false, false} a program of
// unknown width.
struct Answers {
    bool binary;
    bool bits32;
    bool bits64;
};

// EXPECT rather than ASSERT, so one wrong answer does not hide the other two.
void ExpectAnswers(const KivXalBinaryFileInformation& iInfo, Answers iExpected) {
    EXPECT_EQ(iInfo.IsBinary(), iExpected.binary);
    EXPECT_EQ(iInfo.IsBinary32bit(), iExpected.bits32);
    EXPECT_EQ(iInfo.IsBinary64bit(), iExpected.bits64);
}

}  // namespace

TEST(KivXalBinaryFileInformation, ExtensionAndHeaderDecide) {
    kivtest::TempDir dir;
    const std::string pe32 = PeImage(kivtest::kPe32Magic);
    const std::string pe64 = PeImage(kivtest::kPe32PlusMagic);
    std::string noSignature = pe64;
    // PeImage puts the signature at 0x40, so "PE" becomes "XE" while the offset stored at 0x3C
    // still points there.
    noSignature[0x40] = 'X';
    // The cut at 0x50 falls 12 bytes into the 20-byte COFF header, before the magic at 0x58.
    struct Case {
        const char* name;
        std::string bytes;
        Answers expected;
    } cases[] = {
        {"tool.exe", pe64, {true, false, true}},
        {"tool32.exe", pe32, {true, true, false}},
        {"lib.dll", pe32, {true, true, false}},
        {"TOOL.EXE", pe64, {true, false, true}},
        {"Lib.Dll", pe64, {true, false, true}},
        // An existing program file whose header tells no width.
        {"corrupt.exe", noSignature, {true, false, false}},
        {"truncated.dll", pe64.substr(0, 0x50), {true, false, false}},
        {"other.dll", PeImage(0x107), {true, false, false}},
        {"empty.exe", "", {true, false, false}},
        {"readme.txt", pe64, {false, false, false}},
        {"exe", pe64, {false, false, false}},
        {"tool.exe.bak", pe64, {false, false, false}},
        {"tool.exex", pe64, {false, false, false}},
        {"tool.", pe64, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        ASSERT_TRUE(kivtest::WriteFile(path, c.bytes));
        ExpectAnswers(KivXalBinaryFileInformation(path.c_str()), c.expected);
    }
}

TEST(KivXalBinaryFileInformation, MissingFileIsNothing) {
    kivtest::TempDir dir;
    ExpectAnswers(KivXalBinaryFileInformation((dir / "tool.exe").c_str()), {false, false, false});
    ExpectAnswers(KivXalBinaryFileInformation(""), {false, false, false});
}

TEST(KivXalBinaryFileInformation, CopiesKeepTheAnswerAfterTheFileIsGone) {
    kivtest::TempDir dir;
    const std::string path = dir / "tool.exe";
    ASSERT_TRUE(kivtest::WriteFile(path, PeImage(kivtest::kPe32PlusMagic)));
    const KivXalBinaryFileInformation original(path.c_str());
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // The answer was fixed when the object was built.
    ExpectAnswers(original, {true, false, true});
    const KivXalBinaryFileInformation copy(original);
    ExpectAnswers(copy, {true, false, true});
    // Starts with all answers false, so an assignment that did nothing would be noticed.
    KivXalBinaryFileInformation assigned((dir / "absent.dll").c_str());
    ExpectAnswers(assigned, {false, false, false});
    assigned = original;
    ExpectAnswers(assigned, {true, false, true});
}
