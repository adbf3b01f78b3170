// A pointer of each thread's own, for per-thread objects of the library.
#ifndef KivThreadSlot_h
#define KivThreadSlot_h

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

#endif
