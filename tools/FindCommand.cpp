// kivxal find [-n TEXT] [-i] [-g GLOB] [-e EXT]... [-d LEVELS] [-j THREADS] [-P] [-l] [-0] DIR
#include "CommandLine.h"
#include "ControlEscape.h"
#include "LinkTest.h"
#include "LiveCount.h"
#include "NameFilter.h"
#include "SizeText.h"
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "KivFileSystem.h"
#include "KivXalBinaryFileInformation.h"
#include "KivXalFile.h"
#include "KivXalFileWalk.h"

#include <climits>
#include <string>
#include <vector>

namespace {

struct FindOptions {
    KivUnicodeString directory;
    KivUnicodeString glob;
    NameFilter names;
    long long levels = -1;
    long long threads = 0;  // the walk's choice
    bool followLinks = true;
    bool longListing = false;
    char end = '\n';
};

// The most threads -j takes.
constexpr long long kMostThreads = 256;

// The width of the size column: the longest size the units give below 10 Go
// and beyond ("10239 Ko"); a longer one widens its own row only.
constexpr std::size_t kSizeWidth = 8;
// The width of the kind column: the longest kind.
constexpr std::size_t kKindWidth = 25;

int ReadNameOptions(const CommandLine& iLine, FindOptions& oOptions) {
    KivUnicodeString text;
    if (iLine.Value("n", text))
        oOptions.names.SetText(std::string(text.ConvertToChar(), text.GetLengthInBytes()), iLine.Has("i"));
    iLine.Value("g", oOptions.glob);
    for (const KivUnicodeString& extension : iLine.Values("e")) {
        const std::string bytes(extension.ConvertToChar(), extension.GetLengthInBytes());
        if (bytes.empty() || bytes == ".") return UsageError("-e needs an EXT, not \"" + bytes + "\"");
        oOptions.names.AddExtension(bytes);
    }
    return ExitDone;
}

int ReadOptions(const CommandLine& iLine, FindOptions& oOptions) {
    oOptions.directory = iLine.Operands()[1];
    if (int failed = ReadNameOptions(iLine, oOptions)) return failed;
    KivUnicodeString levels;
    if (iLine.Value("d", levels) && !ParseWhole(levels, 0, INT_MAX, oOptions.levels))
        return UsageError(std::string("-d needs LEVELS from 0 to ") + std::to_string(INT_MAX) + ", not " +
                          levels.ConvertToChar());
    KivUnicodeString threads;
    if (iLine.Value("j", threads) && !ParseWhole(threads, 1, kMostThreads, oOptions.threads))
        return UsageError("-j needs THREADS from 1 to " + std::to_string(kMostThreads) + ", not " +
                          threads.ConvertToChar());
    oOptions.followLinks = !iLine.Has("P");
    oOptions.longListing = iLine.Has("l");
    if (iLine.Has("0")) oOptions.end = '\0';
    return ExitDone;
}

// A path as diagnostics and rows show it.
std::string Shown(const char* iPath, std::size_t iSize) {
    std::string shown;
    AppendEscaped(iPath, iSize, shown, BackslashOfNames());
    return shown;
}

std::string Shown(const KivUnicodeString& iPath) {
    return Shown(iPath.ConvertToChar(), iPath.GetLengthInBytes());
}

// Why the regular file iPath gave no status: the reason its open fails too
// ("" when it now opens).
std::string ReasonOf(const KivUnicodeString& iPath) {
    KivXalFile file(iPath);
    if (file.Open("rb") == 1) file.Close();
    return KivXalFile::GetLastSystemErrorText();
}

// Why the walk cannot enter iTop, as its failure tells it.
std::string ReasonNotEntered(const KivUnicodeString& iTop) {
    std::string reason;
    KivXalFileWalk probe;
    probe.SetMaxLevel(0).OnFailure(
        [&reason](const KivXalFileWalk::Failure& iFailure) { reason = iFailure.Text(); });
    probe.Run(iTop, [](const KivXalFileWalk::Entry&) { return KivXalFileWalk::Stop; });
    return reason;
}

// Anything that exists and is no directory (a file, a FIFO, a device) is
// "not a directory"; else the system tells why DIR cannot be searched (a
// loop of links, a folder on the way that cannot be entered).
int CheckDirectory(const KivUnicodeString& iDirectory) {
    if (KivXalFile::IsExisting(iDirectory) == KivXalFile::Dir) return ExitDone;
    const std::string reason =
        KivFileSize(iDirectory, nullptr) == 0 ? std::string() : ReasonNotEntered(iDirectory);
    Diagnose(Shown(iDirectory) + ": " + (reason.empty() ? "not a directory" : reason));
    return ExitUsage;
}

// Only .exe and .dll files can be executables; the others need no look.
const char* BinaryKind(const KivXalFileWalk::Entry& iFile) {
    if (!EndsWithIgnoringCase(iFile.Name(), iFile.NameLength(), ".exe") &&
        !EndsWithIgnoringCase(iFile.Name(), iFile.NameLength(), ".dll"))
        return "";
    KivXalBinaryFileInformation information(KivUnicodeString(iFile.Path(), iFile.PathLength()));
    if (information.IsBinary64bit()) return "64-bit Windows executable";
    if (information.IsBinary32bit()) return "32-bit Windows executable";
    return "";
}

void AppendPadded(std::string& ioRow, const KivUnicodeString& iText, std::size_t iWidth, bool iRight) {
    const std::size_t size = iText.GetLengthInBytes();
    const std::size_t fill = size < iWidth ? iWidth - size : 0;
    if (iRight) ioRow.append(fill, ' ');
    ioRow.append(iText.ConvertToChar(), size);
    if (!iRight) ioRow.append(fill, ' ');
}

// The size texts of the library, kept for sizes met before: sizes repeat
// (small files above all), and formatting one costs more than its status.
// One slot per value of the size's low bits.
class SizeTexts {
public:
    SizeTexts() : _slots(kSlots) {}
    const KivUnicodeString& Of(unsigned long long iSize) {
        Slot& slot = _slots[iSize % kSlots];
        if (!slot.filled || slot.size != iSize) {
            slot.text = SizeText(iSize);
            slot.size = iSize;
            slot.filled = true;
        }
        return slot.text;
    }

private:
    static constexpr std::size_t kSlots = 8192;
    struct Slot {
        bool filled = false;
        unsigned long long size = 0;
        KivUnicodeString text;
    };
    std::vector<Slot> _slots;
};

// Size (right-aligned), kind and path, in columns of fixed width, so that
// each row is written as soon as its file is found.
class LongRow {
public:
    explicit LongRow(char iEnd) : _end(iEnd) {}
    // The row of iFile; null when its size cannot be read.
    const std::string* Of(const KivXalFileWalk::Entry& iFile) {
        unsigned long long size = 0;
        if (!iFile.Size(&size)) return nullptr;
        _row.clear();
        AppendPadded(_row, _sizes.Of(size), kSizeWidth, true);
        _row += ' ';
        AppendPadded(_row, BinaryKind(iFile), kKindWidth, false);
        _row += ' ';
        AppendEscaped(iFile.Path(), iFile.PathLength(), _row, _backslash);
        _row += _end;
        return &_row;
    }

private:
    const char _end;
    const Backslash _backslash = BackslashOfNames();
    SizeTexts _sizes;
    std::string _row;
};

// The walk's output: one line (or row) per file, the live count, and the
// diagnostics of what could not be read.
class FoundSink {
public:
    FoundSink(const FindOptions& iOptions, ToolOutput& ioOut)
        : _out(ioOut),
          _names(iOptions.names),
          _long(iOptions.longListing),
          _end(iOptions.end),
          _row(iOptions.end) {}
    ~FoundSink() {
        _count.Clear();
        _out.Flush();
    }
    FoundSink(const FoundSink&) = delete;
    FoundSink& operator=(const FoundSink&) = delete;

    KivXalFileWalk::Action Take(const KivXalFileWalk::Entry& iFile) {
        if (!_names.Keeps(iFile.Name(), iFile.NameLength())) return KivXalFileWalk::Continue;
        return Write(iFile) ? KivXalFileWalk::Continue : KivXalFileWalk::Stop;
    }
    void Fail(const KivXalFileWalk::Failure& iFailure) {
        std::string reason = iFailure.Text();
        if (*iFailure.Repeats() != '\0')
            reason += ": the same directory as " + Shown(KivUnicodeString(iFailure.Repeats()));
        Report(KivUnicodeString(iFailure.Path()), reason);
    }
    bool Found() const { return _found != 0; }
    bool HadErrors() const { return _errors; }

private:
    bool Write(const KivXalFileWalk::Entry& iFile) {
        if (!_long) {
            Count();
            return _out.WriteName(iFile.Path(), iFile.PathLength(), _backslash) && _out.Put(_end);
        }
        const std::string* row = _row.Of(iFile);
        if (row == nullptr) {
            const KivUnicodeString path(iFile.Path(), iFile.PathLength());
            const std::string reason = ReasonOf(path);
            Report(path, reason.empty() ? "size cannot be read" : reason);
            return true;
        }
        Count();
        return _out.Write(row->data(), row->size());
    }
    void Count() {
        ++_found;
        _count.Add();
    }
    void Report(const KivUnicodeString& iPath, const std::string& iReason) {
        _errors = true;
        _count.Clear();
        Diagnose(Shown(iPath) + ": " + iReason);
    }

    ToolOutput& _out;
    const NameFilter& _names;
    const bool _long;
    const char _end;
    const Backslash _backslash = BackslashOfNames();
    LongRow _row;
    LiveCount _count;
    std::size_t _found = 0;
    bool _errors = false;
};

KivXalFileWalk WalkOf(const FindOptions& iOptions, FoundSink& ioSink) {
    KivXalFileWalk walk;
    walk.SetMaxLevel(static_cast<int>(iOptions.levels))
        .SetThreads(static_cast<int>(iOptions.threads))
        .SetFollowLinks(iOptions.followLinks)
        .SetFilesOnly(true)
        .SetNamePattern(iOptions.glob.ConvertToChar())
        .OnFailure([&ioSink](const KivXalFileWalk::Failure& iFailure) { ioSink.Fail(iFailure); });
    return walk;
}

}  // namespace

int RunFind(CommandLine& ioLine, ToolOutput& ioOut) {
    FindOptions options;
    if (int failed = ReadOptions(ioLine, options)) return failed;
    // As find -P: a link given as DIR is not followed, so it holds no file.
    if (!options.followLinks && IsLinkItself(options.directory)) return ExitNothingFound;
    if (int failed = CheckDirectory(options.directory)) return failed;
    FoundSink sink(options, ioOut);
    WalkOf(options, sink).Run(options.directory, [&sink](const KivXalFileWalk::Entry& iFile) {
        return sink.Take(iFile);
    });
    return !sink.Found() || sink.HadErrors() ? ExitNothingFound : ExitDone;
}
