// kivxal find [-n TEXT] [-d LEVELS] [-l] [-0] DIR
#include "CommandLine.h"
#include "ControlEscape.h"
#include "FindWalk.h"
#include "LiveCount.h"
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "KivConsole.h"
#include "KivFileSystem.h"
#include "KivXalBinaryFileInformation.h"
#include "KivXalFile.h"
#include "KivXalTraces.h"

#include <climits>
#include <string>
#include <vector>

namespace {

struct FindOptions {
    KivUnicodeString directory;
    KivUnicodeString text;
    bool byText = false;
    long long levels = -1;
    bool longListing = false;
    char end = '\n';
};

// The width of the size column: the longest size the units give below 10 Go
// and beyond ("10239 Ko"); a longer one widens its own row only.
constexpr std::size_t kSizeWidth = 8;
// The width of the kind column: the longest kind.
constexpr std::size_t kKindWidth = 25;

int ReadOptions(CommandLine& ioLine, FindOptions& oOptions) {
    oOptions.directory = ioLine.Operands()[1];
    oOptions.byText = ioLine.Value("n", oOptions.text);
    KivUnicodeString levels;
    if (ioLine.Value("d", levels) && !ParseWhole(levels, 0, INT_MAX, oOptions.levels))
        return UsageError(std::string("-d needs LEVELS from 0 to ") + std::to_string(INT_MAX) + ", not " +
                          levels.ConvertToChar());
    oOptions.longListing = ioLine.Has("l");
    if (ioLine.Has("0")) oOptions.end = '\0';
    return ExitDone;
}

// Anything that exists and is no directory (a file, a FIFO, a device) is
// "not a directory".
int CheckDirectory(const KivUnicodeString& iDirectory) {
    if (KivXalFile::IsExisting(iDirectory) == KivXalFile::Dir) return ExitDone;
    const bool exists = KivFileSize(iDirectory, nullptr) == 0;
    Diagnose(std::string(Escaped(iDirectory).ConvertToChar()) + ": " +
             (exists ? "not a directory" : "No such file or directory"));
    return ExitUsage;
}

bool EndsWithNoCase(const KivUnicodeString& iPath, const char* iEnd) {
    const std::size_t size = iPath.GetLengthInBytes();
    const std::size_t endSize = std::char_traits<char>::length(iEnd);
    if (size < endSize) return false;
    const char* tail = iPath.ConvertToChar() + size - endSize;
    for (std::size_t i = 0; i < endSize; ++i)
        if ((tail[i] | 0x20) != iEnd[i]) return false;
    return true;
}

// Only .exe and .dll files can be executables; the others need no look.
const char* BinaryKind(const KivUnicodeString& iPath) {
    if (!EndsWithNoCase(iPath, ".exe") && !EndsWithNoCase(iPath, ".dll")) return "";
    KivXalBinaryFileInformation information(iPath);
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
            slot.text = KivXalTraces::GetSizeWithUnit(static_cast<double>(iSize), nullptr);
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
    const std::string& Of(const KivUnicodeString& iPath) {
        unsigned long long size = 0;
        const bool known = KivFileSize(iPath, &size) == 0;
        _row.clear();
        AppendPadded(_row, known ? _sizes.Of(size) : KivUnicodeString("?"), kSizeWidth, true);
        _row += ' ';
        AppendPadded(_row, BinaryKind(iPath), kKindWidth, false);
        _row += ' ';
        AppendEscaped(iPath, _row);
        _row += _end;
        return _row;
    }

private:
    const char _end;
    SizeTexts _sizes;
    std::string _row;
};

// The walk's output: one line (or row) per file, and the live count.
class FoundSink {
public:
    FoundSink(const FindOptions& iOptions, ToolOutput& ioOut)
        : _out(ioOut), _long(iOptions.longListing), _end(iOptions.end), _row(iOptions.end) {
        // Results on the same terminal as the count: the count's line goes first.
        if (KivIsTerminal(KivStandardOutput)) _out.SetBeforeWrite([this] { _count.Clear(); });
    }
    ~FoundSink() {
        _count.Clear();
        _out.Flush();
        _out.SetBeforeWrite(nullptr);
    }
    FoundSink(const FoundSink&) = delete;
    FoundSink& operator=(const FoundSink&) = delete;

    bool Take(const KivUnicodeString& iPath) {
        ++_found;
        _count.Add();
        if (!_long) return _out.Write(iPath) && _out.Put(_end);
        const std::string& row = _row.Of(iPath);
        return _out.Write(row.data(), row.size());
    }
    std::size_t Found() const { return _found; }
    void ClearCount() { _count.Clear(); }

private:
    ToolOutput& _out;
    const bool _long;
    const char _end;
    LongRow _row;
    LiveCount _count;
    std::size_t _found = 0;
};

}  // namespace

int RunFind(CommandLine& ioLine, ToolOutput& ioOut) {
    FindOptions options;
    if (int failed = ReadOptions(ioLine, options)) return failed;
    if (int failed = CheckDirectory(options.directory)) return failed;
    FoundSink sink(options, ioOut);
    FindWalk walk(options.byText ? &options.text : nullptr, options.levels, [&sink] { sink.ClearCount(); });
    walk.Run(options.directory, [&sink](const KivUnicodeString& iPath) { return sink.Take(iPath); });
    return sink.Found() == 0 || walk.HadErrors() ? ExitNothingFound : ExitDone;
}
