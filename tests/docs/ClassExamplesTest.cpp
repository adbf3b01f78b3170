// The examples that the API reference shows on the pages of the platform's
// classes (docs/class_examples.dox), kept compiling and checked here. The
// text between the two markers of a name is the example shown.
#include "KivTestSupport.h"

#include "KivCollections.h"
#include "KivDirectory.h"
#include "KivMutex.h"
#include "KivUnicodeString.h"
#include "KivUuid.h"
#include "KivXalFile.h"
#include "KivXalFileWalk.h"
#include "KivXalMainArgs.h"
#include "RynSysTrace.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

TEST(ClassExamples, StrictCommandLine) {
    char program[] = "tool", e[] = "-e", tif[] = "tif", other[] = "--e=-raw", out[] = "-o", file[] = "a.txt",
         input[] = "in";
    char* argv[] = {program, e, tif, other, out, file, input, nullptr};
    const int argc = 7;
    //! [KivXalMainArgsStrict]
    KivXalMainArgs args;
    args.AddRepeatedArg("e", 1);      // each -e adds one value
    args.AddArg("o", 1, "FILE", "");  // "FILE" names a missing value
    args.InitializeArgs(argc, argv);  // tool -e tif --e=-raw -o a.txt in
    KivUnicodeString error;
    bool parsed = args.RunStrict(error);  // false, error "unknown option -q", for: tool -q
    KivListValKivUnicodeString extensions, operands;
    args.GetArgValues("e", extensions);         // "tif", "-raw"
    int given = args.GetNbArgOccurrences("e");  // 2
    args.GetUnclassifiedArgs(operands);         // "in"
    //! [KivXalMainArgsStrict]
    EXPECT_TRUE(parsed);
    ASSERT_EQ(extensions.Size(), 2);
    EXPECT_STREQ(extensions[2].ConvertToChar(), "-raw");
    EXPECT_EQ(given, 2);
    ASSERT_EQ(operands.Size(), 1);
    EXPECT_STREQ(operands[1].ConvertToChar(), "in");
    EXPECT_TRUE(error.IsEmpty());
}

TEST(ClassExamples, Lists) {
    //! [KivListValKivUnicodeString]
    KivListValKivUnicodeString names;
    names.Append("b.txt");
    names.InsertAfter(0, "a.txt");                   // in front: "a.txt" "b.txt"
    int where = names.Locate("b.txt");               // 2 (1-based; 0 when absent)
    const char* first = names[1].ConvertToChar();    // "a.txt"
    const char* outside = names[9].ConvertToChar();  // "": out of range reads empty
    //! [KivListValKivUnicodeString]
    EXPECT_EQ(names.Size(), 2);
    EXPECT_EQ(where, 2);
    EXPECT_STREQ(first, "a.txt");
    EXPECT_STREQ(outside, "");

    //! [KivRawCollint]
    KivRawCollint widths;
    widths.Append(4);
    widths.Append(12);
    widths.RemovePosition(1);  // 12 is now entry 1
    int width = widths[1];     // 12
    int none = widths[5];      // 0 outside 1..Size()
    //! [KivRawCollint]
    EXPECT_EQ(widths.Size(), 1);
    EXPECT_EQ(width, 12);
    EXPECT_EQ(none, 0);

    //! [KivRawCollPV]
    int image = 0, view = 0;
    KivRawCollPV objects;  // holds the pointers; owns nothing they point at
    objects.Append(&image);
    objects.Append(&view);
    int former = objects.RemoveValue(&image);  // 1: its index before removal
    void* left = objects[1];                   // &view
    //! [KivRawCollPV]
    EXPECT_EQ(former, 1);
    EXPECT_EQ(left, &view);
    EXPECT_EQ(objects[2], nullptr);
}

TEST(ClassExamples, Strings) {
    //! [KivUnicodeString]
    KivUnicodeString path("D:/data//in/Report.TXT");
    path.ReplaceAll("//", "/");                     // "D:/data/in/Report.TXT"
    int dot = path.FindPosition(".");               // 18 (1-based; 0 when absent)
    KivUnicodeString name = path.SubString(11, 6);  // "Report" (0-based start)
    KivUnicodeString lower(name);
    lower.ToLower();                    // "report"
    int same = name.Compare("REPORT");  // 1: equal but for letter case
    KivUnicodeString number;
    number.BuildFromNum(42, "%04d");  // "0042"
    KivUnicodeString word("\xC3\xA9t\xC3\xA9");
    const char* utf8 = word.ConvertToChar();  // "été" as UTF-8, valid while word is unchanged
    //! [KivUnicodeString]
    EXPECT_STREQ(path.ConvertToChar(), "D:/data/in/Report.TXT");
    EXPECT_EQ(dot, 18);
    EXPECT_STREQ(name.ConvertToChar(), "Report");
    EXPECT_STREQ(lower.ConvertToChar(), "report");
    EXPECT_EQ(same, 1);
    EXPECT_STREQ(number.ConvertToChar(), "0042");
    EXPECT_STREQ(utf8, "\xC3\xA9t\xC3\xA9");

    //! [KivUnicodeChar]
    KivUnicodeString text("a1\xC3\xA9");
    bool digit = text[1].IsDigit();                             // true: '1'
    char32_t accented = text[2].GetCode();                      // U+00E9
    bool escaped = KivUnicodeChar('\xFF').GetCode() == 0xDCFF;  // a lone byte keeps its value
    //! [KivUnicodeChar]
    EXPECT_TRUE(digit);
    EXPECT_EQ(accented, U'\u00E9');
    EXPECT_TRUE(escaped);

    //! [KivString]
    KivString label("8-bit text");
    int bytes = label.GetLengthInChar();  // 10
    const char* shown = label.ConvertToChar();
    //! [KivString]
    EXPECT_EQ(bytes, 10);
    EXPECT_STREQ(shown, "8-bit text");
}

TEST(ClassExamples, Runtime) {
    //! [KivMutex]
    KivMutex mutex(0, 0, 0);
    int count = 0;
    auto add = [&] {
        for (int i = 0; i < 1000; ++i) {
            mutex.Lock();
            ++count;
            mutex.Unlock();
        }
    };
    std::thread other(add);
    add();
    other.join();  // count is 2000
    //! [KivMutex]
    EXPECT_EQ(count, 2000);

    //! [KivUuid]
    KivUuid id;
    char text[39];
    id.UUID_to_chaine(text, 0);  // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower case
    //! [KivUuid]
    EXPECT_EQ(std::strlen(text), 36U);
    EXPECT_EQ(text[14], '4');

    //! [RynSysTrace]
    RynSysTrace trace("Loader");
    trace.Info("not written: %d", 1);  // the channel is inactive
    trace.SetLevel(1);
    bool active = trace.IsActive();  // true
    // trace.Info("loaded %s", "a.dll") writes "[Loader] loaded a.dll" on stderr
    //! [RynSysTrace]
    EXPECT_TRUE(active);
    EXPECT_STREQ(trace.GetName(), "Loader");
}

TEST(ClassExamples, Directories) {
    kivtest::TempDir temp;
    ASSERT_TRUE(kivtest::MakeDirectory(temp / "sub"));
    ASSERT_TRUE(kivtest::WriteFile(temp / "a.txt", "a"));
    const std::string folder = temp.Path();

    //! [KivDirectoryEntries]
    KivDirectoryEntries entries;
    int files = 0, folders = 0;
    if (KivReadWholeDirectory(folder.c_str(), folder.size(), &entries) == 0) {
        for (std::size_t i = 0; i < entries.Size(); ++i) {  // "." and ".." left out
            files += entries.Kind(i) == KivEntryRegular;
            folders += entries.Kind(i) == KivEntryDirectory;
        }
    }
    //! [KivDirectoryEntries]
    EXPECT_EQ(files, 1);
    EXPECT_EQ(folders, 1);

    //! [_KivDirectory]
    _KivDirectory listing;
    char entry[KivMaxEntryName];
    int end = 0, names = 0;
    if (KivOpenDirectory(folder.c_str(), &listing) == 0) {
        while (KivReadDirectory(&listing, entry, &end) == 0 && !end) ++names;  // "." and ".." too
    }
    bool released = !listing.IsOpen();  // true: the end released the handle
    //! [_KivDirectory]
    EXPECT_EQ(names, 4);
    EXPECT_TRUE(released);

    //! [KivEntryIdentity]
    KivEntryIdentity top, again, below;
    const std::string sub = folder + "/sub";
    KivIdentifyDirectory(folder.c_str(), folder.size(), &top);
    KivIdentifyDirectory(folder.c_str(), folder.size(), &again);
    KivIdentifyDirectory(sub.c_str(), sub.size(), &below);
    bool same = top == again;   // true: one directory, however it is reached
    bool other = top == below;  // false
    //! [KivEntryIdentity]
    EXPECT_TRUE(same);
    EXPECT_FALSE(other);
}

TEST(ClassExamples, Walk) {
    kivtest::TempDir temp;
    ASSERT_TRUE(kivtest::MakeDirectory(temp / "scans"));
    ASSERT_TRUE(kivtest::MakeDirectory(temp / "scans/old"));
    ASSERT_TRUE(kivtest::WriteFile(temp / "scans/a.tif", "image"));
    ASSERT_TRUE(kivtest::WriteFile(temp / "scans/old/b.tif", "older"));
    ASSERT_TRUE(kivtest::WriteFile(temp / "scans/notes.txt", "text"));
    const KivUnicodeString scans = (temp / "scans").c_str();
    const KivUnicodeString missing = (temp / "missing").c_str();

    //! [KivXalFileWalk]
    // The files below "scans", less the subtree "old", which is handed and skipped unread.
    std::vector<std::string> files;
    KivXalFileWalk walk;
    walk.Run(scans, [&](const KivXalFileWalk::Entry& iEntry) {
        if (iEntry.GetKind() == KivXalFileWalk::Folder)
            return std::strcmp(iEntry.Name(), "old") == 0 ? KivXalFileWalk::Skip : KivXalFileWalk::Continue;
        files.push_back(iEntry.Name());  // "a.tif", "notes.txt" (in the system's order)
        return KivXalFileWalk::Continue;
    });
    //! [KivXalFileWalk]
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"a.tif", "notes.txt"}));

    //! [KivXalFileWalkEntry]
    // Every file with its level and size, below "scans".
    std::vector<std::string> rows;
    KivXalFileWalk().SetFilesOnly(true).Run(scans, [&](const KivXalFileWalk::Entry& iEntry) {
        unsigned long long size = 0;
        if (iEntry.Size(&size))  // asked of the system here, at the first call
            rows.push_back(std::to_string(iEntry.Level()) + " " + std::to_string(size) + " " + iEntry.Name());
        return KivXalFileWalk::Continue;  // rows: "0 5 a.tif", "0 4 notes.txt", "1 5 b.tif" (in the system's
                                          // order)
    });
    //! [KivXalFileWalkEntry]
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"0 4 notes.txt", "0 5 a.tif", "1 5 b.tif"}));

    //! [KivXalFileWalkFailure]
    // A folder that cannot be read is a value handed to the failure callable.
    std::string failed;
    int error = 0;
    KivXalFileWalk()
        .OnFailure([&](const KivXalFileWalk::Failure& iFailure) {
            failed = iFailure.Path();  // ".../missing"
            error = iFailure.Error();  // ENOENT (ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND on Windows)
        })
        .Run(missing, [](const KivXalFileWalk::Entry&) { return KivXalFileWalk::Continue; });
    //! [KivXalFileWalkFailure]
    EXPECT_EQ(failed, temp / "missing");
    EXPECT_NE(error, 0);
}

TEST(ClassExamples, StringHash) {
    //! [KivUnicodeStringHash]
    std::unordered_map<KivUnicodeString, int> counts;  // std::hash<KivUnicodeString> hashes the keys
    ++counts["a.tif"];
    ++counts["a.tif"];
    int twice = counts["a.tif"];  // 2
    //! [KivUnicodeStringHash]
    EXPECT_EQ(twice, 2);
    EXPECT_EQ(counts.size(), 1u);
}

}  // namespace
