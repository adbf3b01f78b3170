// The one owner of an open Win32 handle, whatever ends it: CloseHandle for
// files and folders, FindClose for a directory search.
#ifndef KivScopedHandle_h
#define KivScopedHandle_h

#include <windows.h>

// Ends its handle with iEnd when it goes. INVALID_HANDLE_VALUE (what
// CreateFileW and FindFirstFileExW give on failure) and null hold none.
template <BOOL(WINAPI* iEnd)(HANDLE)>
class KivScopedWin32Handle {
public:
    KivScopedWin32Handle() = default;
    explicit KivScopedWin32Handle(HANDLE iHandle) : _handle(iHandle) {}
    KivScopedWin32Handle(const KivScopedWin32Handle&) = delete;
    KivScopedWin32Handle& operator=(const KivScopedWin32Handle&) = delete;
    ~KivScopedWin32Handle() { Close(); }

    HANDLE Get() const { return _handle; }
    bool IsOpen() const { return _handle != INVALID_HANDLE_VALUE && _handle != nullptr; }

    // Ends the held handle and takes iHandle.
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

    // Ends it now; false when the system reported an error.
    bool Close() {
        if (!IsOpen()) return true;
        const BOOL ended = iEnd(_handle);
        _handle = INVALID_HANDLE_VALUE;
        return ended != FALSE;
    }

private:
    HANDLE _handle = INVALID_HANDLE_VALUE;
};

// An open file or folder.
using KivScopedHandle = KivScopedWin32Handle<CloseHandle>;
// An open directory search.
using KivScopedFind = KivScopedWin32Handle<FindClose>;

#endif
