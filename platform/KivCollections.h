/// @file
/// Lists and arrays of the platform. Indices are 1-based; a failed search
/// gives 0. Indexing is constant-time, appending amortised constant-time.
/// An index outside 1..Size() reads a neutral value (an empty string, 0,
/// nullptr) and writes nowhere that matters; removal at such an index does nothing.
#ifndef KivCollections_h
#define KivCollections_h

#include "KivExport.h"
#include "KivUnicodeString.h"

#include <cstddef>
#include <vector>

/// Options of the collections.
namespace KivCollec {
/// How RemoveAll treats the memory of the removed entries.
enum MemoryHandling { KeepMemory = 0, FreeMemory = 1 };
/// True when i is an index (1-based) of a collection of iCount entries.
inline bool IsIndex(int i, std::size_t iCount) {
    return i >= 1 && static_cast<std::size_t>(i) <= iCount;
}
}  // namespace KivCollec

/// List of strings, a value owned by its caller.
class KIVXAL_EXPORT KivListValKivUnicodeString {
public:
    /// An empty list.
    KivListValKivUnicodeString() = default;

    /// Number of entries.
    int Size() const { return static_cast<int>(_items.size()); }
    /// Entry i (1-based), valid until the list changes. Outside 1..Size(): a
    /// scratch string of this list, emptied on every such access.
    /// @{
    KivUnicodeString& operator[](int i) {
        return KivCollec::IsIndex(i, _items.size()) ? _items[static_cast<std::size_t>(i - 1)]
                                                    : EmptiedScratch();
    }
    const KivUnicodeString& operator[](int i) const {
        return KivCollec::IsIndex(i, _items.size()) ? _items[static_cast<std::size_t>(i - 1)] : SharedEmpty();
    }
    /// @}

    /// Appends iText, or every entry of iList, at the end.
    /// @{
    void Append(const KivUnicodeString& iText);
    void Append(KivUnicodeString&& iText);
    void Append(const KivListValKivUnicodeString& iList);
    /// @}
    /// Inserts iText so that it becomes entry i + 1; 0 puts it in front,
    /// Size() at the end. Refused (returns false) outside 0..Size().
    bool InsertAfter(int i, const KivUnicodeString& iText);
    /// Index of the first entry identical to iText, searching from iStart; 0 if none.
    int Locate(const KivUnicodeString& iText, int iStart = 1) const;
    /// Removes entry i; false outside 1..Size().
    bool RemovePosition(int i);
    /// Removes every entry.
    void RemoveAll(KivCollec::MemoryHandling iHandling = KivCollec::FreeMemory);
    /// Capacity hint for iCount entries; the content does not change.
    void Reserve(int iCount);

    /// Same entries in the same order.
    bool operator==(const KivListValKivUnicodeString& iOther) const { return _items == iOther._items; }

private:
    KivUnicodeString& EmptiedScratch();
    static const KivUnicodeString& SharedEmpty();

    std::vector<KivUnicodeString> _items;
    KivUnicodeString _outOfRange;
};

/// Array of int, a value owned by its caller.
class KIVXAL_EXPORT KivRawCollint {
public:
    /// iInitialSize is a capacity hint; the array starts empty.
    explicit KivRawCollint(int iInitialSize = 0);
    /// Copies every entry.
    /// @{
    KivRawCollint(const KivRawCollint&) = default;
    KivRawCollint& operator=(const KivRawCollint&) = default;
    /// @}
    virtual ~KivRawCollint();

    /// Number of entries.
    int Size() const { return static_cast<int>(_items.size()); }
    /// Entry i (1-based); outside 1..Size() a scratch value, reset to 0 on every such access.
    /// @{
    int& operator[](int i) {
        if (KivCollec::IsIndex(i, _items.size())) return _items[static_cast<std::size_t>(i - 1)];
        _outOfRange = 0;
        return _outOfRange;
    }
    int operator[](int i) const {
        return KivCollec::IsIndex(i, _items.size()) ? _items[static_cast<std::size_t>(i - 1)] : 0;
    }
    /// @}
    /// Appends iValue at the end.
    void Append(int iValue);
    /// Removes entry i; false outside 1..Size().
    bool RemovePosition(int i);
    /// Removes every entry.
    void RemoveAll() { _items.clear(); }

private:
    std::vector<int> _items;
    int _outOfRange = 0;
};

/// Array of untyped pointers; it owns the array, never what the pointers
/// point at.
class KIVXAL_EXPORT KivRawCollPV {
public:
    /// iInitialSize is a capacity hint; the array starts empty.
    explicit KivRawCollPV(int iInitialSize = 0);
    /// Copies the pointers, not what they point at.
    /// @{
    KivRawCollPV(const KivRawCollPV&) = default;
    KivRawCollPV& operator=(const KivRawCollPV&) = default;
    /// @}
    virtual ~KivRawCollPV();

    /// Number of entries.
    int Size() const { return static_cast<int>(_items.size()); }
    /// Entry i (1-based); outside 1..Size() nullptr.
    void* operator[](int i) const {
        return KivCollec::IsIndex(i, _items.size()) ? _items[static_cast<std::size_t>(i - 1)] : nullptr;
    }
    /// Appends iValue (nullptr included) at the end.
    void Append(void* iValue);
    /// Removes entry i; false outside 1..Size().
    bool RemovePosition(int i);
    /// Removes the first entry equal to iValue; returns its former index, 0 if none.
    int RemoveValue(void* iValue);
    /// Removes every entry.
    void RemoveAll() { _items.clear(); }

private:
    std::vector<void*> _items;
};

#endif
