// The one owner of an open Win32 handle.
#ifndef KivScopedHandle_h
#define KivScopedHandle_h

#include <windows.h>

// Closes its handle when it goes; INVALID_HANDLE_VALUE holds none.
class KivScopedHandle {
public:
    KivScopedHandle() = default;
    explicit KivScopedHandle(HANDLE iHandle) : _handle(iHandle) {}
    KivScopedHandle(const KivScopedHandle&) = delete;
    KivScopedHandle& operator=(const KivScopedHandle&) = delete;
    ~KivScopedHandle() { Close(); }

    HANDLE Get() const { return _handle; }
    bool IsOpen() const { return _handle != INVALID_HANDLE_VALUE; }
    // Closes now; false when the close reported an error.
    bool Close() {
        if (!IsOpen()) return true;
        const BOOL closed = CloseHandle(_handle);
        _handle = INVALID_HANDLE_VALUE;
        return closed != 0;
    }

private:
    HANDLE _handle = INVALID_HANDLE_VALUE;
};

#endif
