// The one owner of an open directory search (FindFirstFileExW's handle).
#ifndef KivScopedFind_h
#define KivScopedFind_h

#include <windows.h>

// Ends its search when it goes; INVALID_HANDLE_VALUE holds none.
class KivScopedFind {
public:
    KivScopedFind() = default;
    explicit KivScopedFind(HANDLE iFind) : _find(iFind) {}
    KivScopedFind(const KivScopedFind&) = delete;
    KivScopedFind& operator=(const KivScopedFind&) = delete;
    ~KivScopedFind() { Close(); }

    HANDLE Get() const { return _find; }
    bool IsOpen() const { return _find != INVALID_HANDLE_VALUE; }
    // Ends the held search and takes iFind.
    void Reset(HANDLE iFind) {
        Close();
        _find = iFind;
    }
    void Close() {
        if (IsOpen()) FindClose(_find);
        _find = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE _find = INVALID_HANDLE_VALUE;
};

#endif
