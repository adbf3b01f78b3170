#include "KivXalStringSplitter.h"

#include <string>

namespace {
bool Occurs(const KivUnicodeString& iText, const KivUnicodeString& iSubString) {
    return iText.SearchSubString(iSubString, 0, SearchForward) >= 0;
}
}  // namespace

KivXalStringSplitter::KivXalStringSplitter(const KivUnicodeString& iString, KivUnicodeChar iSeparator)
    : _text(iString), _sepChar(iSeparator) {
    SeperateStrings(iString, iSeparator, &_pieces);
}

KivXalStringSplitter::KivXalStringSplitter(const KivXalStringSplitter& iOther)
    : _text(iOther._text), _sepChar(iOther._sepChar), _pieces(iOther._pieces) {}

KivXalStringSplitter::KivXalStringSplitter(KivXalStringSplitter&& iOther)
    : KivXalStringSplitter(static_cast<const KivXalStringSplitter&>(iOther)) {}

KivXalStringSplitter::~KivXalStringSplitter() = default;

// Each run between two separators (or the ends) that is not empty is a piece,
// found in one scan over the characters. An empty list is first sized by a
// counting scan, which costs less than letting it grow; a list that already
// holds entries grows as usual, so collecting many strings into it stays linear.
int KivXalStringSplitter::SeperateStrings(const KivUnicodeString& iString, KivUnicodeChar iSeparator,
                                          KivListValKivUnicodeString* oPieces) {
    if (oPieces && oPieces->Size() == 0) oPieces->Reserve(SeperateStrings(iString, iSeparator, nullptr));
    const std::u32string& chars = iString.GetCodePoints();
    const char32_t separator = iSeparator.GetCode();
    const std::size_t length = chars.size();
    int count = 0;
    std::size_t start = 0;
    while (start < length) {
        std::size_t end = chars.find(separator, start);
        if (end == std::u32string::npos) end = length;
        if (end > start) {
            ++count;
            if (oPieces)
                oPieces->Append(iString.SubString(static_cast<int>(start), static_cast<int>(end - start)));
        }
        start = end + 1;
    }
    return count;
}

bool KivXalStringSplitter::SplitAfterLast(KivUnicodeString iString, KivUnicodeString iSeparator,
                                          KivUnicodeString* oBefore, KivUnicodeString* oAfter) {
    if (iSeparator.GetLengthInChar() != 1 || iString.IsEmpty()) return false;
    const int position = iString.SearchSubString(iSeparator, 0, SearchBackward);
    if (position < 0) return false;
    if (oBefore) *oBefore = iString.SubString(0, position);
    if (oAfter) *oAfter = iString.SubString(position + 1, iString.GetLengthInChar() - position - 1);
    return true;
}

bool KivXalStringSplitter::Contains(KivUnicodeString iString, KivUnicodeString iSubString) {
    return Occurs(iString, iSubString);
}

int KivXalStringSplitter::CountPositions(const KivUnicodeString& iString, KivUnicodeChar iSeparator,
                                         KivUnicodeString iSubString) {
    KivListValKivUnicodeString pieces;
    SeperateStrings(iString, iSeparator, &pieces);
    int count = 0;
    for (int i = 1; i <= pieces.Size(); ++i)
        if (Occurs(pieces[i], iSubString)) ++count;
    return count;
}

int KivXalStringSplitter::FindPosition(const KivUnicodeString& iString, KivUnicodeChar iSeparator,
                                       KivUnicodeString iSubString) {
    KivListValKivUnicodeString pieces;
    SeperateStrings(iString, iSeparator, &pieces);
    for (int i = 1; i <= pieces.Size(); ++i)
        if (Occurs(pieces[i], iSubString)) return i;
    return 0;
}
