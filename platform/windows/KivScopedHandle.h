// The one owner of an open Win32 handle.
#ifndef KivScopedHandle_h
#define KivScopedHandle_h

#include <windows.h>

// Closes its handle when it goes. INVALID_HANDLE_VALUE (what CreateFileW
// gives on failure) and null hold none.
class KivScopedHandle {
public:
    KivScopedHandle() = default;
    explicit KivScopedHandle(HANDLE iHandle) : _handle(iHandle) {}
    KivScopedHandle(const KivScopedHandle&) = delete;
    KivScopedHandle& operator=(const KivScopedHandle&) = delete;
    ~KivScopedHandle() { Close(); }

    HANDLE Get() const { return _handle; }
    bool IsOpen() const { return _handle != INVALID_HANDLE_VALUE && _handle != nullptr; }
    // Closes the held handle and takes iHandle.
    void Reset(HANDLE iHandle) {
        Close();
        _handle = iHandle;
    }
    // Gives the handle up to a new owner.
    HANDLE Release() {
        HANDLE handle = _handle;
        _handle = INVALID_HANDLE_VALUE;
        return handle;
    }
    // Closes now; false when the close reported an error.
    bool Close() {
        if (!IsOpen()) return true;
        const BOOL closed = CloseHandle(_handle);
        _handle = INVALID_HANDLE_VALUE;
        return closed != FALSE;
    }

private:
    HANDLE _handle = INVALID_HANDLE_VALUE;
};

#endif
