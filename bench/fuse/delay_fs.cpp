// delay_fs: a read-only FUSE pass-through that waits a set time in each
// directory open, directory read and status query, standing in for storage
// where every lookup is a round trip (a network share).
//
// usage: delay_fs [-d MICROSECONDS] [-a SECONDS] [-c COUNTS] SOURCE MOUNTPOINT
//
// Shows the folders, kinds, inodes and link targets of SOURCE at MOUNTPOINT
// (file contents are not served) and stays in the foreground until
// unmounted (fusermount3 -u MOUNTPOINT). Each status query (the kernel's
// lookup of a name or query of its attributes), directory open and directory
// read waits MICROSECONDS (default 500) before it is answered. The kernel
// keeps no name, so that every path resolution looks up each of its folders
// again; it keeps the attributes a lookup returned for SECONDS (default 1),
// as a share's client keeps them, so that a status query right after the
// lookup is answered without a call (0: every one is a call). Directories
// are read without attributes. Requests are served on several threads, so
// the waits of concurrent requests overlap. When unmounted it writes the
// numbers of calls to COUNTS (default: stderr), one line:
// "status N opendir N readdir N".
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

struct Calls {
    std::atomic<unsigned long> status{0};
    std::atomic<unsigned long> opens{0};
    std::atomic<unsigned long> reads{0};
};

long gDelayMicroseconds = 500;
double gAttributeSeconds = 1;
int gSource = -1;
Calls gCalls;

// Counts one call in ioCounter, then waits the set delay.
void CountAndWait(std::atomic<unsigned long>& ioCounter) {
    ioCounter.fetch_add(1, std::memory_order_relaxed);
    timespec delay{gDelayMicroseconds / 1000000, (gDelayMicroseconds % 1000000) * 1000};
    while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) {}
}

// "/a/b" => "a/b", "/" => ".": the path relative to the source folder.
const char* InSource(const char* iPath) {
    return iPath[1] == '\0' ? "." : iPath + 1;
}

DIR* DirectoryOf(const fuse_file_info* iInfo) {
    return reinterpret_cast<DIR*>(static_cast<std::uintptr_t>(iInfo->fh));
}

void* Init(fuse_conn_info* ioConnection, fuse_config* ioConfig) {
    ioConnection->want &= ~FUSE_CAP_READDIRPLUS;
    ioConfig->use_ino = 1;  // the source's inodes, which walkers compare
    ioConfig->entry_timeout = 0;
    ioConfig->attr_timeout = gAttributeSeconds;
    ioConfig->negative_timeout = 0;
    return nullptr;
}

int GetStatus(const char* iPath, struct stat* oStatus, fuse_file_info*) {
    CountAndWait(gCalls.status);
    return ::fstatat(gSource, InSource(iPath), oStatus, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

int ReadLink(const char* iPath, char* oTarget, std::size_t iSize) {
    const ssize_t length = ::readlinkat(gSource, InSource(iPath), oTarget, iSize - 1);
    if (length < 0) return -errno;
    oTarget[length] = '\0';
    return 0;
}

int OpenDirectory(const char* iPath, fuse_file_info* ioInfo) {
    CountAndWait(gCalls.opens);
    const int fd = ::openat(gSource, InSource(iPath), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -errno;
    DIR* directory = ::fdopendir(fd);
    if (directory == nullptr) {
        const int failure = errno;
        ::close(fd);
        return -failure;
    }
    ioInfo->fh = reinterpret_cast<std::uintptr_t>(directory);
    return 0;
}

// Hands entries from iOffset on, each with the offset of the one after it,
// so that every read of the kernel is one call here.
int ReadDirectory(const char*, void* ioBuffer, fuse_fill_dir_t iFill, off_t iOffset, fuse_file_info* iInfo,
                  fuse_readdir_flags) {
    CountAndWait(gCalls.reads);
    DIR* directory = DirectoryOf(iInfo);
    if (iOffset == 0)
        ::rewinddir(directory);
    else
        ::seekdir(directory, iOffset);
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr) return -errno;
        struct stat kind {};
        kind.st_ino = entry->d_ino;
        kind.st_mode = DTTOIF(entry->d_type);
        if (iFill(ioBuffer, entry->d_name, &kind, ::telldir(directory),
                  static_cast<fuse_fill_dir_flags>(0)) != 0)
            return 0;
    }
}

int ReleaseDirectory(const char*, fuse_file_info* iInfo) {
    ::closedir(DirectoryOf(iInfo));
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: delay_fs [-d MICROSECONDS] [-a SECONDS] [-c COUNTS] SOURCE MOUNTPOINT\n");
    return 2;
}

// Writes the numbers of calls to iPath, or to stderr when iPath is null.
int WriteCounts(const char* iPath) {
    std::FILE* out = iPath == nullptr ? stderr : std::fopen(iPath, "w");
    if (out == nullptr) {
        std::fprintf(stderr, "delay_fs: %s: %s\n", iPath, std::strerror(errno));
        return 1;
    }
    std::fprintf(out, "status %lu opendir %lu readdir %lu\n", gCalls.status.load(), gCalls.opens.load(),
                 gCalls.reads.load());
    return (out == stderr ? std::fflush(out) : std::fclose(out)) == 0 ? 0 : 1;
}

// Reads the options into the settings and oCounts.
//   "-d 200 -c F SRC MNT" => true, 200 microseconds, oCounts "F";  "-d x SRC MNT", "SRC" => false
bool ReadOptions(int iArgc, char** iArgv, const char*& oCounts) {
    int option;
    while ((option = ::getopt(iArgc, iArgv, "d:a:c:")) != -1) {
        char* end = optarg;
        if (option == 'd') {
            gDelayMicroseconds = std::strtol(optarg, &end, 10);
            if (*optarg == '\0' || *end != '\0' || gDelayMicroseconds < 0) return false;
        } else if (option == 'a') {
            gAttributeSeconds = std::strtod(optarg, &end);
            if (*optarg == '\0' || *end != '\0' || !(gAttributeSeconds >= 0)) return false;
        } else if (option == 'c') {
            oCounts = optarg;
        } else {
            return false;
        }
    }
    return iArgc - optind == 2;
}

// Serves the source folder at iMountPoint until it is unmounted => fuse_main's status.
int Serve(char* iMountPoint) {
    fuse_operations operations{};
    operations.init = Init;
    operations.getattr = GetStatus;
    operations.readlink = ReadLink;
    operations.opendir = OpenDirectory;
    operations.readdir = ReadDirectory;
    operations.releasedir = ReleaseDirectory;
    char program[] = "delay_fs";
    char foreground[] = "-f";
    char o[] = "-o";
    // Idle workers kept for concurrent requests, set so that libfuse 3.14
    // does not warn of its own default.
    char mountOptions[] = "ro,fsname=delay_fs,max_idle_threads=32";
    char* fuseArgs[] = {program, foreground, o, mountOptions, iMountPoint, nullptr};
    return fuse_main(5, fuseArgs, &operations, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const char* counts = nullptr;
    if (!ReadOptions(argc, argv, counts)) return Usage();
    gSource = ::open(argv[optind], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (gSource < 0) {
        std::fprintf(stderr, "delay_fs: %s: %s\n", argv[optind], std::strerror(errno));
        return 1;
    }
    const int status = Serve(argv[optind + 1]);
    return WriteCounts(counts) != 0 ? 1 : status;
}
