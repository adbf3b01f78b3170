// The walk of kivxal find: regular files below a directory, counted in levels
// as find and fd count them (each subdirectory one level down). Every
// directory is read on its own by the library's streaming search, which
// hands over its files and, through the filter, the names of its
// subdirectories; the walk then goes down into them one after the other.
// Directories that cannot be read, and links back to a directory of the
// branch being walked, are reported on standard error and passed over.
#ifndef FindWalk_h
#define FindWalk_h

#include "KivUnicodeString.h"
#include "KivXalFile.h"

#include <functional>
#include <sstream>
#include <vector>

class FindWalk {
public:
    // iText: keep only the files whose name holds it (null: every file).
    // iMaxLevels: how far below the top directory to go; negative: no limit.
    // iBeforeReport runs before each report (a live count clears its line).
    FindWalk(const KivUnicodeString* iText, long long iMaxLevels, std::function<void()> iBeforeReport);

    // Hands every file below iTop to iFound; false when iFound stopped the walk.
    bool Run(const KivUnicodeString& iTop, const KivXalFile::FoundFile& iFound);
    // A directory could not be read or led back into the branch.
    bool HadErrors() const { return _errors; }

private:
    // Device and inode; all zero when unknown, which no directory has.
    struct Identity {
        unsigned long long device = 0;
        unsigned long long inode = 0;
    };
    // A directory of the branch being walked, with the subdirectories it
    // still has to go down into.
    struct Level {
        KivUnicodeString path;
        Identity identity;
        std::vector<KivUnicodeString> below;
        std::size_t next = 0;
    };

    bool Enter(const KivUnicodeString& iPath);
    bool IsOnBranch(const Identity& iIdentity, const KivUnicodeString& iPath);
    bool ReadLevel(const KivXalFile::FoundFile& iFound);
    void ReportConsoleLines(const KivUnicodeString& iPath);
    void Report(const KivUnicodeString& iPath, const char* iReason);

    const KivUnicodeString* _text;
    const long long _maxLevels;
    const std::function<void()> _beforeReport;
    std::vector<Level> _branch;
    bool _errors = false;
    // What the library writes on standard output about a directory it cannot
    // read: caught here, so that it never mixes with the results.
    std::stringbuf _console;
};

#endif
