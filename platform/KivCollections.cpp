// KivListValKivUnicodeString, KivRawCollint, KivRawCollPV: 1-based vectors.
#include "KivCollections.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// Shared by the three RemovePosition methods. The index is checked first because erasing outside
// the vector is undefined; entries after i move down by one, so their indices change.
template <typename Items>
bool RemoveAt(Items& ioItems, int i) {
    if (!KivCollec::IsIndex(i, ioItems.size())) return false;
    ioItems.erase(ioItems.begin() + (i - 1));
    return true;
}

}  // namespace

KivUnicodeString& KivListValKivUnicodeString::EmptiedScratch() {
    // Clearing on each access drops whatever a caller wrote through an earlier out-of-range
    // reference.
    _outOfRange = KivUnicodeString();
    return _outOfRange;
}

// Never destroyed, so it stays valid for callers running at unload; its
// 8-bit view is filled here so that concurrent readers write nothing.
const KivUnicodeString& KivListValKivUnicodeString::SharedEmpty() {
    static const KivUnicodeString* empty = [] {
        KivUnicodeString* text = new KivUnicodeString("");
        text->ConvertToChar();
        return text;
    }();
    return *empty;
}

void KivListValKivUnicodeString::Append(const KivUnicodeString& iText) {
    _items.push_back(iText);
}

void KivListValKivUnicodeString::Append(KivUnicodeString&& iText) {
    _items.push_back(std::move(iText));
}

void KivListValKivUnicodeString::Append(const KivListValKivUnicodeString& iList) {
    // Inserting a vector's own range into itself is undefined, since growth can invalidate the
    // source iterators, so self-append goes through a copy: "a", "b" becomes "a", "b", "a", "b".
    if (&iList == this) {
        const std::vector<KivUnicodeString> copy = _items;
        _items.insert(_items.end(), copy.begin(), copy.end());
    } else {
        _items.insert(_items.end(), iList._items.begin(), iList._items.end());
    }
}

bool KivListValKivUnicodeString::InsertAfter(int i, const KivUnicodeString& iText) {
    // The 1-based i is also the 0-based offset of the slot after entry i, so no 1 is subtracted:
    // with two entries, 1 inserts between them and 2 is end().
    if (i < 0 || i > Size()) return false;
    _items.insert(_items.begin() + i, iText);
    return true;
}

int KivListValKivUnicodeString::Locate(const KivUnicodeString& iText, int iStart) const {
    // A start below 1 searches from the first entry; one past Size() skips the loop and gives 0.
    for (int i = std::max(iStart, 1); i <= Size(); ++i) {
        if (_items[static_cast<std::size_t>(i - 1)] == iText) return i;
    }
    return 0;
}

bool KivListValKivUnicodeString::RemovePosition(int i) {
    return RemoveAt(_items, i);
}

void KivListValKivUnicodeString::RemoveAll(KivCollec::MemoryHandling iHandling) {
    if (iHandling == KivCollec::FreeMemory) {
        // clear() may keep the capacity; swapping with an empty temporary hands the storage over
        // to be freed.
        std::vector<KivUnicodeString>().swap(_items);
    } else {
        _items.clear();
    }
}

void KivListValKivUnicodeString::Reserve(int iCount) {
    // A negative count would convert to a huge size_t and make reserve throw.
    if (iCount > 0) _items.reserve(static_cast<std::size_t>(iCount));
}

KivRawCollint::KivRawCollint(int iInitialSize) {
    if (iInitialSize > 0) _items.reserve(static_cast<std::size_t>(iInitialSize));
}

KivRawCollint::~KivRawCollint() = default;

void KivRawCollint::Append(int iValue) {
    _items.push_back(iValue);
}

bool KivRawCollint::RemovePosition(int i) {
    return RemoveAt(_items, i);
}

KivRawCollPV::KivRawCollPV(int iInitialSize) {
    if (iInitialSize > 0) _items.reserve(static_cast<std::size_t>(iInitialSize));
}

KivRawCollPV::~KivRawCollPV() = default;

void KivRawCollPV::Append(void* iValue) {
    _items.push_back(iValue);
}

bool KivRawCollPV::RemovePosition(int i) {
    return RemoveAt(_items, i);
}

int KivRawCollPV::RemoveValue(void* iValue) {
    const auto found = std::find(_items.begin(), _items.end(), iValue);
    if (found == _items.end()) return 0;
    // Computed before the erase, which invalidates found. Later duplicates of iValue stay.
    const int index = static_cast<int>(found - _items.begin()) + 1;
    _items.erase(found);
    return index;
}
