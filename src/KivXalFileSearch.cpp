// The directory search: its list and streaming forms.
#include "KivXalFile.h"

#include "KivFileSystem.h"
#include "KivXalFileRules.h"
#include "KivXalSeparators.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

using namespace KivXalFileRules;

namespace {

// The inode of an entry whose directory lists none.
constexpr unsigned long long kInodeNotListed = 0;

}  // namespace

namespace {

// The text of a directory (ending with a separator) followed by a name, in
// a string of the exact size.
std::string Join(const std::string& iDirectory, const char* iName, std::size_t iLength) {
    std::string path;
    path.reserve(iDirectory.size() + iLength);
    path.append(iDirectory).append(iName, iLength);
    return path;
}

// Where the search hands each path it finds, as the 8-bit text of its
// directory (ending with a separator) and of its name; false stops the search.
class FoundSink {
public:
    virtual bool Take(const std::string& iDirectory, const char* iName, std::size_t iLength) = 0;

protected:
    FoundSink() = default;
    FoundSink(const FoundSink&) = default;
    FoundSink& operator=(const FoundSink&) = default;
    ~FoundSink() = default;
};

// Each path to the caller's callable as it is found, built in one string
// that keeps the directory's text while the files of that directory come.
class FoundStream final : public FoundSink {
public:
    explicit FoundStream(const KivXalFile::FoundFile& iFound) : _found(iFound) {}
    bool Take(const std::string& iDirectory, const char* iName, std::size_t iLength) override {
        if (iDirectory != _directory) {
            _directory = iDirectory;
            _path = KivUnicodeString(iDirectory);
            _directoryLength = _path.GetLengthInChar();
        }
        _path.Truncate(_directoryLength).Append(iName, iLength);
        _path.ConvertToChar();  // handed over with its view filled, as a string made from bytes is
        return _found(_path);
    }

private:
    const KivXalFile::FoundFile& _found;
    std::string _directory;
    KivUnicodeString _path;
    int _directoryLength = 0;
};

// Found paths in blocks of 8-bit texts, made the strings of a list of the
// exact size at the end: growing one list would move its strings and touch
// twice the memory, and a text takes less than half the room of a string.
class FoundList final : public FoundSink {
public:
    bool Take(const std::string& iDirectory, const char* iName, std::size_t iLength) override {
        constexpr std::size_t kBlock = 4096;
        if (_blocks.empty() || _blocks.back().size() == kBlock) {
            _blocks.emplace_back();
            _blocks.back().reserve(kBlock);
        }
        _blocks.back().push_back(Join(iDirectory, iName, iLength));
        ++_count;
        return true;
    }
    KivListValKivUnicodeString TakeList() {
        KivListValKivUnicodeString found;
        found.Reserve(_count);
        for (std::vector<std::string>& block : _blocks) {
            for (std::string& path : block) found.Append(KivUnicodeString(std::move(path)));
            block = std::vector<std::string>();
        }
        return found;
    }

private:
    std::vector<std::vector<std::string>> _blocks;
    int _count = 0;
};

// Appends a name below the directory iPath names.
void AppendName(std::string& ioPath, const char* iName, std::size_t iLength, char iSeparator) {
    if (!ioPath.empty() && ioPath.back() != iSeparator) ioPath.push_back(iSeparator);
    ioPath.append(iName, iLength);
}

}  // namespace

// One search: the rules of its form, the directory being read as the system
// opens it and as found paths show it, and the directories of the current
// branch. Each directory is read whole and closed before its entries are
// looked at, so the search holds no descriptor while it descends or while a
// caller's callable runs, whatever the depth of the tree.
class KIVXAL_HIDDEN KivXalFile::DirectorySearch {
public:
    DirectorySearch(const std::function<bool(KivUnicodeString, bool)>* iFilter, const KivUnicodeString* iText,
                    FoundSink& ioFound)
        : _filter(iFilter), _text(iText), _found(ioFound), _separator(GetOSDirectorySeparator()[0]) {}

    // False when the caller stopped the search.
    bool Run(const KivUnicodeString& iDirectory, int iDepth);

private:
    // A directory of the current branch: its identity as its parent lists it
    // (the entry's inode, on the device of the nearest directory whose device
    // is known) and, once asked for, as the system tells it.
    struct Level {
        KivEntryIdentity listed;
        KivEntryIdentity real;
        bool asked;           // real was asked for
        bool known;           // and is known
        std::size_t opening;  // its path: so many bytes of _openPath
        bool belowLink;       // it or a directory above it was an entry the reading followed (a link)
    };

    std::string FoundPrefix(const KivUnicodeString& iDirectory) const;
    // A level whose identity is neither known nor to be asked for.
    Level UnaskedLevel() const {
        return Level{KivEntryIdentity{}, KivEntryIdentity{}, true, false, _openPath.size(), false};
    }
    Level GivenLevel() const;
    Level EntryLevel(const KivDirectoryEntries& iEntries, std::size_t iIndex) const;
    bool Search(int iDepth, Level iLevel);
    bool Read(KivDirectoryEntries& oEntries) const;
    void Report(const char* iLabel) const;
    bool IsOnBranch(Level& ioLevel);
    bool RepeatsTheBranch(const KivDirectoryEntries& iEntries, Level& ioLevel);
    bool Identify(Level& ioLevel) const;
    KivDirectoryEntries& LevelEntries();
    void Examine(const KivDirectoryEntries& iEntries, std::size_t iIndex, int& ioDepth);
    bool Enter(const KivDirectoryEntries& iEntries, std::size_t iIndex, int iDepth);
    bool Accepts(const char* iName, std::size_t iLength, bool iDirectory) const;
    void Keep(const char* iName, std::size_t iLength);

    const std::function<bool(KivUnicodeString, bool)>* _filter;
    const KivUnicodeString* _text;
    FoundSink& _found;
    const char _separator;
    bool _stopped = false;
    std::string _openPath;       // the directory being read, as the system opens it
    std::string _foundPath;      // the same as found paths begin: normalised, with its separator
    std::vector<Level> _branch;  // the directories being read, from the given one down
    std::vector<std::unique_ptr<KivDirectoryEntries>> _levels;  // one per depth, reused by siblings
};

// The given directory is opened as given and normalised once for the found
// paths; below it, every path is the directory's and the entry's name, a name
// being taken as it is (a backslash in it is no separator).
bool KivXalFile::DirectorySearch::Run(const KivUnicodeString& iDirectory, int iDepth) {
    const KivXalFile top(iDirectory, KivUnicodeString());
    _openPath.assign(top._dir.ConvertToChar(), top._dir.GetLengthInBytes());
    if (_openPath.find('\0') != std::string::npos) {
        Report("Not found directory : ");
        return true;
    }
    _foundPath = FoundPrefix(top._dir);
    // A search that stays in the given directory enters nothing to compare it with.
    Search(iDepth, iDepth == 0 ? UnaskedLevel() : GivenLevel());
    return !_stopped;
}

// The directory of every entry object of the given directory, normalised,
// followed by the separator that joins it with a name.
std::string KivXalFile::DirectorySearch::FoundPrefix(const KivUnicodeString& iDirectory) const {
    KivXalFile entries(iDirectory, KivUnicodeString());
    entries.NormalizeDirectory(KivUnicodeString(GetOSDirectorySeparator()));
    KivUnicodeString prefix = std::move(entries._dir);
    const KivUnicodeString& separator = entries.JoinSeparator();
    if (!EndsWithSeparator(prefix, separator)) prefix.Append(separator);
    return std::string(prefix.ConvertToChar(), prefix.GetLengthInBytes());
}

// The given directory is known by the system's word; the identities its
// subdirectories list are on its device.
KivXalFile::DirectorySearch::Level KivXalFile::DirectorySearch::GivenLevel() const {
    Level level = UnaskedLevel();
    level.known = KivIdentifyDirectory(_openPath.c_str(), _openPath.size(), &level.real) == 0;
    if (level.known) level.listed = level.real;
    return level;
}

// A link tells what it leads to (the reading asked the system); a
// subdirectory met by its own name is known by the inode its parent lists.
KivXalFile::DirectorySearch::Level KivXalFile::DirectorySearch::EntryLevel(
    const KivDirectoryEntries& iEntries, std::size_t iIndex) const {
    Level level{KivEntryIdentity{}, KivEntryIdentity{}, false, false, _openPath.size(), true};
    if (iEntries.TargetIdentity(iIndex, &level.real)) {
        level.listed = level.real;
        level.asked = level.known = true;
    } else {
        level.listed = KivEntryIdentity{_branch.back().listed.device, iEntries.Inode(iIndex)};
        level.belowLink = _branch.back().belowLink;
    }
    return level;
}

// False when the directory repeats the branch and is not entered; one that
// cannot be read counts as entered.
bool KivXalFile::DirectorySearch::Search(int iDepth, Level iLevel) {
    KivDirectoryEntries& entries = LevelEntries();
    if (!Read(entries)) return true;
    if (RepeatsTheBranch(entries, iLevel)) return false;
    _branch.push_back(iLevel);
    for (std::size_t i = 0; i < entries.Size() && !_stopped; ++i) Examine(entries, i, iDepth);
    _branch.pop_back();
    return true;
}

bool KivXalFile::DirectorySearch::Read(KivDirectoryEntries& oEntries) const {
    if (KivReadWholeDirectory(_openPath.c_str(), _openPath.size(), &oEntries) == 0) return true;
    KivListValKivUnicodeString unused;
    const bool listable = KivListDirectory(KivUnicodeString(_openPath), &unused) >= 0;
    Report(listable ? "Echec d ouverture : " : "Not found directory : ");
    return false;
}

void KivXalFile::DirectorySearch::Report(const char* iLabel) const {
    if (_filter) std::cout << iLabel << _openPath.c_str() << std::endl;
}

// A directory already open higher on the branch is not entered again: at any
// depth it would only repeat what is being listed. A link is compared with
// what the system tells of each directory of the branch, asked for once per
// directory and only when a link is met below it; a directory met by its own
// name can repeat one of the branch only where its listed identity does (a
// file system mounted inside itself) or, where the listing tells no inode,
// below a link, and the system then decides.
bool KivXalFile::DirectorySearch::IsOnBranch(Level& ioLevel) {
    // Without a listed inode (Windows) a directory met by its own name can
    // repeat the branch only below a link (a link to a parent of the branch
    // leads to folders that hold the branch by name): there the system tells
    // its identity; above any link no status query is made.
    if (!ioLevel.known && ioLevel.listed.inode == kInodeNotListed &&
        (!ioLevel.belowLink || !Identify(ioLevel)))
        return false;
    for (Level& open : _branch) {
        if (!ioLevel.known && !(open.listed == ioLevel.listed)) continue;
        if (Identify(open) && Identify(ioLevel) && open.real == ioLevel.real) return true;
    }
    return false;
}

// A file system mounted inside itself shows a directory of the branch under
// another entry, whose listed identity is that of the mount point: the
// directory's own listing then holds a subdirectory listed like one of the
// branch (or like itself), and the system decides.
bool KivXalFile::DirectorySearch::RepeatsTheBranch(const KivDirectoryEntries& iEntries, Level& ioLevel) {
    if (ioLevel.known) return false;
    bool suspect = false;
    for (std::size_t i = 0; i < iEntries.Size() && !suspect; ++i) {
        KivEntryIdentity target;
        if (iEntries.Kind(i) != KivEntryDirectory || iEntries.Inode(i) == kInodeNotListed ||
            iEntries.TargetIdentity(i, &target))
            continue;
        const KivEntryIdentity listed{ioLevel.listed.device, iEntries.Inode(i)};
        suspect = listed == ioLevel.listed ||
                  std::any_of(_branch.begin(), _branch.end(),
                              [&](const Level& iOpen) { return iOpen.listed == listed; });
    }
    if (!suspect || !Identify(ioLevel)) return false;
    return std::any_of(_branch.begin(), _branch.end(),
                       [&](Level& ioOpen) { return Identify(ioOpen) && ioOpen.real == ioLevel.real; });
}

bool KivXalFile::DirectorySearch::Identify(Level& ioLevel) const {
    if (!ioLevel.asked) {
        const std::string path = _openPath.substr(0, ioLevel.opening);
        ioLevel.known = KivIdentifyDirectory(path.c_str(), path.size(), &ioLevel.real) == 0;
        ioLevel.asked = true;
    }
    return ioLevel.known;
}

KivDirectoryEntries& KivXalFile::DirectorySearch::LevelEntries() {
    const std::size_t level = _branch.size();
    if (_levels.size() <= level) _levels.resize(level + 1);
    if (!_levels[level]) _levels[level] = std::make_unique<KivDirectoryEntries>();
    return *_levels[level];
}

void KivXalFile::DirectorySearch::Examine(const KivDirectoryEntries& iEntries, std::size_t iIndex,
                                          int& ioDepth) {
    const KivXalFileDesc kind = KindOfEntry(iEntries.Kind(iIndex));
    const char* name = iEntries.Name(iIndex);
    const std::size_t length = iEntries.NameLength(iIndex);
    if (kind == File) {
        if (Accepts(name, length, false)) Keep(name, length);
        return;
    }
    if (kind != Dir || !Accepts(name, length, true) || ioDepth == 0) return;
    // A positive budget counts the subdirectories entered at this level; one
    // that the loop guard passes over uses none of it.
    const int below = ioDepth > 0 ? ioDepth - 1 : ioDepth;
    if (Enter(iEntries, iIndex, below) && ioDepth > 0) --ioDepth;
}

bool KivXalFile::DirectorySearch::Enter(const KivDirectoryEntries& iEntries, std::size_t iIndex, int iDepth) {
    const std::size_t openLength = _openPath.size();
    const std::size_t foundLength = _foundPath.size();
    AppendName(_openPath, iEntries.Name(iIndex), iEntries.NameLength(iIndex), _separator);
    _foundPath.append(iEntries.Name(iIndex), iEntries.NameLength(iIndex)).push_back(_separator);
    Level level = EntryLevel(iEntries, iIndex);
    const bool entered = !IsOnBranch(level) && Search(iDepth, level);
    _openPath.resize(openLength);
    _foundPath.resize(foundLength);
    return entered;
}

// The filter hears the entry's name; the text form looks for its text in the
// name (every name holds the empty text).
bool KivXalFile::DirectorySearch::Accepts(const char* iName, std::size_t iLength, bool iDirectory) const {
    if (_filter) return (*_filter)(KivUnicodeString(iName, iLength), iDirectory);
    return iDirectory || _text->IsEmpty() || KivUnicodeString(iName, iLength).FindPosition(*_text, 0) > 0;
}

void KivXalFile::DirectorySearch::Keep(const char* iName, std::size_t iLength) {
    if (!_found.Take(_foundPath, iName, iLength)) _stopped = true;
}

bool KivXalFile::ForEachFileInDirectory(const KivUnicodeString& iDirectory,
                                        const std::function<bool(KivUnicodeString, bool)>& iFilter,
                                        int iDepth, const FoundFile& iFound) {
    FoundStream found(iFound);
    return DirectorySearch(&iFilter, nullptr, found).Run(iDirectory, iDepth);
}

bool KivXalFile::ForEachFileInDirectory(const KivUnicodeString& iDirectory, KivXalFileDesc /*iDesc*/,
                                        KivUnicodeString iNameOrExtension, int iDepth,
                                        const FoundFile& iFound) {
    FoundStream found(iFound);
    return DirectorySearch(nullptr, &iNameOrExtension, found).Run(iDirectory, iDepth);
}

KivListValKivUnicodeString KivXalFile::LookIntoDirectoryWithNameOrExtensions(
    const KivUnicodeString& iDirectory, const std::function<bool(KivUnicodeString, bool)>& iFilter,
    int iDepth) {
    FoundList found;
    DirectorySearch(&iFilter, nullptr, found).Run(iDirectory, iDepth);
    return found.TakeList();
}

KivListValKivUnicodeString KivXalFile::LookIntoDirectoryWithNameOrExtensions(
    const KivUnicodeString& iDirectory, KivXalFileDesc /*iDesc*/, KivUnicodeString iNameOrExtension,
    int iDepth) {
    FoundList found;
    DirectorySearch(nullptr, &iNameOrExtension, found).Run(iDirectory, iDepth);
    return found.TakeList();
}
