// KivListValKivUnicodeString, KivRawCollint, KivRawCollPV: 1-based vectors.
#include "KivCollections.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

// Maps the pages lying wholly inside [iStart, iStart + iSize) for writing
// now, where the system can and the span is worth a call; the others are
// mapped as they are first written, as always.
void MapForWriting(char* iStart, std::size_t iSize) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return;
    const auto page = static_cast<std::size_t>(pageSize);
    constexpr std::size_t kWorthPages = 16;
    const std::size_t offset = reinterpret_cast<std::uintptr_t>(iStart) % page;
    const std::size_t before = offset == 0 ? 0 : page - offset;
    if (iSize < before + kWorthPages * page) return;
    char* const start = iStart + before;
    const std::size_t length = (iSize - before) / page * page;
    ::madvise(start, length, MADV_POPULATE_WRITE);
#else
    (void)iStart;
    (void)iSize;
#endif
}

template <typename Items>
bool RemoveAt(Items& ioItems, int i) {
    if (!KivCollec::IsIndex(i, ioItems.size())) return false;
    ioItems.erase(ioItems.begin() + (i - 1));
    return true;
}

}  // namespace

KivUnicodeString& KivListValKivUnicodeString::EmptiedScratch() {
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
    if (&iList == this) {
        const std::vector<KivUnicodeString> copy = _items;
        _items.insert(_items.end(), copy.begin(), copy.end());
    } else {
        _items.insert(_items.end(), iList._items.begin(), iList._items.end());
    }
}

bool KivListValKivUnicodeString::InsertAfter(int i, const KivUnicodeString& iText) {
    if (i < 0 || i > Size()) return false;
    _items.insert(_items.begin() + i, iText);
    return true;
}

int KivListValKivUnicodeString::Locate(const KivUnicodeString& iText, int iStart) const {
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
        std::vector<KivUnicodeString>().swap(_items);
    } else {
        _items.clear();
    }
}

void KivListValKivUnicodeString::Reserve(int iCount) {
    if (iCount > 0) _items.reserve(static_cast<std::size_t>(iCount));
}

void KivListValKivUnicodeString::ReserveToFill(int iCount) {
    Reserve(iCount);
    if (_items.capacity() == _items.size()) return;
    char* const storage = reinterpret_cast<char*>(_items.data());
    MapForWriting(storage + _items.size() * sizeof(KivUnicodeString),
                  (_items.capacity() - _items.size()) * sizeof(KivUnicodeString));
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
    const int index = static_cast<int>(found - _items.begin()) + 1;
    _items.erase(found);
    return index;
}
