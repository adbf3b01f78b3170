/*
 * Splits a file name into the text before its trailing number, the number and the text after it,
 * then rebuilds names around a changing index. The digits are sought at the end of the name
 * without its extension, so the extension survives as the suffix. Incrementing changes the index
 * alone; the padded text is made on request.
 */
#include "KivXalIndexedName.h"

#include "KivXalFile.h"

namespace {

int TrailingDigits(const KivUnicodeString& iText) {
    int count = 0;
    for (int position = iText.GetLengthInChar() - 1; position >= 0 && iText[position].IsDigit(); --position)
        ++count;
    return count;
}

// Length of what follows the file name without extension at the end of
// iName: its extension with the dot, or a trailing dot.
int ExtensionLength(const KivXalFile& iFile) {
    const int nameLength = iFile.Get(KivXalFile::File).GetLengthInChar();
    return iFile.Get(KivXalFile::File | KivXalFile::Ext).GetLengthInChar() - nameLength;
}

}  // namespace

KivXalIndexedName::KivXalIndexedName(KivUnicodeString iPrefix, KivUnicodeString iSuffix, unsigned int iWidth)
    : _index(0), _prefix(std::move(iPrefix)), _suffix(std::move(iSuffix)), _width(iWidth) {}

KivXalIndexedName::KivXalIndexedName(KivUnicodeString iName, unsigned int iWidth)
    : _index(0), _prefix(iName), _width(iWidth) {
    const KivXalFile file(iName);
    const int digits = TrailingDigits(file.Get(KivXalFile::File));
    // Without digits the whole name stays the prefix, so "part.txt" with width 3 yields
    // "part.txt000".
    if (digits == 0) return;
    if (static_cast<unsigned int>(digits) > _width) _width = static_cast<unsigned int>(digits);
    const int suffixLength = ExtensionLength(file);
    // For "part007.txt" the extension takes 4 of 11 characters and the digits 3, so the number
    // starts at 4.
    const int numberStart = iName.GetLengthInChar() - suffixLength - digits;
    _prefix = iName.SubString(0, numberStart);
    _suffix = iName.SubString(numberStart + digits, suffixLength);
    unsigned int value = 0;
    iName.SubString(numberStart, digits).ConvertToNum(&value, "%u");
    _index = value;
}

KivXalIndexedName::KivXalIndexedName(const KivXalIndexedName& iOther) = default;

KivXalIndexedName& KivXalIndexedName::operator=(const KivXalIndexedName& iOther) = default;

KivXalIndexedName::~KivXalIndexedName() = default;

KivUnicodeString KivXalIndexedName::GetIndexedName(int iIndex) const {
    KivUnicodeString width;
    width.BuildFromNum(static_cast<unsigned int>(_width), "%u");
    // Width 3 gives "%03d": 7 becomes "007", while 1234 keeps its four digits.
    const KivUnicodeString format = KivUnicodeString("%0") + width + KivUnicodeString("d");
    KivUnicodeString number;
    number.BuildFromNum(iIndex, format.ConvertToChar());
    return _prefix + number + _suffix;
}

KivUnicodeString KivXalIndexedName::GetIndexedName() const {
    return GetIndexedName(static_cast<int>(_index));
}

void KivXalIndexedName::Increment() {
    ++_index;
}

// The result is the digit count, so "part007.txt" gives 3 and a name without trailing digits gives
// 0.
int KivXalIndexedName::IsIndexed(const KivUnicodeString& iName) {
    return TrailingDigits(KivXalFile(iName).Get(KivXalFile::File));
}
