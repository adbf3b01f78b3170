// The path object: decomposition into directory, name and extension,
// recomposition, components and normalisation.
#include "KivXalFile.h"

#include "KivCheck.h"
#include "KivFileSystem.h"
#include "KivXalFileRules.h"
#include "KivXalSeparators.h"
#include "KivXalStringSplitter.h"

#include <utility>

using namespace KivXalFileRules;
using KivXalSeparators::IsDirSeparator;
using KivXalSeparators::kUnxDir;
using KivXalSeparators::kWinDir;
using KivXalSeparators::UnxDirText;
using KivXalSeparators::WinDirText;

namespace {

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

// Drops a trailing separator, but never a root's.
void DropTrailingSeparator(KivUnicodeString& ioDirectory) {
    if (!ioDirectory.IsEmpty() && IsDirSeparator(LastChar(ioDirectory)) && !IsRoot(ioDirectory))
        DropLastChar(ioDirectory);
}

}  // namespace

KivXalFile::KivXalFile() = default;

KivXalFile::KivXalFile(KivUnicodeString iPath) {
    Reset(std::move(iPath), KivUnicodeString());
}

KivXalFile::KivXalFile(KivUnicodeString iDirectory, KivUnicodeString iFileName) {
    Reset(std::move(iFileName), std::move(iDirectory));
}

KivXalFile::KivXalFile(const KivXalFile& iOther) = default;

KivXalFile::~KivXalFile() = default;

KivXalFile& KivXalFile::operator=(const KivXalFile& iOther) {
    if (this == &iOther) return *this;
    _dir = iOther._dir;
    _name = iOther._name;
    _ext = iOther._ext;
    _dirSep = iOther._dirSep;
    _getResult = iOther._getResult;
    _trailingDot = iOther._trailingDot;
    _fDesc = 0;
    _file.reset();
    return *this;
}

void KivXalFile::Reset(KivUnicodeString iPath, KivUnicodeString iDirectory) {
    _fDesc = 0;
    _file.reset();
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
    Compose(iDesc, _getResult);
    return _getResult;
}

// Get's buffer keeps what it holds.
KivUnicodeString KivXalFile::GetText(int iDesc) const {
    KivUnicodeString text;
    Compose(iDesc, text);
    return text;
}

void KivXalFile::Compose(int iDesc, KivUnicodeString& oPath) const {
    const bool dir = (iDesc & Dir) != 0;
    const bool file = (iDesc & File) != 0;
    const bool ext = (iDesc & Ext) != 0;
    const bool nameDot = file && ext && HasNameDot();
    oPath = dir ? _dir : _empty;
    if (dir && file && (!_name.IsEmpty() || !_ext.IsEmpty() || nameDot)) {
        const KivUnicodeString& separator = JoinSeparator();
        if (!EndsWithSeparator(_dir, separator)) oPath.Append(separator);
    }
    if (file) oPath.Append(_name);
    if ((file && ext && !_ext.IsEmpty()) || nameDot) oPath.Append(DotText());
    if (ext) oPath.Append(_ext);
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

// The separator recorded becomes iSeparator as well, also where the
// directory held no other one: Get joins the name with it.
void KivXalFile::NormalizeDirectory(const KivUnicodeString& iSeparator) {
    KivUnicodeString directory = _dir;
    CorrectSeparators(directory, iSeparator);
    _dirSep = iSeparator;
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
