#include "internal/KivThreadSlot.h"

#include <windows.h>

KivThreadSlot::KivThreadSlot(Destroy iDestroy) : _destroy(iDestroy) {
    // A fiber-local slot's callback runs when a thread ends, without the
    // loader's thread notifications, which the library turns off.
    const DWORD index = FlsAlloc(iDestroy);
    _made = index != FLS_OUT_OF_INDEXES;
    if (_made) _key = index;
}

KivThreadSlot::~KivThreadSlot() {
    if (!_made) return;
    void* value = Get();
    FlsSetValue(_key, nullptr);
    // No callback into the library after this: it may be unloaded next.
    FlsFree(_key);
    if (value != nullptr) _destroy(value);
}

void* KivThreadSlot::Get() const {
    return _made ? FlsGetValue(_key) : nullptr;
}

bool KivThreadSlot::Set(void* iValue) {
    return _made && FlsSetValue(_key, iValue) != 0;
}
