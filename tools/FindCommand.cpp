// kivxal find DIR [-n TEXT] [-d DEPTH] [-l]
#include "LiveCount.h"
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "KivFileSystem.h"
#include "KivXalBinaryFileInformation.h"
#include "KivXalFile.h"
#include "KivXalTableDump.h"
#include "KivXalTraces.h"

#include <string>

namespace {

struct FindOptions {
    KivUnicodeString directory;
    KivUnicodeString text;
    bool byText = false;
    long depth = -1;
    bool longListing = false;
};

int ReadOptions(KivXalMainArgs& ioArgs, const KivListValKivUnicodeString& iOperands, FindOptions& oOptions) {
    if (iOperands.Size() != 1) return Fail("find takes one directory", true);
    oOptions.directory = iOperands[1];
    bool error = false;
    oOptions.byText = GetOptionValue(ioArgs, "n", oOptions.text, error);
    if (error) return Fail("-n needs one TEXT", true);
    KivUnicodeString depth;
    if (GetOptionValue(ioArgs, "d", depth, error) && !ParseInt(depth, 0, oOptions.depth))
        return Fail(std::string("-d needs a DEPTH of 0 or more, not ") + depth.ConvertToChar());
    if (error) return Fail("-d needs one DEPTH", true);
    int flags = 0;
    oOptions.longListing = ioArgs.IsArgSet("l", flags);
    return ExitDone;
}

KivListValKivUnicodeString Search(const FindOptions& iOptions) {
    const int depth = static_cast<int>(iOptions.depth);
    LiveCount count;
    if (iOptions.byText) {
        LiveCount::Ticker ticker(count);
        return KivXalFile::LookIntoDirectoryWithNameOrExtensions(iOptions.directory, KivXalFile::File,
                                                                 iOptions.text, depth);
    }
    return KivXalFile::LookIntoDirectoryWithNameOrExtensions(
        iOptions.directory,
        [&count](KivUnicodeString, bool iIsDirectory) {
            if (!iIsDirectory) count.Add();
            return true;
        },
        depth);
}

const char* BinaryKind(const KivUnicodeString& iPath) {
    KivXalBinaryFileInformation information(iPath);
    if (information.IsBinary64bit()) return "64-bit";
    if (information.IsBinary32bit()) return "32-bit";
    return "";
}

KivUnicodeString SizeOf(const KivUnicodeString& iPath) {
    struct stat status {};
    if (KivFileStat(&iPath, &status, 0) != 0) return "?";
    return KivXalTraces::GetSizeWithUnit(static_cast<double>(status.st_size), nullptr);
}

// Size (right-aligned), kind and path. The path column is last: its text is
// added through GetColumn, which leaves the column's width at 0, so the lines
// carry no padding after the path.
void PrintLongListing(const KivListValKivUnicodeString& iFiles) {
    KivXalTableDump table(KivXalTableDump::aRight);
    table.AddColumn(KivXalTableDump::aLeft);
    table.AddColumn(KivXalTableDump::aLeft);
    for (int i = 1; i <= iFiles.Size(); ++i) {
        if (i > 1) table.NextRow();
        table.AddToColumn(1, SizeOf(iFiles[i]));
        table.AddToColumn(2, BinaryKind(iFiles[i]));
        table.GetColumn(3).Append(iFiles[i]);
    }
    PrintLine(table.Dump());
}

}  // namespace

int RunFind(KivXalMainArgs& ioArgs, const KivListValKivUnicodeString& iOperands) {
    FindOptions options;
    if (int failed = ReadOptions(ioArgs, iOperands, options)) return failed;
    if (KivXalFile::IsExisting(options.directory) != KivXalFile::Dir)
        return Fail(std::string("no such directory: ") + options.directory.ConvertToChar());
    const KivListValKivUnicodeString files = Search(options);
    if (files.Size() == 0) return ExitNothingFound;
    if (options.longListing) {
        PrintLongListing(files);
    } else {
        for (int i = 1; i <= files.Size(); ++i) PrintLine(files[i]);
    }
    return ExitDone;
}
