// walk_floor: the least work a recursive listing of regular files allows, the
// floor the directory search is measured against.
//
// usage: walk_floor DIR
//
// Prints the path of every regular file below DIR, one per line, following
// symbolic links as stat does (a dangling link is skipped), DIR as given as
// the prefix ("DIR/x"; "DIR/" gives "DIR/x" too). Directories are read with
// getdents64 through descriptors opened relative to their parent; an entry's
// kind comes from d_type, with one fstatat only for links and unknown kinds.
// Every path is built in one buffer, extended and cut back as the walk goes
// down and up, and written through a 1 MiB output buffer. An unreadable
// directory is reported on stderr and skipped; the exit status is then 1.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

class Output {
public:
    ~Output() { Flush(); }
    void Line(const std::string& iText) {
        if (_used + iText.size() + 1 > sizeof _buffer) Flush();
        if (iText.size() + 1 > sizeof _buffer) {
            Write(iText.data(), iText.size());
            Write("\n", 1);
            return;
        }
        std::memcpy(_buffer + _used, iText.data(), iText.size());
        _used += iText.size();
        _buffer[_used++] = '\n';
    }
    void Flush() {
        Write(_buffer, _used);
        _used = 0;
    }

private:
    static void Write(const char* iBytes, std::size_t iLength) {
        while (iLength > 0) {
            const ssize_t written = ::write(STDOUT_FILENO, iBytes, iLength);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return;
            iBytes += written;
            iLength -= static_cast<std::size_t>(written);
        }
    }

    char _buffer[1 << 20];
    std::size_t _used = 0;
};

// The fields of a struct linux_dirent64 record: inode (8 bytes), offset
// (8), record length (2), type (1), then the name, ended by a zero byte.
constexpr std::size_t kRecordLengthAt = 16;
constexpr std::size_t kTypeAt = 18;
constexpr std::size_t kNameAt = 19;

class Walker {
public:
    explicit Walker(Output& ioOut) : _out(ioOut) {}

    // Lists the directory open as iFd, whose path is _path; closes iFd.
    void Walk(int iFd) {
        alignas(8) char entries[1 << 15];
        for (;;) {
            const long got = ::syscall(SYS_getdents64, iFd, entries, sizeof entries);
            if (got < 0) Fail();
            if (got <= 0) break;
            for (long at = 0; at < got;) {
                const char* record = entries + at;
                unsigned short length;
                std::memcpy(&length, record + kRecordLengthAt, sizeof length);
                at += length;
                Visit(iFd, record + kNameAt, static_cast<unsigned char>(record[kTypeAt]));
            }
        }
        ::close(iFd);
    }

    int Status() const { return _status; }
    std::string& Path() { return _path; }

private:
    void Visit(int iParent, const char* iName, unsigned char iType) {
        if (iName[0] == '.' && (iName[1] == '\0' || (iName[1] == '.' && iName[2] == '\0'))) return;
        if (iType == DT_LNK || iType == DT_UNKNOWN) {
            struct stat status;
            if (::fstatat(iParent, iName, &status, 0) != 0) return;
            iType = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (iType != DT_REG && iType != DT_DIR) return;
        const std::size_t length = _path.size();
        if (length > 0 && _path.back() != '/') _path += '/';
        _path += iName;
        if (iType == DT_REG) {
            _out.Line(_path);
        } else {
            const int fd = ::openat(iParent, iName, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                Fail();
            else
                Walk(fd);
        }
        _path.resize(length);
    }

    void Fail() {
        std::fprintf(stderr, "walk_floor: %s: %s\n", _path.c_str(), std::strerror(errno));
        _status = 1;
    }

    Output& _out;
    std::string _path;
    int _status = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: walk_floor DIR\n");
        return 2;
    }
    static Output out;
    Walker walker(out);
    walker.Path() = argv[1];
    const int fd = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "walk_floor: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    walker.Walk(fd);
    out.Flush();
    return walker.Status();
}
