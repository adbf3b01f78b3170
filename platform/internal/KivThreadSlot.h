// Per-thread objects of the library: a pointer of each thread's own, and a
// typed object made on each thread's first use.
#ifndef KivThreadSlot_h
#define KivThreadSlot_h

#include <atomic>
#include <new>

// Each thread's value is handed to the slot's destroy function when the
// thread ends, and the calling thread's when the slot goes (at unload).
// Unlike a thread_local object with a destructor, which makes the C++
// runtime keep a Windows DLL loaded until its thread ends, a slot lets the
// library unload when it is freed.
class KivThreadSlot {
public:
    using Destroy = void (*)(void* iValue);

    explicit KivThreadSlot(Destroy iDestroy);
    KivThreadSlot(const KivThreadSlot&) = delete;
    KivThreadSlot& operator=(const KivThreadSlot&) = delete;
    ~KivThreadSlot();

    // The calling thread's value; nullptr until it sets one.
    void* Get() const;
    // Sets the calling thread's value; false when the system refuses.
    bool Set(void* iValue);

private:
    Destroy _destroy;
    unsigned long _key = 0;
    bool _made = false;
};

// Each thread's own T, value-initialised on the thread's first Get and
// deleted when the thread ends; the calling thread's at unload. Its slot is
// made on the first call, whatever the order in which the library's statics
// are made, and once it has gone (for a host's static destroyed after the
// library's) no T is made or handed again. There is one T per thread for
// each type: T is a type of the caller's own file, in its unnamed namespace.
//   KivThreadObject<Failure>::Get()      => this thread's Failure, made now or before
//   KivThreadObject<Failure>::Existing() => this thread's Failure, nullptr if none yet
//   either, with no memory or no slot from the system, or at unload => nullptr
template <class T>
class KivThreadObject {
public:
    static T* Get() { return Find(true); }
    static T* Existing() { return Find(false); }

private:
    struct Owner {
        KivThreadSlot slot{Destroy};
        ~Owner() { _gone.store(true, std::memory_order_relaxed); }
    };

    static void Destroy(void* iObject) { delete static_cast<T*>(iObject); }

    // The flag is read before the owner's definition is reached: a function
    // must not pass through that of a static it has destroyed.
    static T* Find(bool iMake) {
        if (_gone.load(std::memory_order_relaxed)) return nullptr;
        static Owner sOwner;
        auto* object = static_cast<T*>(sOwner.slot.Get());
        if (object != nullptr || !iMake) return object;
        object = new (std::nothrow) T();
        if (object != nullptr && !sOwner.slot.Set(object)) {
            delete object;
            object = nullptr;
        }
        return object;
    }

    // Trivially destroyed, so still readable after the owner has gone.
    static inline std::atomic<bool> _gone{false};
};

#endif
