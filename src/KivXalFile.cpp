// KivXalFile: separators, decomposition and recomposition, editing, file
// access, well-known directories and the directory search.
#include "KivXalFile.h"

#include "KivCheck.h"
#include "KivEnvironment.h"
#include "KivFileSystem.h"
#include "KivUuid.h"
#include "KivXalSeparators.h"
#include "KivXalStringSplitter.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

using KivXalSeparators::IsDirSeparator;
using KivXalSeparators::kUnxDir;
using KivXalSeparators::kWinDir;
using KivXalSeparators::UnxDirText;
using KivXalSeparators::WinDirText;

namespace {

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

// An empty text counts as ending with the separator (Get adds none then).
bool EndsWithSeparator(const KivUnicodeString& iText, const KivUnicodeString& iSeparator) {
    if (iText.IsEmpty()) return true;
    return iSeparator.GetLengthInChar() == 1 && LastChar(iText) == iSeparator[0];
}

// Positions of the last backslash and of the last slash (-1 when absent).
void FindLastSeparators(const KivUnicodeString& iPath, int* oBackslash, int* oSlash) {
    const int length = iPath.GetLengthInChar();
    *oBackslash = iPath.FindCharBackward(KivUnicodeChar(kWinDir), length);
    *oSlash = iPath.FindCharBackward(KivUnicodeChar(kUnxDir), length);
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

bool IsAsciiLetter(KivUnicodeChar iChar) {
    const char32_t code = iChar.GetCode();
    return (code >= U'A' && code <= U'Z') || (code >= U'a' && code <= U'z');
}

// The first iLength characters of iText are a drive ("C:").
bool IsDrive(const KivUnicodeString& iText, int iLength) {
    return iLength == 2 && IsAsciiLetter(iText[0]) && iText[1] == KivUnicodeChar(':');
}

// The text before a separator at iPosition makes the separator a root's: the
// root of the tree ("/" of "/tmp") or of a drive ("C:\" of "C:\tmp").
bool IsRootAt(const KivUnicodeString& iText, int iPosition) {
    return iPosition == 0 || IsDrive(iText, iPosition);
}

// A directory that is a root ("/", "\", "C:\", "C:/"): its separator is none
// to drop, since without it the path would name the working directory (of
// the drive, for "C:").
bool IsRoot(const KivUnicodeString& iDirectory) {
    const int last = iDirectory.GetLengthInChar() - 1;
    return last >= 0 && IsDirSeparator(iDirectory[static_cast<std::size_t>(last)]) &&
           IsRootAt(iDirectory, last);
}

// Equal directories, or the root of one drive written with either
// separator ("D:\" and "D:/"): before the root kept its separator, both were
// "D:", and a path whose only separator precedes the name compares equal in
// both spellings.
bool SameDirectory(const KivUnicodeString& iOne, const KivUnicodeString& iOther) {
    if (iOne == iOther) return true;
    return iOne.GetLengthInChar() == 3 && iOther.GetLengthInChar() == 3 && IsRoot(iOne) && IsRoot(iOther) &&
           iOne[0] == iOther[0] && iOne[1] == iOther[1];
}

// Drops a trailing separator, but never a root's.
void DropTrailingSeparator(KivUnicodeString& ioDirectory) {
    if (!ioDirectory.IsEmpty() && IsDirSeparator(LastChar(ioDirectory)) && !IsRoot(ioDirectory))
        DropLastChar(ioDirectory);
}

// The one rule for the kind of an existing entry, links followed: a
// directory is Dir, a regular file File, anything else (FIFO, socket,
// device, dangling link) Nothing. The search takes the kind from the
// directory it reads, Is and Normalize from the status query of a path.
KivXalFile::KivXalFileDesc KindOfEntry(KivEntryKind iKind) {
    switch (iKind) {
        case KivEntryDirectory:
            return KivXalFile::Dir;
        case KivEntryRegular:
            return KivXalFile::File;
        default:
            return KivXalFile::Nothing;
    }
}

// The kind of what iPath names; iWhenMissing when the status query fails.
KivXalFile::KivXalFileDesc KindOf(const KivUnicodeString& iPath, KivXalFile::KivXalFileDesc iWhenMissing) {
    const KivEntryKind kind = KivEntryKindOfPath(iPath);
    return kind == KivEntryUnknown ? iWhenMissing : KindOfEntry(kind);
}

// Component masks.
// The inode of an entry whose directory lists none.
constexpr unsigned long long kInodeNotListed = 0;

constexpr int kWholePath = KivXalFile::Dir | KivXalFile::File | KivXalFile::Ext;
constexpr int kDirAndName = KivXalFile::Dir | KivXalFile::File;
constexpr int kNameAndExt = KivXalFile::File | KivXalFile::Ext;

// The bits of Exist's answer for a file, and the access each one asks.
constexpr int kExists = 1;
struct AccessBit {
    KivAccessMode mode;
    int bit;
};
constexpr AccessBit kAccessBits[] = {{KivAccessRead, 2}, {KivAccessWrite, 4}, {KivAccessExecute, 8}};

bool IsAllowed(const KivUnicodeString& iPath, KivAccessMode iMode) {
    return _KivFileAccess(iPath, iMode, 0) >= 0;
}

// The whole path names something (the test the file operations start with).
bool IsPresent(const KivXalFile& iFile) {
    return IsAllowed(iFile.Get(kWholePath), KivAccessExists);
}

// The folder of a path object as the file calls take it.
KivUnicodeString FolderOf(const KivXalFile& iFile) {
    return iFile.Has(KivXalFile::Dir) ? iFile.Get(KivXalFile::Dir) : DotText();
}

// iFolder can be read and lists no entry named exactly iName.
bool LacksExactName(const KivUnicodeString& iFolder, const KivUnicodeString& iName) {
    KivDirectoryEntries entries;
    if (KivReadWholeDirectory(iFolder.ConvertToChar(), iFolder.GetLengthInBytes(), &entries) != 0)
        return false;
    const std::size_t length = iName.GetLengthInBytes();
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        if (entries.NameLength(i) == length &&
            std::memcmp(entries.Name(i), iName.ConvertToChar(), length) == 0)
            return false;
    }
    return true;
}

// The target, one file with the source, names the source's own entry under
// a name in other letter case: the names differ in case only, both lie in
// one folder, and that folder lists no entry of exactly the target's name
// (the file system found the source's entry by ignoring case; where case
// counts, such names are two links of one file). A folder that cannot be
// read tells nothing: the two stay the same path.
bool ChangesOnlyLetterCase(const KivXalFile& iSource, const KivXalFile& iTarget) {
    const KivUnicodeString name = iTarget.Get(kNameAndExt);
    if (iSource.Get(kNameAndExt).Compare(name) != 1) return false;
    const KivUnicodeString folder = FolderOf(iTarget);
    return KivIsSameFile(FolderOf(iSource), folder) == 1 && LacksExactName(folder, name);
}

// What CopyTo and MoveTo check before acting: kGoOn when they may act,
// kLetterCase when the target is the source's own entry under its name in
// other letter case (a move renames it, a copy has nothing to do).
constexpr int kGoOn = 2;
constexpr int kLetterCase = 3;

int CheckTransfer(const KivXalFile& iSource, KivXalFile& ioTarget, bool iOverwrite) {
    if (!IsPresent(iSource)) return 0;
    if (iSource.GetFDesc() != 0) return -1;
    if (!iSource.Has(kWholePath)) return -1;
    if (iSource.IsEqualTo(ioTarget)) return 0;
    // One file under two names (a link, a hard link, another spelling) is the same path too.
    if (KivIsSameFile(iSource.Get(kWholePath), ioTarget.Get(kWholePath)) == 1)
        return ChangesOnlyLetterCase(iSource, ioTarget) ? kLetterCase : 0;
    if (IsPresent(ioTarget)) {
        if (!iOverwrite) return -1;
        // The old target stays until a complete copy replaces it.
        ioTarget.Close();
    }
    return kGoOn;
}

// A target that appears after the existence test is still not replaced
// without overwrite.
KivTargetMode TargetMode(bool iOverwrite) {
    return iOverwrite ? KivReplaceTarget : KivKeepTarget;
}

// Renames the source's entry to the target's name, which differs in letter
// case only, through a fresh name in the same folder: a direct rename may
// keep the old name (Wine's reports success and changes nothing). The old
// name comes back when the second step fails.
int RenameLetterCase(const KivXalFile& iSource, const KivXalFile& iTarget) {
    KivXalFile passage(iSource);
    passage.Set(KivXalFile::File, KivUnicodeString(".kiv-") + KivXalFile::CreateNewUUID());
    passage.Set(KivXalFile::Ext, KivUnicodeString("tmp"));
    const KivUnicodeString from = iSource.Get(kWholePath);
    const KivUnicodeString through = passage.Get(kWholePath);
    if (_KivRenameFile(from, through, KivKeepTarget) < 0) return -1;
    if (_KivRenameFile(through, iTarget.Get(kWholePath), KivKeepTarget) >= 0) return 1;
    _KivRenameFile(through, from, KivKeepTarget);
    return -1;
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
    return iSeparator == UnxDirText() || iSeparator == WinDirText();
}

KivUnicodeString KivXalFile::OppositeSeparator(KivUnicodeString iSeparator) {
    if (!IsDirectorySeparator(iSeparator)) return _empty;
    return iSeparator == _WinDirSep ? _UnxDirSep : _WinDirSep;
}

bool KivXalFile::HasMixedSeparators(KivUnicodeString iPath) {
    return Contains(iPath, UnxDirText()) && Contains(iPath, WinDirText());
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
    const bool slash = Contains(iPath, UnxDirText());
    const bool backslash = Contains(iPath, WinDirText());
    if (slash && !backslash) return UnxDirText();
    if (backslash && !slash) return WinDirText();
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
    DropTrailingSeparator(_dir);
    SplitExtension();
}

void KivXalFile::SplitWholePath(KivUnicodeString&& iPath) {
    int lastWinDirSep = -1;
    int lastUnxDirSep = -1;
    FindLastSeparators(iPath, &lastWinDirSep, &lastUnxDirSep);
    bool mixed = lastWinDirSep > -1 && lastUnxDirSep > -1;
    if (!KIV_CHECK(lastWinDirSep >= -1 && lastUnxDirSep >= -1, "lastWinDirSep >-1 && lastUnxDirSep >-1"))
        mixed = true;
    if (mixed) {
        const int slashes = KivXalStringSplitter::SeperateStrings(iPath, KivUnicodeChar(kUnxDir), nullptr);
        const int backslashes =
            KivXalStringSplitter::SeperateStrings(iPath, KivUnicodeChar(kWinDir), nullptr);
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
    const int cut = atBackslash ? lastWinDirSep : lastUnxDirSep;
    _name = CutAfter(iPath, cut);
    _dir = std::move(iPath);
    // A path whose last separator is a root's lies in that root: the root
    // stays its directory ("/tmp" is "/" and "tmp", "C:\tmp" is "C:\" and "tmp").
    if (IsRootAt(_dir, cut)) _dir.Append(atBackslash ? WinDirText() : UnxDirText());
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
            if (!IsRoot(_dir) && EndsWithSeparator(_dir, _dirSep)) DropLastChar(_dir);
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
    if (!_dir.IsEmpty() && !IsDirSeparator(LastChar(_dir))) _dir.Append(_dirSep);
    _dir.Append(iDirectory);
    return *this;
}

KivXalFile::KivXalFileDesc KivXalFile::Is() const {
    KivUnicodeString path = Get(kWholePath);
    CorrectSeparators(path, JoinSeparator());
    return KindOf(path, _name.IsEmpty() ? Dir : Nothing);
}

KivXalFile::KivXalFileDesc KivXalFile::Normalize(KivUnicodeString iSeparator) {
    if (!IsDirectorySeparator(iSeparator)) return Nothing;
    NormalizeDirectory(iSeparator);
    const KivXalFileDesc kind = KindOf(Get(kWholePath), _name.IsEmpty() && _ext.IsEmpty() ? Dir : Nothing);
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
    const bool leadingPair = directory.GetLengthInChar() >= 2 && directory[0] == KivUnicodeChar(kWinDir) &&
                             directory[1] == KivUnicodeChar(kWinDir);
    if (leadingPair) directory = directory.SubString(2, directory.GetLengthInChar() - 2);
    directory.ReplaceAll(twice, iSeparator);
    if (leadingPair) directory.Insert(0, twice);
    if (!directory.IsEmpty() && LastChar(directory) == iSeparator[0] && !IsRoot(directory))
        DropLastChar(directory);
    _dir = std::move(directory);
}

bool KivXalFile::IsOnlyDirOrFullFileWithPath(int iDesc) const {
    return (iDesc & kWholePath) == Dir || (iDesc & kDirAndName) == kDirAndName;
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
    return SameDirectory(_dir, iOther._dir) && _name == iOther._name && _ext == iOther._ext &&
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
    if (iMode && KivFOpen(Get(kWholePath), iMode, &descriptor) >= 0 && descriptor != 0) {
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
        const KivUnicodeString& path = Get(kWholePath);
        if (!IsAllowed(path, KivAccessExists)) return 0;
        int result = kExists;
        for (const AccessBit& access : kAccessBits) {
            if (IsAllowed(path, access.mode)) result |= access.bit;
        }
        return result;
    }
    if ((iDesc & kDirAndName) == Dir) {
        KivListValKivUnicodeString entries;
        return KivListDirectory(_dir, &entries) >= 0 ? 1 : -1;
    }
    return -1;
}

int KivXalFile::Delete(int iDesc) {
    if ((iDesc & kDirAndName) != kDirAndName) return -1;
    Close();
    if (!IsPresent(*this)) return 0;
    return _KivDeleteFile(Get(iDesc)) < 0 ? -1 : 1;
}

int KivXalFile::CopyTo(KivXalFile& ioTarget, bool iOverwrite) {
    const int checked = CheckTransfer(*this, ioTarget, iOverwrite);
    if (checked == kLetterCase) return 0;
    if (checked != kGoOn) return checked;
    return KivFCopy(Get(kWholePath), ioTarget.Get(kWholePath), 1, TargetMode(iOverwrite)) == 0 ? 1 : -1;
}

int KivXalFile::MoveTo(KivXalFile& ioTarget, bool iOverwrite) {
    const int checked = CheckTransfer(*this, ioTarget, iOverwrite);
    if (checked == kLetterCase) return RenameLetterCase(*this, ioTarget);
    if (checked != kGoOn) return checked;
    return _KivRenameFile(Get(kWholePath), ioTarget.Get(kWholePath), TargetMode(iOverwrite)) < 0 ? -1 : 1;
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
