// Path editing: appending, moving up, comparing, temporary names.
#include "KivXalFile.h"

#include "KivUuid.h"
#include "KivXalFileRules.h"
#include "KivXalStringSplitter.h"

#include <utility>

using namespace KivXalFileRules;

namespace {

const KivUnicodeString& SpaceText() {
    static const KivUnicodeString text(" ");
    return text;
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

}  // namespace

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
