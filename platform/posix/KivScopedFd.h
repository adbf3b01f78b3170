// The one owner of an open file descriptor.
#ifndef KivScopedFd_h
#define KivScopedFd_h

#include <unistd.h>
#include <cerrno>

// Closes its descriptor when it goes; -1 holds none.
class KivScopedFd {
public:
    KivScopedFd() = default;
    explicit KivScopedFd(int iFd) : _fd(iFd) {}
    KivScopedFd(const KivScopedFd&) = delete;
    KivScopedFd& operator=(const KivScopedFd&) = delete;
    ~KivScopedFd() { Close(); }

    int Get() const { return _fd; }
    bool IsOpen() const { return _fd >= 0; }
    // Gives the descriptor up without closing it.
    int Release() {
        const int fd = _fd;
        _fd = -1;
        return fd;
    }
    // Closes the held descriptor and takes iFd.
    void Reset(int iFd) {
        Close();
        _fd = iFd;
    }
    // Closes now; false when the close reported an error. After EINTR the
    // descriptor is already closed on Linux: no retry.
    bool Close() {
        if (_fd < 0) return true;
        int result = ::close(_fd);
        _fd = -1;
        return result == 0 || errno == EINTR;
    }

private:
    int _fd = -1;
};

#endif
