#include "KivXalStringSplitter.h"

#include "KivXalFile.h"

#include <string>

namespace {
bool Occurs(const KivUnicodeString& iText, const KivUnicodeString& iSubString) {
    return iText.SearchSubString(iSubString, 0, SearchForward) >= 0;
}

// A component whose last four characters are ".tst", in any letter case.
bool IsTstName(const KivUnicodeString& iComponent) {
    constexpr char kSuffix[] = ".tst";
    constexpr int kSuffixLength = sizeof kSuffix - 1;
    const int length = iComponent.GetLengthInChar();
    return length >= kSuffixLength &&
           iComponent.SubString(length - kSuffixLength, kSuffixLength).Compare(kSuffix) > 0;
}

// Where a development path is cut: the element, the directory text above it
// and the components passed below it, deepest first, in a path object.
struct DevPathCut {
    KivUnicodeString above;
    KivUnicodeString element;
    KivXalFile below;
};

// Walks iWalk up to the nearest ".tst" directory (or its holder); false when
// the walk runs out of separators first.
bool FindDevPathElement(KivXalFile& ioWalk, KivXalDevPathElement iElement, DevPathCut& ioCut) {
    KivUnicodeString component;
    for (;;) {
        if (!ioWalk.ChangeUpDirectory(&component)) return false;
        const bool isTst = IsTstName(component);
        if (isTst && iElement == dpTstDir) break;
        ioCut.below.AddDirectoryToPath(component);
        if (isTst && iElement == dpTstParent) {
            if (!ioWalk.ChangeUpDirectory(&component)) return false;
            break;
        }
    }
    ioCut.element = component;
    ioCut.above = ioWalk.Get(KivXalFile::Dir);
    return true;
}

// Adds the components below the element to ioResult in path order, taking
// them off the end of the deepest-first list.
void AddBelowInPathOrder(KivXalFile& ioBelow, KivXalFile& ioResult) {
    KivUnicodeString component;
    while (ioBelow.ChangeUpDirectory(&component)) ioResult.AddDirectoryToPath(component);
    const KivUnicodeString last = ioBelow.Get(KivXalFile::Dir);
    if (!last.IsEmpty()) ioResult.AddDirectoryToPath(last);
}
// An empty path object that records iSeparator (built from the separator, the
// object holds the root as its directory: that is emptied).
KivXalFile EmptyPathWithSeparator(const KivUnicodeString& iSeparator) {
    KivXalFile path(iSeparator);
    path.Set(KivXalFile::Dir, KivUnicodeString());
    return path;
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
    const int length = iString.GetLengthInChar();
    int count = 0;
    int start = 0;
    while (start < length) {
        int end = iString.FindChar(iSeparator, start);
        if (end < 0) end = length;
        if (end > start) {
            ++count;
            if (oPieces) oPieces->Append(iString.SubString(start, end - start));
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

KivUnicodeString KivXalStringSplitter::SplitDevPath(const KivUnicodeString& iPath,
                                                    KivXalDevPathElement iElement, int iParts) {
    KivXalFile walk(iPath, KivUnicodeString());
    // What the walk records at its first move up.
    const KivUnicodeString separator = KivXalFile::GetUniqueOrOSSeparator(walk.Get(KivXalFile::Dir));
    DevPathCut cut{KivUnicodeString(), KivUnicodeString(), EmptyPathWithSeparator(separator)};
    if (!FindDevPathElement(walk, iElement, cut)) return KivUnicodeString();
    KivXalFile result = EmptyPathWithSeparator(separator);
    if (iParts & dpAbove) result.AddDirectoryToPath(cut.above);
    if (iParts & dpElement) result.AddDirectoryToPath(cut.element);
    if (iParts & dpBelow) AddBelowInPathOrder(cut.below, result);
    return result.Get(KivXalFile::Dir);
}
