/// @file
/// Gathers reference-counted interface pointers and gives up one reference for
/// each of them later, in one go.
#ifndef KivXalGarbageCollector_h
#define KivXalGarbageCollector_h

#include "KivCollections.h"
#include "KivExport.h"
#include "KivUnknown.h"

/// The collector takes no reference when a pointer is added. A copy lists the
/// same pointers without references of its own: of two collectors holding the
/// same entries, only one may purge them (or be destroyed with them).
class KIVXAL_EXPORT KivXalGarbageCollector {
public:
    /// An empty collector.
    KivXalGarbageCollector();
    /// Lists the same entries as iOther, taking no reference.
    KivXalGarbageCollector(const KivXalGarbageCollector& iOther);
    /// Replaces the entries by those of iOther (the old ones are forgotten,
    /// not released), taking no reference.
    KivXalGarbageCollector& operator=(const KivXalGarbageCollector& iOther);
    /// Purges whatever is still listed (PurgeAll).
    ~KivXalGarbageCollector();

    /// Lists iUnknown for a later Release; nullptr is ignored.
    void AddRIU(IUnknown* iUnknown);
    /// Lists the caller's variable at iUnknownAddress: a purge releases the
    /// interface it then holds and sets it to nullptr. nullptr is ignored. The
    /// variable must stay valid until it is purged or forgotten.
    void AddRIU2(IUnknown** iUnknownAddress);

    /// Forgets the first entry iUnknown without releasing it; 0 for nullptr,
    /// else the former index of the entry (0 when not listed).
    int RemoveRIU(void* iUnknown);
    /// Forgets the first entry iUnknownAddress without releasing or nulling;
    /// 0 for nullptr, else the former index of the entry (0 when not listed).
    int RemoveRIU2(void** iUnknownAddress);

    /// Forgets every AddRIU entry without releasing it.
    void EmptyRIUs();
    /// Forgets every AddRIU2 entry without releasing or nulling.
    void EmptyRIUs2();
    /// EmptyRIUs, then EmptyRIUs2.
    void EmptyAll();

    /// Releases every AddRIU entry, the last added first, and forgets it.
    void PurgeRIUs();
    /// Releases the interface each AddRIU2 variable holds (null ones are
    /// skipped), the last added first, nulls the variable and forgets it.
    void PurgeRIUs2();
    /// PurgeRIUs, then PurgeRIUs2. The collector can be reused afterwards.
    void PurgeAll();

private:
    KivRawCollPV _rius;
    KivRawCollPV _rius2;
};

#endif
