/*
 * Keeps one pointer per thread under a pthread key; when no key could be made, Get gives null and
 * Set false.
 */
#include "internal/KivThreadSlot.h"

#include <pthread.h>

namespace {

pthread_key_t KeyOf(unsigned long iKey) {
    return static_cast<pthread_key_t>(iKey);
}

}  // namespace

KivThreadSlot::KivThreadSlot(Destroy iDestroy) : _destroy(iDestroy) {
    pthread_key_t key;
    _made = pthread_key_create(&key, iDestroy) == 0;
    if (_made) _key = key;
}

KivThreadSlot::~KivThreadSlot() {
    if (!_made) return;
    // pthread_key_delete runs no destructors, so this thread's value is read before it and
    // destroyed by hand.
    void* value = Get();
    pthread_setspecific(KeyOf(_key), nullptr);
    pthread_key_delete(KeyOf(_key));
    if (value != nullptr) _destroy(value);
}

void* KivThreadSlot::Get() const {
    return _made ? pthread_getspecific(KeyOf(_key)) : nullptr;
}

bool KivThreadSlot::Set(void* iValue) {
    return _made && pthread_setspecific(KeyOf(_key), iValue) == 0;
}
