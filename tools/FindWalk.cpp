#include "FindWalk.h"

#include "ControlEscape.h"
#include "ToolOutput.h"

#include "KivFileSystem.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace {

KivUnicodeString Join(const KivUnicodeString& iDirectory, const KivUnicodeString& iName) {
    const char* separator = KivXalFile::GetOSDirectorySeparator();
    const std::size_t size = iDirectory.GetLengthInBytes();
    const bool ends = size > 0 && iDirectory.ConvertToChar()[size - 1] == separator[0];
    return ends ? iDirectory + iName : iDirectory + separator + iName;
}

// Puts iBuffer in place of std::cout's buffer while it lives.
class ConsoleSwap {
public:
    explicit ConsoleSwap(std::streambuf* iBuffer) : _kept(std::cout.rdbuf(iBuffer)) {}
    ~ConsoleSwap() { std::cout.rdbuf(_kept); }
    ConsoleSwap(const ConsoleSwap&) = delete;
    ConsoleSwap& operator=(const ConsoleSwap&) = delete;

private:
    std::streambuf* _kept;
};

}  // namespace

FindWalk::FindWalk(const KivUnicodeString* iText, long long iMaxLevels, std::function<void()> iBeforeReport)
    : _text(iText), _maxLevels(iMaxLevels), _beforeReport(std::move(iBeforeReport)) {}

bool FindWalk::Run(const KivUnicodeString& iTop, const KivXalFile::FoundFile& iFound) {
    const ConsoleSwap swap(&_console);
    if (Enter(iTop) && !ReadLevel(iFound)) return false;
    while (!_branch.empty()) {
        Level& level = _branch.back();
        if (level.next == level.below.size()) {
            _branch.pop_back();
            continue;
        }
        const KivUnicodeString path = Join(level.path, level.below[level.next++]);
        if (Enter(path) && !ReadLevel(iFound)) return false;
    }
    return true;
}

// Pushes iPath on the branch unless it is on it already. A directory whose
// identity is unknown is pushed too: its search then tells what is wrong.
bool FindWalk::Enter(const KivUnicodeString& iPath) {
    Identity identity;
    if (KivFileSize(iPath, nullptr, &identity.device, &identity.inode) == 0 && IsOnBranch(identity, iPath))
        return false;
    _branch.push_back(Level{iPath, identity, {}, 0});
    return true;
}

bool FindWalk::IsOnBranch(const Identity& iIdentity, const KivUnicodeString& iPath) {
    for (const Level& level : _branch) {
        if (level.identity.device != iIdentity.device || level.identity.inode != iIdentity.inode) continue;
        const std::string reason =
            std::string("file system loop: the same directory as ") + Escaped(level.path).ConvertToChar();
        Report(iPath, reason.c_str());
        return true;
    }
    return false;
}

// Reads the directory at the end of the branch: its files go to iFound, its
// subdirectories are kept when the level below is still to be walked.
bool FindWalk::ReadLevel(const KivXalFile::FoundFile& iFound) {
    Level& level = _branch.back();
    const bool goesDown = _maxLevels < 0 || static_cast<long long>(_branch.size()) <= _maxLevels;
    const auto filter = [this, &level, goesDown](KivUnicodeString iName, bool iIsDirectory) {
        if (iIsDirectory) {
            if (goesDown) level.below.push_back(std::move(iName));
            return false;
        }
        return _text == nullptr || iName.FindPosition(*_text) > 0;
    };
    const bool going = KivXalFile::ForEachFileInDirectory(level.path, filter, 0, iFound);
    ReportConsoleLines(level.path);
    return going;
}

// The library writes a line when it cannot read a directory; the system's
// reason comes from opening the directory again (the platform's open leaves
// the system's error in errno).
void FindWalk::ReportConsoleLines(const KivUnicodeString& iPath) {
    if (_console.str().empty()) return;
    _console.str(std::string());
    _KivDirectory directory;
    errno = 0;
    const bool opens = KivOpenDirectory(iPath, &directory) == 0;
    Report(iPath, !opens && errno != 0 ? std::strerror(errno) : "cannot be read");
}

void FindWalk::Report(const KivUnicodeString& iPath, const char* iReason) {
    _errors = true;
    _beforeReport();
    Diagnose(std::string(Escaped(iPath).ConvertToChar()) + ": " + iReason);
}
