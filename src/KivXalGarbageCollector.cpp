/*
 * Tracks interface pointers in one list and addresses of variables holding such pointers in
 * another, so a caller can release them together. Entries are added singly and leave by removal,
 * by emptying, which calls no Release, or by purging, which releases them. Destruction purges both
 * lists, so whatever should outlive this object must be removed or emptied out first.
 */
#include "KivXalGarbageCollector.h"

namespace {

// Calls iHandle on each entry from the last to the first, removing each after.
template <typename Handle>
void DrainFromLast(KivRawCollPV& ioList, Handle iHandle) {
    // Positions start at 1 and the size is read once, so iHandle must not change the list's
    // length.
    for (int position = ioList.Size(); position >= 1; --position) {
        iHandle(ioList[position]);
        ioList.RemovePosition(position);
    }
}

void ReleaseInterface(void* iEntry) {
    if (iEntry != nullptr) static_cast<IUnknown*>(iEntry)->Release();
}

void ReleaseAndNullVariable(void* iEntry) {
    IUnknown** variable = static_cast<IUnknown**>(iEntry);
    // The variable is read at purge time, so what it holds then is released. Its address must stay
    // valid while listed.
    if (variable == nullptr || *variable == nullptr) return;
    (*variable)->Release();
    *variable = nullptr;
}

void Forget(void*) {}

}  // namespace

KivXalGarbageCollector::KivXalGarbageCollector() : _rius(0), _rius2(0) {}

KivXalGarbageCollector::KivXalGarbageCollector(const KivXalGarbageCollector& iOther) = default;

KivXalGarbageCollector& KivXalGarbageCollector::operator=(const KivXalGarbageCollector& iOther) = default;

KivXalGarbageCollector::~KivXalGarbageCollector() {
    PurgeAll();
}

void KivXalGarbageCollector::AddRIU(IUnknown* iUnknown) {
    if (iUnknown != nullptr) _rius.Append(iUnknown);
}

void KivXalGarbageCollector::AddRIU2(IUnknown** iUnknownAddress) {
    if (iUnknownAddress != nullptr) _rius2.Append(iUnknownAddress);
}

int KivXalGarbageCollector::RemoveRIU(void* iUnknown) {
    return iUnknown == nullptr ? 0 : _rius.RemoveValue(iUnknown);
}

int KivXalGarbageCollector::RemoveRIU2(void** iUnknownAddress) {
    return iUnknownAddress == nullptr ? 0 : _rius2.RemoveValue(iUnknownAddress);
}

void KivXalGarbageCollector::EmptyRIUs() {
    DrainFromLast(_rius, Forget);
}

void KivXalGarbageCollector::EmptyRIUs2() {
    DrainFromLast(_rius2, Forget);
}

void KivXalGarbageCollector::EmptyAll() {
    EmptyRIUs();
    EmptyRIUs2();
}

void KivXalGarbageCollector::PurgeRIUs() {
    DrainFromLast(_rius, ReleaseInterface);
}

void KivXalGarbageCollector::PurgeRIUs2() {
    DrainFromLast(_rius2, ReleaseAndNullVariable);
}

void KivXalGarbageCollector::PurgeAll() {
    PurgeRIUs();
    PurgeRIUs2();
}
