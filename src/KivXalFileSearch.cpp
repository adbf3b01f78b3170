// The directory search: its list and streaming forms.
#include "KivXalFile.h"

#include "KivXalFileBranch.h"
#include "KivXalFileRules.h"

#include <iostream>
#include <string>
#include <utility>
#include <vector>

using namespace KivXalFileRules;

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
    if (!ioPath.empty() && !KivJoinsWithoutSeparator(ioPath.data(), ioPath.size()))
        ioPath.push_back(iSeparator);
    ioPath.append(iName, iLength);
}

}  // namespace

// One search: the rules of its form, the directory being read as the system
// opens it and as found paths show it, and the branch of directories it
// goes down through, which holds a bounded number of them open whatever
// the depth of the tree.
class KIVXAL_HIDDEN KivXalFile::DirectorySearch {
public:
    DirectorySearch(const std::function<bool(KivUnicodeString, bool)>* iFilter, const KivUnicodeString* iText,
                    FoundSink& ioFound)
        : _filter(iFilter),
          _text(iText),
          _found(ioFound),
          _separator(GetOSDirectorySeparator()[0]),
          _branch(_openPath, KivLinks::Followed) {}

    // False when the caller stopped the search.
    bool Run(const KivUnicodeString& iDirectory, int iDepth);

private:
    std::string FoundPrefix(const KivUnicodeString& iDirectory) const;
    void Search(int iDepth);
    void ReportUnreadable() const;
    void Report(const char* iLabel) const;
    void Examine(const KivDirectoryEntries& iEntries, std::size_t iIndex, int& ioDepth);
    bool Enter(const KivDirectoryEntries& iEntries, std::size_t iIndex, int iDepth);
    bool Accepts(const char* iName, std::size_t iLength, bool iDirectory) const;
    void Keep(const char* iName, std::size_t iLength);

    const std::function<bool(KivUnicodeString, bool)>* _filter;
    const KivUnicodeString* _text;
    FoundSink& _found;
    const char _separator;
    bool _stopped = false;
    std::string _openPath;   // the directory being read, as the system opens it
    std::string _foundPath;  // the same as found paths begin: normalised, with its separator
    KivXalFileBranch _branch;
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
    const KivXalFileBranch::Outcome outcome = _branch.EnterTop();
    if (outcome == KivXalFileBranch::Unreadable) ReportUnreadable();
    if (outcome != KivXalFileBranch::Entered) return true;
    Search(iDepth);
    _branch.Leave();
    return !_stopped;
}

// The directory of every entry object of the given directory, normalised,
// followed by the separator that joins it with a name (none after a drive
// alone, whose names are in its working folder).
std::string KivXalFile::DirectorySearch::FoundPrefix(const KivUnicodeString& iDirectory) const {
    KivXalFile entries(iDirectory, KivUnicodeString());
    entries.NormalizeDirectory(KivUnicodeString(GetOSDirectorySeparator()));
    KivUnicodeString prefix = std::move(entries._dir);
    const KivUnicodeString& separator = entries.JoinSeparator();
    if (!EndsWithSeparator(prefix, separator) &&
        !KivJoinsWithoutSeparator(prefix.ConvertToChar(), prefix.GetLengthInBytes()))
        prefix.Append(separator);
    return std::string(prefix.ConvertToChar(), prefix.GetLengthInBytes());
}

// The entries of the deepest directory of the branch.
void KivXalFile::DirectorySearch::Search(int iDepth) {
    const KivDirectoryEntries& entries = _branch.Listing();
    for (std::size_t i = 0; i < entries.Size() && !_stopped; ++i) Examine(entries, i, iDepth);
}

// The platform's listing test tells a directory that cannot be opened from
// one that cannot be read.
void KivXalFile::DirectorySearch::ReportUnreadable() const {
    KivListValKivUnicodeString unused;
    const bool listable = KivListDirectory(KivUnicodeString(_openPath), &unused) >= 0;
    Report(listable ? "Echec d ouverture : " : "Not found directory : ");
}

void KivXalFile::DirectorySearch::Report(const char* iLabel) const {
    if (_filter) std::cout << iLabel << _openPath.c_str() << std::endl;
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

// False when the directory repeats the branch and is not entered; one that
// cannot be read counts as entered.
bool KivXalFile::DirectorySearch::Enter(const KivDirectoryEntries& iEntries, std::size_t iIndex, int iDepth) {
    const std::size_t openLength = _openPath.size();
    const std::size_t foundLength = _foundPath.size();
    AppendName(_openPath, iEntries.Name(iIndex), iEntries.NameLength(iIndex), _separator);
    _foundPath.append(iEntries.Name(iIndex), iEntries.NameLength(iIndex)).push_back(_separator);
    const KivXalFileBranch::Outcome outcome = _branch.EnterSubfolder(iEntries, iIndex);
    if (outcome == KivXalFileBranch::Entered) {
        Search(iDepth);
        _branch.Leave();
    } else if (outcome == KivXalFileBranch::Unreadable) {
        ReportUnreadable();
    }
    _openPath.resize(openLength);
    _foundPath.resize(foundLength);
    return outcome != KivXalFileBranch::Repeats;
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
