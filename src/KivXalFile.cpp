// KivXalFile: separators, decomposition and recomposition, editing, file
// access, well-known directories and the directory search.
#include "KivXalFile.h"

#include "KivCheck.h"
#include "KivEnvironment.h"
#include "KivFileSystem.h"
#include "KivUuid.h"
#include "KivXalStringSplitter.h"

#include <sys/stat.h>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The texts that the separator rules compare with. Function-local, so they
// exist whenever a call needs them, whatever the load order.
const KivUnicodeString& SlashText() {
    static const KivUnicodeString text("/");
    return text;
}

const KivUnicodeString& BackslashText() {
    static const KivUnicodeString text("\\");
    return text;
}

const KivUnicodeString& DotText() {
    static const KivUnicodeString text(".");
    return text;
}

const KivUnicodeString& SpaceText() {
    static const KivUnicodeString text(" ");
    return text;
}

// A cached text whose 8-bit view is filled before any thread reads it.
struct CachedText {
    explicit CachedText(KivUnicodeString iText) : text(std::move(iText)) { text.ConvertToChar(); }
    KivUnicodeString text;
};

bool Contains(const KivUnicodeString& iText, const KivUnicodeString& iPart) {
    return iText.SearchSubString(iPart, 0, SearchForward) >= 0;
}

KivUnicodeChar LastChar(const KivUnicodeString& iText) {
    return iText[static_cast<std::size_t>(iText.GetLengthInChar() - 1)];
}

bool IsSlashOrBackslash(KivUnicodeChar iChar) {
    return iChar == KivUnicodeChar('/') || iChar == KivUnicodeChar('\\');
}

// An empty text counts as ending with the separator (Get adds none then).
bool EndsWithSeparator(const KivUnicodeString& iText, const KivUnicodeString& iSeparator) {
    if (iText.IsEmpty()) return true;
    return iSeparator.GetLengthInChar() == 1 && LastChar(iText) == iSeparator[0];
}

// Positions of the last backslash and of the last slash (-1 when absent).
void FindLastSeparators(const KivUnicodeString& iPath, int* oBackslash, int* oSlash) {
    const int length = iPath.GetLengthInChar();
    *oBackslash = iPath.FindCharBackward(KivUnicodeChar('\\'), length);
    *oSlash = iPath.FindCharBackward(KivUnicodeChar('/'), length);
}

void DropLastChar(KivUnicodeString& ioText) {
    ioText.Truncate(ioText.GetLengthInChar() - 1);
}

// Splits ioText at iPosition, found by the caller: returns the text after it
// and keeps the text before it in ioText, so only the piece after is copied.
KivUnicodeString CutAfter(KivUnicodeString& ioText, int iPosition) {
    KivUnicodeString after = ioText.SubString(iPosition + 1, ioText.GetLengthInChar() - iPosition - 1);
    ioText.Truncate(iPosition);
    return after;
}

// Drops a trailing separator, but never the one character of a root ("/", "\\"):
// without it the path would name something in the working directory.
void DropTrailingSeparator(KivUnicodeString& ioDirectory, bool (*iIsSeparator)(KivUnicodeChar)) {
    if (ioDirectory.GetLengthInChar() > 1 && iIsSeparator(LastChar(ioDirectory))) DropLastChar(ioDirectory);
}

// Dir, File or Nothing for what the status query tells of iPath (links
// followed); iWhenMissing when the query fails.
KivXalFile::KivXalFileDesc KindOf(const KivUnicodeString& iPath, KivXalFile::KivXalFileDesc iWhenMissing) {
    struct stat status;
    if (KivFileStat(&iPath, &status, 0) < 0) return iWhenMissing;
    if (S_ISDIR(status.st_mode)) return KivXalFile::Dir;
    if (S_ISREG(status.st_mode)) return KivXalFile::File;
    return KivXalFile::Nothing;
}

// The whole path names something (the test the file operations start with).
bool IsPresent(const KivXalFile& iFile) {
    return _KivFileAccess(iFile.Get(7), 0, 0) >= 0;
}

// What CopyTo and MoveTo check before acting; kGoOn when they may act.
constexpr int kGoOn = 2;

int CheckTransfer(const KivXalFile& iSource, KivXalFile& ioTarget, bool iOverwrite) {
    if (!IsPresent(iSource)) return 0;
    if (iSource.GetFDesc() != 0) return -1;
    if (!iSource.Has(7)) return -1;
    if (iSource.IsEqualTo(ioTarget)) return 0;
    if (IsPresent(ioTarget)) {
        if (!iOverwrite) return -1;
        // The old target stays until a complete copy replaces it.
        ioTarget.Close();
    }
    return kGoOn;
}

}  // namespace

// ---------------------------------------------------------------------------
// Separator rules

const char* KivXalFile::GetOSDirectorySeparator() {
    static const CachedText separator = [] {
        static char buffer[2] = {' ', '\0'};
        KivMakePath("", "", buffer, sizeof buffer);
        return CachedText(KivUnicodeString(buffer));
    }();
    return separator.text.ConvertToChar();
}

bool KivXalFile::IsDirectorySeparator(KivUnicodeString iSeparator) {
    return iSeparator == SlashText() || iSeparator == BackslashText();
}

KivUnicodeString KivXalFile::OppositeSeparator(KivUnicodeString iSeparator) {
    if (!IsDirectorySeparator(iSeparator)) return _empty;
    return iSeparator == _WinDirSep ? _UnxDirSep : _WinDirSep;
}

bool KivXalFile::HasMixedSeparators(KivUnicodeString iPath) {
    return Contains(iPath, SlashText()) && Contains(iPath, BackslashText());
}

bool KivXalFile::HasWrongSeparator(KivUnicodeString iPath, KivUnicodeString iSeparator) {
    if (!IsDirectorySeparator(iSeparator)) return false;
    return Contains(iPath, OppositeSeparator(std::move(iSeparator)));
}

bool KivXalFile::CorrectSeparators(KivUnicodeString& ioPath, KivUnicodeString iSeparator) {
    if (!IsDirectorySeparator(iSeparator)) return false;
    const KivUnicodeString opposite = OppositeSeparator(iSeparator);
    const bool found = Contains(ioPath, opposite);
    if (found) ioPath.ReplaceAll(opposite, iSeparator);
    return found;
}

KivUnicodeString KivXalFile::GetUniqueOrOSSeparator(KivUnicodeString iPath) {
    return UniqueOrOSSeparator(iPath);
}

const KivUnicodeString& KivXalFile::UniqueOrOSSeparator(const KivUnicodeString& iPath) {
    const bool slash = Contains(iPath, SlashText());
    const bool backslash = Contains(iPath, BackslashText());
    if (slash && !backslash) return SlashText();
    if (backslash && !slash) return BackslashText();
    static const CachedText os{KivUnicodeString(GetOSDirectorySeparator())};
    return os.text;
}

// ---------------------------------------------------------------------------
// Path object

KivXalFile::KivXalFile() = default;

KivXalFile::KivXalFile(KivUnicodeString iPath) {
    Reset(std::move(iPath), KivUnicodeString());
}

KivXalFile::KivXalFile(KivUnicodeString iDirectory, KivUnicodeString iFileName) {
    Reset(std::move(iFileName), std::move(iDirectory));
}

KivXalFile::KivXalFile(const KivXalFile& iOther)
    : _dir(iOther._dir),
      _name(iOther._name),
      _ext(iOther._ext),
      _dirSep(iOther._dirSep),
      _getResult(iOther._getResult),
      _fDesc(iOther._fDesc),
      _trailingDot(iOther._trailingDot),
      _fileHolders(iOther._fileHolders) {}

// Resetting to nothing would only close the file: the strings go with the object.
KivXalFile::~KivXalFile() {
    Close();
}

KivXalFile& KivXalFile::operator=(const KivXalFile& iOther) {
    if (this == &iOther) return *this;
    _dir = iOther._dir;
    _name = iOther._name;
    _ext = iOther._ext;
    _dirSep = iOther._dirSep;
    _getResult = iOther._getResult;
    _trailingDot = iOther._trailingDot;
    _fDesc = 0;
    _fileHolders.reset();
    return *this;
}

void KivXalFile::Reset(KivUnicodeString iPath, KivUnicodeString iDirectory) {
    Close();
    // Emptied in place, keeping their storage for the new path.
    // _getResult is written by every Get before it is read.
    _dir.Clear();
    _name.Clear();
    _ext.Clear();
    _dirSep.Clear();
    _trailingDot = false;
    if (!iDirectory.IsEmpty()) {
        _dir = std::move(iDirectory);
        _name = std::move(iPath);
    } else {
        SplitWholePath(std::move(iPath));
    }
    DropTrailingSeparator(_dir, IsSlashOrBackslash);
    SplitExtension();
}

void KivXalFile::SplitWholePath(KivUnicodeString&& iPath) {
    int lastWinDirSep = -1;
    int lastUnxDirSep = -1;
    FindLastSeparators(iPath, &lastWinDirSep, &lastUnxDirSep);
    bool mixed = lastWinDirSep > -1 && lastUnxDirSep > -1;
    if (lastWinDirSep < -1 || lastUnxDirSep < -1) {
        Check_TRUE_Failed__("lastWinDirSep >-1 && lastUnxDirSep >-1", __FILE__, __LINE__, nullptr);
        mixed = true;
    }
    if (mixed) {
        const int slashes = KivXalStringSplitter::SeperateStrings(iPath, KivUnicodeChar('/'), nullptr);
        const int backslashes = KivXalStringSplitter::SeperateStrings(iPath, KivUnicodeChar('\\'), nullptr);
        _dirSep = slashes > backslashes ? _UnxDirSep : _WinDirSep;
    } else if (lastUnxDirSep > -1) {
        _dirSep = _UnxDirSep;
    } else if (lastWinDirSep > -1) {
        _dirSep = _WinDirSep;
    } else {
        _name = std::move(iPath);
        return;
    }
    // Cut at the last separator of either kind, already found.
    const bool atBackslash = lastWinDirSep > lastUnxDirSep;
    _name = CutAfter(iPath, atBackslash ? lastWinDirSep : lastUnxDirSep);
    _dir = std::move(iPath);
    // A path whose last separator is its first character lies in the root:
    // the root stays its directory ("/tmp" is "/" and "tmp", not "tmp").
    if (_dir.IsEmpty()) _dir = atBackslash ? BackslashText() : SlashText();
}

// "archive." keeps the name "archive" and an empty extension, and records
// the dot so that the whole name can be written again.
void KivXalFile::SplitExtension() {
    const int dot = _name.FindCharBackward(KivUnicodeChar('.'), _name.GetLengthInChar());
    if (dot < 0) return;
    _ext = CutAfter(_name, dot);
    _trailingDot = _ext.IsEmpty();
}

const KivUnicodeString& KivXalFile::JoinSeparator() const {
    return _dirSep.IsEmpty() ? UniqueOrOSSeparator(_dir) : _dirSep;
}

// Built in _getResult itself, so that its storage serves the next call too.
const KivUnicodeString& KivXalFile::Get(int iDesc) const {
    const bool dir = (iDesc & Dir) != 0;
    const bool file = (iDesc & File) != 0;
    const bool ext = (iDesc & Ext) != 0;
    const bool nameDot = file && ext && HasNameDot();
    _getResult = dir ? _dir : _empty;
    if (dir && file && (!_name.IsEmpty() || !_ext.IsEmpty() || nameDot)) {
        const KivUnicodeString& separator = JoinSeparator();
        if (!EndsWithSeparator(_dir, separator)) _getResult.Append(separator);
    }
    if (file) _getResult.Append(_name);
    if ((file && ext && !_ext.IsEmpty()) || nameDot) _getResult.Append(DotText());
    if (ext) _getResult.Append(_ext);
    return _getResult;
}

bool KivXalFile::Has(int iDesc) const {
    return ((iDesc & Dir) && !_dir.IsEmpty()) || ((iDesc & File) && !_name.IsEmpty()) ||
           ((iDesc & Ext) && !_ext.IsEmpty());
}

KivXalFile& KivXalFile::Set(int iDesc, const KivXalFile& iOther) {
    if (iDesc & Dir) _dir = iOther._dir;
    if (iDesc & File) {
        _name = iOther._name;
        _trailingDot = iOther._trailingDot;
    }
    if (iDesc & Ext) _ext = iOther._ext;
    return *this;
}

KivXalFile& KivXalFile::Set(KivXalFileDesc iDesc, KivUnicodeString iString) {
    switch (iDesc) {
        case Dir:
            _dir = std::move(iString);
            if (_dir.IsEmpty()) break;
            if (_dirSep.IsEmpty()) _dirSep = UniqueOrOSSeparator(_dir);
            if (_dir.GetLengthInChar() > 1 && EndsWithSeparator(_dir, _dirSep)) DropLastChar(_dir);
            break;
        case File:
            _name = std::move(iString);
            _trailingDot = false;
            break;
        case Ext:
            _ext = std::move(iString);
            _trailingDot = false;
            break;
        default:
            break;
    }
    return *this;
}

KivXalFile& KivXalFile::AddDirectoryToPath(const KivUnicodeString& iDirectory) {
    if (_dirSep.IsEmpty()) _dirSep = UniqueOrOSSeparator(_dir);
    if (!_dir.IsEmpty() && !IsSlashOrBackslash(LastChar(_dir))) _dir.Append(_dirSep);
    _dir.Append(iDirectory);
    return *this;
}

KivXalFile::KivXalFileDesc KivXalFile::Is() const {
    KivUnicodeString path = Get(7);
    CorrectSeparators(path, JoinSeparator());
    return KindOf(path, _name.IsEmpty() ? Dir : Nothing);
}

KivXalFile::KivXalFileDesc KivXalFile::Normalize(KivUnicodeString iSeparator) {
    if (!IsDirectorySeparator(iSeparator)) return Nothing;
    NormalizeDirectory(iSeparator);
    const KivXalFileDesc kind = KindOf(Get(7), _name.IsEmpty() && _ext.IsEmpty() ? Dir : Nothing);
    if (kind != Dir || _name.IsEmpty()) return kind;
    AddDirectoryToPath(_name);
    if (!_ext.IsEmpty() || _trailingDot) _dir.Append(DotText());
    _dir.Append(_ext);
    _name = KivUnicodeString();
    _ext = KivUnicodeString();
    _trailingDot = false;
    return Dir;
}

KivXalFile::KivXalFileDesc KivXalFile::Normalize() {
    return Normalize(GetOSDirectorySeparator());
}

void KivXalFile::NormalizeDirectory(const KivUnicodeString& iSeparator) {
    KivUnicodeString directory = _dir;
    if (CorrectSeparators(directory, iSeparator)) _dirSep = iSeparator;
    const KivUnicodeString twice = iSeparator + iSeparator;
    const bool leadingPair = directory.GetLengthInChar() >= 2 && directory[0] == KivUnicodeChar('\\') &&
                             directory[1] == KivUnicodeChar('\\');
    if (leadingPair) directory = directory.SubString(2, directory.GetLengthInChar() - 2);
    directory.ReplaceAll(twice, iSeparator);
    if (leadingPair) directory.Insert(0, twice);
    if (directory.GetLengthInChar() > 1 && LastChar(directory) == iSeparator[0]) DropLastChar(directory);
    _dir = std::move(directory);
}

bool KivXalFile::IsOnlyDirOrFullFileWithPath(int iDesc) const {
    return (iDesc & 7) == 1 || (iDesc & 3) == 3;
}

// ---------------------------------------------------------------------------
// Path editing

KivXalFile& KivXalFile::Append(KivXalFileDesc iDesc, KivUnicodeString iString) {
    if (iDesc & Dir) _dir.Append(iString);
    if (iDesc & File) _name.Append(iString);
    if (iDesc & Ext) _ext.Append(iString);
    if (iDesc & (File | Ext)) _trailingDot = false;
    return *this;
}

bool KivXalFile::ChangeUpDirectory(KivUnicodeString* oLastDirectory) {
    if (_dirSep.IsEmpty()) _dirSep = UniqueOrOSSeparator(_dir);
    KivUnicodeString before;
    if (!KivXalStringSplitter::SplitAfterLast(_dir, _dirSep, &before, oLastDirectory) || before.IsEmpty()) {
        return false;
    }
    _dir = std::move(before);
    return true;
}

bool KivXalFile::IsEqualTo(const KivXalFile& iOther) const {
    return _dir == iOther._dir && _name == iOther._name && _ext == iOther._ext &&
           HasNameDot() == iOther.HasNameDot();
}

bool KivXalFile::HasSpaces(int iDesc) const {
    if (!Has(iDesc)) return false;
    return ((iDesc & Dir) && Contains(_dir, SpaceText())) || ((iDesc & File) && Contains(_name, SpaceText()));
}

void KivXalFile::MakeTmp(int iDesc) {
    if (iDesc & Dir) GetTmpDirectory(_dir);
    if (iDesc & File) {
        _name = CreateNewUUID();
        _trailingDot = false;
    }
}

KivUnicodeString KivXalFile::CreateNewUUID() {
    const KivUuid uuid;
    char text[40] = {};
    uuid.UUID_to_chaine(text, 0);
    return KivUnicodeString(text);
}

// ---------------------------------------------------------------------------
// File access

int KivXalFile::Open(const char* iMode) {
    unsigned int descriptor = 0;
    if (iMode && KivFOpen(Get(7), iMode, &descriptor) >= 0 && descriptor != 0) {
        _fDesc = descriptor;
        _fileHolders = std::make_shared<char>();
        return 1;
    }
    _fDesc = 0;
    _fileHolders.reset();
    return 0;
}

std::uint32_t KivXalFile::Write(const char* iBuffer, std::uint32_t iSize) {
    if (_fDesc == 0 || (!iBuffer && iSize > 0)) return 0;
    unsigned int written = 0;
    return KivFWrite(_fDesc, iBuffer, iSize, &written) < 0 ? 0 : written;
}

int KivXalFile::Close() {
    if (_fDesc == 0) return 0;
    const unsigned int descriptor = _fDesc;
    const bool last = !_fileHolders || _fileHolders.use_count() == 1;
    _fDesc = 0;
    _fileHolders.reset();
    if (!last) return 1;
    return KivFClose(descriptor) < 0 ? -1 : 1;
}

int KivXalFile::Exist(int iDesc) const {
    if (iDesc & File) {
        const KivUnicodeString& path = Get(7);
        if (_KivFileAccess(path, 0, 0) < 0) return 0;
        int result = 1;
        if (_KivFileAccess(path, 4, 0) >= 0) result |= 2;
        if (_KivFileAccess(path, 2, 0) >= 0) result |= 4;
        if (_KivFileAccess(path, 1, 0) >= 0) result |= 8;
        return result;
    }
    if ((iDesc & 3) == Dir) {
        KivListValKivUnicodeString entries;
        return KivListDirectory(_dir, &entries) >= 0 ? 1 : -1;
    }
    return -1;
}

int KivXalFile::Delete(int iDesc) {
    if ((iDesc & 3) != 3) return -1;
    Close();
    if (!IsPresent(*this)) return 0;
    return _KivDeleteFile(Get(iDesc)) < 0 ? -1 : 1;
}

int KivXalFile::CopyTo(KivXalFile& ioTarget, bool iOverwrite) {
    const int checked = CheckTransfer(*this, ioTarget, iOverwrite);
    if (checked != kGoOn) return checked;
    return KivFCopy(Get(7), ioTarget.Get(7), 1) == 0 ? 1 : -1;
}

int KivXalFile::MoveTo(KivXalFile& ioTarget, bool iOverwrite) {
    const int checked = CheckTransfer(*this, ioTarget, iOverwrite);
    if (checked != kGoOn) return checked;
    return _KivRenameFile(Get(7), ioTarget.Get(7)) < 0 ? -1 : 1;
}

KivXalFile::KivXalFileDesc KivXalFile::IsExisting(KivUnicodeString iPath) {
    return KindOf(iPath, Nothing);
}

// ---------------------------------------------------------------------------
// Well-known directories: each read once, inside the thread-safe
// initialisation of its cache.

namespace {

KivUnicodeString ReadTmpDirectory() {
    KivUnicodeString directory;
    KivGetEnvU("ZIB_PUK_TMP", &directory);
    if (directory.IsEmpty()) KivGetEnvU("KivTemp", &directory);
    if (directory.IsEmpty()) {
        KivUnicodeString* platform = nullptr;
        if (KivGetTempDirectory(&platform) >= 0 && platform) directory = *platform;
        delete platform;
    }
    return directory;
}

const KivUnicodeString& TmpDirectory() {
    static const CachedText directory{ReadTmpDirectory()};
    return directory.text;
}

}  // namespace

const char* KivXalFile::GetInstallPath() {
    static const CachedText path{KivUnicodeString(KivGetEnv("KivInstallPath"))};
    return path.text.ConvertToChar();
}

const char* KivXalFile::GetSettingPath() {
    static const CachedText path{KivUnicodeString(KivGetEnv("KivUserSettingPath"))};
    return path.text.ConvertToChar();
}

void KivXalFile::GetTmpDirectory(KivUnicodeString& oDirectory) {
    oDirectory = TmpDirectory();
}

const char* KivXalFile::GetTmpDirectory() {
    return TmpDirectory().ConvertToChar();
}

// ---------------------------------------------------------------------------
// Directory search

// One search: the rules of its form, the directories open on the current
// branch, and the buffers of one entry (an entry is done with before the
// search goes deeper, so one set serves every level).
class KivXalFile::DirectorySearch {
public:
    DirectorySearch(const std::function<bool(KivUnicodeString, bool)>* iFilter, const KivUnicodeString* iText,
                    const FoundFile& iFound)
        : _filter(iFilter), _text(iText), _found(iFound), _osSeparator(GetOSDirectorySeparator()) {}

    // False when the caller stopped the search.
    bool Run(const KivUnicodeString& iDirectory, int iDepth) {
        Search(iDirectory, iDepth);
        return !_stopped;
    }

private:
    struct Identity {
        unsigned long long device;
        unsigned long long inode;
    };
    // What every entry of one directory shares.
    struct Listing {
        const KivUnicodeString& directory;  // the search directory
        std::string prefix;                 // 8-bit text of the directory and separator the names follow
        int prefixLength;                   // the same in characters
    };

    void Search(const KivUnicodeString& iDirectory, int iDepth);
    bool OpenListing(const KivUnicodeString& iDirectory, _KivDirectory& oListing) const;
    void Report(const char* iLabel, const KivUnicodeString& iDirectory) const;
    bool IsOnBranch(const Identity& iIdentity) const;
    Listing PrepareListing(const KivUnicodeString& iDirectory) const;
    void ReadEntries(_KivDirectory& ioListing, const Listing& iListing, int iDepth);
    void Examine(const Listing& iListing, KivEntryKind iKind, int& ioDepth);
    void Keep(const KivUnicodeString& iPath);
    KivXalFileDesc KindOfEntry(const Listing& iListing, const KivUnicodeString& iPath,
                               KivEntryKind iKind) const;
    bool Accepts(const KivUnicodeString& iPath, const Listing& iListing, bool iDirectory) const;

    const std::function<bool(KivUnicodeString, bool)>* _filter;
    const KivUnicodeString* _text;
    const FoundFile& _found;
    bool _stopped = false;
    const KivUnicodeString _osSeparator;
    std::vector<Identity> _branch;
    char _entry[KivMaxEntryName] = {};
    std::size_t _entryLength = 0;
    std::string _pathBytes;
};

void KivXalFile::DirectorySearch::Search(const KivUnicodeString& iDirectory, int iDepth) {
    const KivXalFile top(iDirectory, KivUnicodeString());
    _KivDirectory listing;
    if (!OpenListing(top._dir, listing)) return;
    Identity identity{0, 0};
    const bool known = listing.GetIdentity(&identity.device, &identity.inode);
    // Without a depth limit a link back to a directory of this branch would never end.
    if (iDepth < 0 && known && IsOnBranch(identity)) return;
    if (known) _branch.push_back(identity);
    ReadEntries(listing, PrepareListing(top._dir), iDepth);
    if (known) _branch.pop_back();
}

// A directory that opens can be listed, so the listing test is needed only
// to tell why a directory did not open.
bool KivXalFile::DirectorySearch::OpenListing(const KivUnicodeString& iDirectory,
                                              _KivDirectory& oListing) const {
    if (KivOpenDirectory(iDirectory, &oListing) >= 0) return true;
    KivListValKivUnicodeString entries;
    Report(KivListDirectory(iDirectory, &entries) < 0 ? "Not found directory : " : "Echec d ouverture : ",
           iDirectory);
    return false;
}

void KivXalFile::DirectorySearch::Report(const char* iLabel, const KivUnicodeString& iDirectory) const {
    if (_filter) std::cout << iLabel << iDirectory.ConvertToChar() << std::endl;
}

bool KivXalFile::DirectorySearch::IsOnBranch(const Identity& iIdentity) const {
    for (const Identity& open : _branch) {
        if (open.device == iIdentity.device && open.inode == iIdentity.inode) return true;
    }
    return false;
}

// Every entry object of a directory holds the same normalised directory and
// joins it with the name by the same separator: both are made once, and an
// entry's whole path is that prefix followed by its name.
KivXalFile::DirectorySearch::Listing KivXalFile::DirectorySearch::PrepareListing(
    const KivUnicodeString& iDirectory) const {
    KivXalFile entries(iDirectory, KivUnicodeString());
    entries.NormalizeDirectory(_osSeparator);
    KivUnicodeString prefix = std::move(entries._dir);
    const KivUnicodeString& separator = entries.JoinSeparator();
    if (!EndsWithSeparator(prefix, separator)) prefix.Append(separator);
    return Listing{iDirectory, std::string(prefix.ConvertToChar(), prefix.GetLengthInBytes()),
                   prefix.GetLengthInChar()};
}

void KivXalFile::DirectorySearch::ReadEntries(_KivDirectory& ioListing, const Listing& iListing, int iDepth) {
    int end = 0;
    int status = 0;
    while (end != 1 && status == 0 && !_stopped) {
        KivEntryKind kind = KivEntryUnknown;
        _entry[0] = '\0';
        status = KivReadDirectory(&ioListing, _entry, &end, &kind);
        _entryLength = std::strlen(_entry);
        Examine(iListing, kind, iDepth);
    }
}

void KivXalFile::DirectorySearch::Examine(const Listing& iListing, KivEntryKind iKind, int& ioDepth) {
    const char* entry = _entry;
    if (_entryLength == 0 || std::strcmp(entry, ".") == 0 || std::strcmp(entry, "..") == 0) return;
    // The prefix ends with an ASCII separator (or is empty), so decoding the
    // joined bytes gives the prefix followed by the name.
    _pathBytes.assign(iListing.prefix).append(entry, _entryLength);
    KivUnicodeString path(_pathBytes.data(), _pathBytes.size());
    const KivXalFileDesc kind = KindOfEntry(iListing, path, iKind);
    if (kind == File) {
        if (Accepts(path, iListing, false)) Keep(path);
        return;
    }
    if (kind != Dir || !Accepts(path, iListing, true) || ioDepth == 0) return;
    if (ioDepth > 0) --ioDepth;
    Search(path, ioDepth);
}

void KivXalFile::DirectorySearch::Keep(const KivUnicodeString& iPath) {
    if (!_found(iPath)) _stopped = true;
}

// The directory tells the kind of most entries; links and unknown kinds take
// the status query of the whole path. A name holding a backslash reads as a
// path below the directory and goes the long way of an entry object.
KivXalFile::KivXalFileDesc KivXalFile::DirectorySearch::KindOfEntry(const Listing& iListing,
                                                                    const KivUnicodeString& iPath,
                                                                    KivEntryKind iKind) const {
    if (std::memchr(_entry, '\\', _entryLength)) {
        KivXalFile entry(iListing.directory, KivUnicodeString(_entry, _entryLength));
        entry.Normalize(_osSeparator);
        return entry.Is();
    }
    switch (iKind) {
        case KivEntryDirectory:
            return Dir;
        case KivEntryRegular:
            return File;
        case KivEntryOther:
            return Nothing;
        default:
            // A missing entry whose name is all extension (".x") counts as a directory.
            return KindOf(iPath, std::strrchr(_entry, '.') == _entry ? Dir : Nothing);
    }
}

// The filter hears the entry's name; the text form looks for its text in the
// name, the part of the path after the prefix.
bool KivXalFile::DirectorySearch::Accepts(const KivUnicodeString& iPath, const Listing& iListing,
                                          bool iDirectory) const {
    if (_filter) return (*_filter)(KivUnicodeString(_entry, _entryLength), iDirectory);
    return iDirectory || iPath.FindPosition(*_text, iListing.prefixLength) > 0;
}

namespace {

// Found paths in blocks, moved into a list of the exact size at the end:
// growing one list would move its strings and touch twice the memory.
class FoundList {
public:
    bool Add(const KivUnicodeString& iPath) {
        constexpr std::size_t kBlock = 4096;
        if (_blocks.empty() || _blocks.back().size() == kBlock) {
            _blocks.emplace_back();
            _blocks.back().reserve(kBlock);
        }
        _blocks.back().push_back(iPath);
        ++_count;
        return true;
    }
    KivListValKivUnicodeString Take() {
        KivListValKivUnicodeString found;
        found.Reserve(_count);
        for (std::vector<KivUnicodeString>& block : _blocks) {
            for (KivUnicodeString& path : block) found.Append(std::move(path));
            block = std::vector<KivUnicodeString>();
        }
        return found;
    }

private:
    std::vector<std::vector<KivUnicodeString>> _blocks;
    int _count = 0;
};

}  // namespace

bool KivXalFile::ForEachFileInDirectory(const KivUnicodeString& iDirectory,
                                        const std::function<bool(KivUnicodeString, bool)>& iFilter, int iDepth,
                                        const FoundFile& iFound) {
    if (!iFilter) {
        Check_TRUE_Failed__("iFilter", __FILE__, __LINE__, nullptr);
        return true;
    }
    return DirectorySearch(&iFilter, nullptr, iFound).Run(iDirectory, iDepth);
}

bool KivXalFile::ForEachFileInDirectory(const KivUnicodeString& iDirectory, KivXalFileDesc /*iDesc*/,
                                        KivUnicodeString iNameOrExtension, int iDepth, const FoundFile& iFound) {
    return DirectorySearch(nullptr, &iNameOrExtension, iFound).Run(iDirectory, iDepth);
}

KivListValKivUnicodeString KivXalFile::LookIntoDirectoryWithNameOrExtensions(
    const KivUnicodeString& iDirectory, const std::function<bool(KivUnicodeString, bool)>& iFilter,
    int iDepth) {
    FoundList found;
    ForEachFileInDirectory(iDirectory, iFilter, iDepth,
                           [&found](const KivUnicodeString& iPath) { return found.Add(iPath); });
    return found.Take();
}

KivListValKivUnicodeString KivXalFile::LookIntoDirectoryWithNameOrExtensions(
    const KivUnicodeString& iDirectory, KivXalFileDesc iDesc, KivUnicodeString iNameOrExtension, int iDepth) {
    FoundList found;
    ForEachFileInDirectory(iDirectory, iDesc, std::move(iNameOrExtension), iDepth,
                           [&found](const KivUnicodeString& iPath) { return found.Add(iPath); });
    return found.Take();
}
