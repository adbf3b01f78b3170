// The examples of the README's "Using the library from a host program"
// section, kept compiling and checked here. Each test holds the same code as
// one snippet; change both together.
#include "KivTestSupport.h"
#include "KivTestText.h"

#include "KivXalBinaryFileInformation.h"
#include "KivXalDebugOptions.h"
#include "KivXalFile.h"
#include "KivXalFileWalk.h"
#include "KivXalGarbageCollector.h"
#include "KivXalIndexedName.h"
#include "KivXalMainArgs.h"
#include "KivXalOS.h"
#include "KivXalPathText.h"
#include "KivXalStringSplitter.h"
#include "KivXalTableDump.h"
#include "KivXalThreadSrv.h"
#include "KivXalTraces.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using kivtest::Text;

TEST(ReadmeExamples, StringSplitter) {
    //! [KivXalStringSplitter]
    KivListValKivUnicodeString pieces;
    int count = KivXalStringSplitter::SeperateStrings("a,b,,c", ',', &pieces);  // 3: "a" "b" "c"
    KivUnicodeString before, after;
    KivXalStringSplitter::SplitAfterLast("D:\\dir\\file.txt", "\\", &before, &after);  // "D:\dir", "file.txt"
    int first = KivXalStringSplitter::FindPosition("x;y.b;z.c", ';', ".");             // 2 (1-based)

    KivUnicodeString list("src;include;tests");  // must outlive the splitter
    KivXalStringSplitter splitter(list, ';');
    int size = splitter._pieces.Size();  // 3; splitter._pieces[1] is "src"

    KivUnicodeString dev("D:\\ws\\app.tst\\src\\main.cpp");
    KivUnicodeString above = KivXalStringSplitter::SplitDevPath(dev, dpTstDir, dpAbove);  // "D:\ws"
    KivUnicodeString inside =
        KivXalStringSplitter::SplitDevPath(dev, dpTstDir, dpElement | dpBelow);  // "app.tst\src\main.cpp"
    //! [KivXalStringSplitter]

    EXPECT_EQ(count, 3);
    EXPECT_EQ(Text(pieces[1]) + Text(pieces[2]) + Text(pieces[3]), "abc");
    EXPECT_EQ(Text(before), "D:\\dir");
    EXPECT_EQ(Text(after), "file.txt");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(Text(splitter._pieces[1]), "src");
    EXPECT_EQ(Text(above), "D:\\ws");
    EXPECT_EQ(Text(inside), "app.tst\\src\\main.cpp");
}

TEST(ReadmeExamples, FilePathsAndEditing) {
    //! [KivXalFile]
    KivXalFile path("/data/in/report.txt");
    KivUnicodeString dir = path.Get(KivXalFile::Dir);                      // "/data/in"
    KivUnicodeString name = path.Get(KivXalFile::File | KivXalFile::Ext);  // "report.txt"
    // Get returns a reference that the next Get overwrites: copy what you keep.

    KivXalFile backup(path);
    backup.Append(KivXalFile::Ext, ".bak");  // report.txt.bak
    KivUnicodeString last;
    bool up = backup.ChangeUpDirectory(&last);  // true: directory "/data", last "in"

    KivXalFile mixed("C:\\a/b\\c.txt");
    mixed.Normalize("/");  // "C:/a/b/c.txt"
    //! [KivXalFile]

    EXPECT_EQ(Text(dir), "/data/in");
    EXPECT_EQ(Text(name), "report.txt");
    EXPECT_TRUE(up);
    EXPECT_EQ(Text(last), "in");
    EXPECT_EQ(Text(backup.Get(7)), "/data/report.txt.bak");
    EXPECT_EQ(Text(mixed.Get(7)), "C:/a/b/c.txt");
    EXPECT_FALSE(path.IsEqualTo(backup));
}

TEST(ReadmeExamples, PathText) {
    //! [KivXalPathText]
    KivUnicodeString joined = KivXalPathText::Join("/data", "a.tif", KivXalPathText::Posix);  // "/data/a.tif"
    KivUnicodeString normal = KivXalPathText::Lexical("C:/x/./y/../z", KivXalPathText::Windows);  // "C:\x\z"
    bool absolute = KivXalPathText::IsAbsolute("C:x", KivXalPathText::Windows);  // false (drive-relative)
    KivUnicodeString up = KivXalPathText::Lexical("/../a//b/", KivXalPathText::Posix);  // "/a/b"
    //! [KivXalPathText]

    EXPECT_EQ(Text(joined), "/data/a.tif");
    EXPECT_EQ(Text(normal), "C:\\x\\z");
    EXPECT_FALSE(absolute);
    EXPECT_EQ(Text(up), "/a/b");
}

TEST(ReadmeExamples, FileAccess) {
    kivtest::TempDir temp;
    const KivUnicodeString folder = temp.Path().c_str();

    KivXalFile notes(folder, "notes.txt");
    if (notes.Open("w") == 1) {
        notes.Write("hello\n", 6);
        notes.Close();
    }
    bool readable = (notes.Exist(KivXalFile::File) & 2) != 0;
    KivXalFile copy(folder, "copy.txt");
    int copied = notes.CopyTo(copy, false);  // 1 done, 0 nothing to do, -1 failure
    int deleted = notes.Delete(7);           // 1 deleted, 0 absent, -1 failure

    // Why the calling thread's last file operation failed: errno (the Win32 code on Windows) and its text.
    int error = 0;
    std::string why;
    if (notes.CopyTo(copy, false) != 1) {
        error = KivXalFile::GetLastSystemError();    // ENOENT: notes.txt is gone
        why = KivXalFile::GetLastSystemErrorText();  // "No such file or directory"
    }

    EXPECT_TRUE(readable);
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(kivtest::ReadFile(temp / "copy.txt"), "hello\n");
    EXPECT_EQ(KivXalFile::IsExisting(folder + "/notes.txt"), KivXalFile::Nothing);
#if defined(_WIN32)
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
#else
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(why, "No such file or directory");
#endif
    EXPECT_FALSE(why.empty());
}

TEST(ReadmeExamples, PathOperations) {
    kivtest::TempDir temp;
    ASSERT_TRUE(kivtest::MakeDirectory(temp / "archive"));
    ASSERT_TRUE(kivtest::WriteFile(temp / "archive/a.tif", "old"));
#if defined(_WIN32)
    const std::string name = "scans\\a.tif";
#else
    const std::string name = "scans\\back\\slash.tif";
#endif
    ASSERT_TRUE(kivtest::MakeDirectory(temp / "scans"));
    ASSERT_TRUE(kivtest::WriteFile(temp / name, "new"));
    const KivUnicodeString scan = (temp / name).c_str();
    const KivUnicodeString archive = (temp / "archive").c_str();

    //! [KivXalFile::Outcome]
    // Paths as written, each answer a value: on POSIX a backslash is a byte of a
    // name, as the walk hands it; no path object could hold "scans/back\slash.tif".
    KivXalFile::Outcome moved = KivXalFile::MovePath(scan, KivXalPathText::Join(archive, "a.tif"), false);
    std::string report;
    if (moved.GetKind() == KivXalFile::Outcome::TargetExists)
        report = "kept: one is there already";  // scan stays where it was
    else if (moved.GetKind() != KivXalFile::Outcome::Done)
        report = moved.Text();  // the system's reason, moved.Error() its number
    KivXalFile::Outcome removed = KivXalFile::DeletePath(scan);  // Done; SourceAbsent once more
    //! [KivXalFile::Outcome]

    EXPECT_EQ(report, "kept: one is there already");
    EXPECT_EQ(kivtest::ReadFile(temp / "archive/a.tif"), "old");
    EXPECT_EQ(removed.GetKind(), KivXalFile::Outcome::Done);
    EXPECT_EQ(KivXalFile::IsExisting(scan), KivXalFile::Nothing);
    EXPECT_EQ(KivXalFile::DeletePath(scan).GetKind(), KivXalFile::Outcome::SourceAbsent);
}

TEST(ReadmeExamples, WellKnownDirectories) {
    const char* install = KivXalFile::GetInstallPath();  // "" when KivInstallPath is unset; kept until unload
    KivUnicodeString tmp;
    KivXalFile::GetTmpDirectory(tmp);  // ZIB_PUK_TMP, else KivTemp, else the system's
    KivXalFile scratch;
    scratch.MakeTmp(KivXalFile::Dir | KivXalFile::File);  // a fresh name in it; no file is created

    const char* variable = std::getenv("KivInstallPath");
    EXPECT_STREQ(install, variable ? variable : "");
    EXPECT_FALSE(tmp.IsEmpty());
    EXPECT_EQ(Text(scratch.Get(KivXalFile::Dir)), Text(tmp));
    EXPECT_EQ(scratch.Get(KivXalFile::File).GetLengthInChar(), 36);
    EXPECT_EQ(scratch.Exist(KivXalFile::File), 0);
}

TEST(ReadmeExamples, DirectorySearch) {
    kivtest::TempDir temp;
    ASSERT_TRUE(kivtest::MakeDirectory(temp / ".git"));
    ASSERT_TRUE(kivtest::MakeDirectory(temp / "src"));
    ASSERT_TRUE(kivtest::WriteFile(temp / "src/a.h", ""));
    ASSERT_TRUE(kivtest::WriteFile(temp / "src/a.cpp", ""));
    ASSERT_TRUE(kivtest::WriteFile(temp / ".git/config", ""));
    const KivUnicodeString root = temp.Path().c_str();

    // Every file whose name holds ".h", at any depth.
    KivListValKivUnicodeString headers =
        KivXalFile::LookIntoDirectoryWithNameOrExtensions(root, KivXalFile::File, ".h", -1);
    // Every file, skipping .git directories.
    KivListValKivUnicodeString all = KivXalFile::LookIntoDirectoryWithNameOrExtensions(
        root, [](KivUnicodeString iName, bool iIsDirectory) { return !iIsDirectory || iName != ".git"; }, -1);

    ASSERT_EQ(headers.Size(), 1);
    const std::string separator = KivXalFile::GetOSDirectorySeparator();
    EXPECT_EQ(Text(headers[1]), temp.Path() + separator + "src" + separator + "a.h");
    EXPECT_EQ(all.Size(), 2);
    EXPECT_EQ(all.Locate(headers[1]) > 0, true);
}

TEST(ReadmeExamples, Walk) {
    kivtest::TempDir temp;
    ASSERT_TRUE(kivtest::MakeDirectory(temp / "scans"));
    ASSERT_TRUE(kivtest::WriteFile(temp / "scans/a.tif", "image"));
    ASSERT_TRUE(kivtest::WriteFile(temp / "scans/notes.txt", "text"));
    const KivUnicodeString root = temp.Path().c_str();

    KivXalFileWalk walk;
    std::vector<std::string> images, unreadable;
    walk.SetNamePattern("*.tif").SetFilesOnly(true).OnFailure([&](const KivXalFileWalk::Failure& iFailure) {
        unreadable.push_back(iFailure.Path());  // with iFailure.Error() and iFailure.Text(): why
    });
    walk.Run(root, [&](const KivXalFileWalk::Entry& iEntry) {
        unsigned long long size = 0;
        if (iEntry.Size(&size) && size > 0) images.push_back(iEntry.Path());  // "root/scans/a.tif", level 1
        return KivXalFileWalk::Continue;  // or Skip (a folder's subtree), or Stop
    });

    const std::string separator = KivXalFile::GetOSDirectorySeparator();
    EXPECT_EQ(images, std::vector<std::string>{temp.Path() + separator + "scans" + separator + "a.tif"});
    EXPECT_TRUE(unreadable.empty());
}

TEST(ReadmeExamples, IndexedName) {
    //! [KivXalIndexedName]
    KivXalIndexedName frames("frame", ".png", 4);
    KivUnicodeString twelfth = frames.GetIndexedName(12);  // "frame0012.png"

    KivXalIndexedName shots("shot012.jpg", 0);  // prefix "shot", index 12, width 3, suffix ".jpg"
    shots.Increment();
    KivUnicodeString next = shots.GetIndexedName();  // "shot013.jpg"
    //! [KivXalIndexedName]

    EXPECT_EQ(Text(twelfth), "frame0012.png");
    EXPECT_EQ(Text(next), "shot013.jpg");
    EXPECT_EQ(KivXalIndexedName::IsIndexed("shot012.jpg"), 3);
}

TEST(ReadmeExamples, BinaryFileInformation) {
    kivtest::TempDir temp;
    ASSERT_TRUE(kivtest::WriteFile(temp / "setup.exe", "MZ, but no valid header"));

    const KivUnicodeString exePath = (temp / "setup.exe").c_str();

    //! [KivXalBinaryFileInformation]
    KivXalBinaryFileInformation info(exePath);  // examined once, here
    const char* kind = !info.IsBinary()       ? "not a program"
                       : info.IsBinary64bit() ? "64-bit"
                       : info.IsBinary32bit() ? "32-bit"
                                              : "unknown width";
    //! [KivXalBinaryFileInformation]

    EXPECT_STREQ(kind, "unknown width");
    EXPECT_FALSE(KivXalBinaryFileInformation((temp / "missing.exe").c_str()).IsBinary());
}

// argv and argc stand for those of main.
TEST(ReadmeExamples, MainArgs) {
    char* argv[] = {const_cast<char*>("tool"), const_cast<char*>("-v"),  const_cast<char*>("-o"),
                    const_cast<char*>("out"),  const_cast<char*>("in1"), const_cast<char*>("-I"),
                    const_cast<char*>("a"),    const_cast<char*>("b"),   nullptr};
    int argc = 8;

    //! [KivXalMainArgs]
    KivXalMainArgs args;
    args.AddArg("v", 0);              // a flag
    args.AddArg("o", 1);              // at most one value
    args.AddArg("I", 2);              // any number of values
    args.InitializeArgs(argc, argv);  // argv is not copied: keep it alive
    int count = 0;
    bool verbose = args.IsArgSet("v", count);
    KivListValKivUnicodeString output, includes, operands;
    args.GetArgValues("o", output);      // "out"       for: tool -v -o out in1 -I a b
    args.GetArgValues("I", includes);    // "a", "b"
    args.GetUnclassifiedArgs(operands);  // "in1"
    //! [KivXalMainArgs]

    EXPECT_TRUE(verbose);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(output.Size(), 1);
    EXPECT_EQ(Text(output[1]), "out");
    ASSERT_EQ(includes.Size(), 2);
    EXPECT_EQ(Text(includes[2]), "b");
    ASSERT_EQ(operands.Size(), 1);
    EXPECT_EQ(Text(operands[1]), "in1");
}

TEST(ReadmeExamples, Traces) {
    //! [KivXalTraces]
    KivUnicodeString log("first\nsecond\nthird");
    int rows = KivXalTraces::GetNbRows(log);                      // 3
    KivUnicodeString second = KivXalTraces::GetRowN(log, 2);      // "second"
    KivXalTraces::Indent(log, "  ");                              // "  first\n  second\n  third"
    KivUnicodeString number = KivXalTraces::DumpVal(42, "%04d");  // "0042"
    KivUnicodeString size = KivXalTraces::GetSizeWithUnit(123456789.0, nullptr);  // "117 Mo"
    //! [KivXalTraces]

    EXPECT_EQ(rows, 3);
    EXPECT_EQ(Text(second), "second");
    EXPECT_EQ(Text(log), "  first\n  second\n  third");
    EXPECT_EQ(Text(number), "0042");
    EXPECT_EQ(Text(size), "117 Mo");
}

TEST(ReadmeExamples, TableDump) {
    //! [KivXalTableDump]
    KivXalTableDump table;                     // column 1, left-aligned
    table.AddColumn(KivXalTableDump::aRight);  // column 2
    table.AddToColumn(1, "name");
    table.AddToColumn(2, "size");
    table.NextRow();
    table.AddToColumn(1, "a.txt");
    table.AddToColumn(2, "12");
    KivUnicodeString text = table.Dump();  // "name  size \na.txt   12 "
    //! [KivXalTableDump]

    EXPECT_EQ(Text(text), "name  size \na.txt   12 ");
}

TEST(ReadmeExamples, OSTable) {
    //! [KivXalOS]
    const KivXalOS* os = KivXalOS::GetOS("linux");    // a static entry: never delete it
    const char* parent = os->GetParent()->GetName();  // "UNIX"
    KivUnicodeString code("LINUX64");
    KivXalOS::CorrectOSName(code);                      // "Linux64"; unknown names become ""
    const char* runtime = KivXalOS::GetCurrentOSDir();  // TolkOS_Runtime, or nullptr
    //! [KivXalOS]

    EXPECT_STREQ(os->GetName(), "LINUX");
    EXPECT_STREQ(parent, "UNIX");
    EXPECT_EQ(Text(code), "Linux64");
    const char* variable = std::getenv("TolkOS_Runtime");
    EXPECT_STREQ(runtime ? runtime : "(unset)", variable ? variable : "(unset)");
}

constexpr const char* kChildMarker = "KIVXAL_README_CHILD";

// Runs in a child whose KIV_XAL_STAT_COUNTER is "MyImage,MyView".
TEST(ReadmeExamplesChild, DebugOptions) {
    if (std::getenv(kChildMarker) == nullptr) GTEST_SKIP() << "runs only as a child process";

    KivXalStatCounterDbg mode = GetDebugOptions("");  // the process-wide mode: DbgNo here
    bool traceImages = GetDebugOptions("MyImage") == DbgFull;
    const char* setting = DumpDebugOptions();  // "MyImage,MyView", owned by the library

    EXPECT_EQ(mode, DbgNo);
    EXPECT_TRUE(traceImages);
    EXPECT_EQ(GetDebugOptions("Other"), DbgNo);
    EXPECT_STREQ(setting, "MyImage,MyView");
}

TEST(ReadmeExamples, DebugOptions) {
    kivtest::ChildResult child =
        kivtest::RunChild({kivtest::SelfPath(), "--gtest_filter=ReadmeExamplesChild.DebugOptions"},
                          {{kChildMarker, "1"}, {"KIV_XAL_STAT_COUNTER", "MyImage,MyView"}});
    EXPECT_EQ(child.exitCode, 0) << child.out;
    EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
}

TEST(ReadmeExamples, ThreadSrv) {
    //! [KivXalThreadSrv]
    unsigned int mark = 7;
    bool concurrent = KivXalThreadSrv::CheckConcurrentUse(mark);  // false: nothing to report
    bool outside = KivXalThreadSrv::CheckNotMainThread();         // false
    //! [KivXalThreadSrv]

    EXPECT_FALSE(concurrent);
    EXPECT_FALSE(outside);
    EXPECT_EQ(mark, 7u);
    EXPECT_EQ(KivXalThreadSrv::GetMainThreadId(), 0u);
}

// A reference-counted interface as a host would implement it: on Windows
// the COM interface of the system's headers.
#if defined(_WIN32)
struct Counted : IUnknown {
    ULONG references = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
};
#else
//! [IUnknown]
// A host's reference-counted object, which KivXalGarbageCollector releases.
struct Counted : IUnknown {
    unsigned long references = 1;
    long QueryInterface(const void*, void**) override { return -1; }
    unsigned long AddRef() override { return ++references; }
    unsigned long Release() override { return --references; }
};
//! [IUnknown]
#endif

TEST(ReadmeExamples, GarbageCollector) {
    Counted image, view;
    IUnknown* viewPointer = &view;
    //! [KivXalGarbageCollector]
    {
        KivXalGarbageCollector collector;
        collector.AddRIU(&image);         // one Release later
        collector.AddRIU2(&viewPointer);  // one Release later, then viewPointer = nullptr
        // ... the destructor (or PurgeAll) gives up both references
    }
    //! [KivXalGarbageCollector]

    EXPECT_EQ(image.references, 0u);
    EXPECT_EQ(view.references, 0u);
    EXPECT_EQ(viewPointer, nullptr);
}

}  // namespace
