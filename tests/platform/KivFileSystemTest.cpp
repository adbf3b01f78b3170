/*
 * Runs the library's file calls against real files in temporary directories and checks the return
 * value first, then what is left on disk. A typical test builds its files with the kivtest
 * helpers, calls the library and compares contents and the exact set of names, so that a forgotten
 * temporary file counts as a failure. Small descriptor helpers exist once per platform under the
 * same names, which lets the shared tests compile on both sides. Where a test has no Windows form,
 * its name stays there as a skip. The cross-device tests share a fixture with one directory in
 * /tmp and one in /dev/shm, so that a move has to copy and then remove.
 */
#include "KivFileSystem.h"

#include "KivFileTestTools.h"
#include "KivTestSupport.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>

#include <io.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <cstring>
#include <random>
#include <set>
#include <string>

namespace {

using kivtest::Entry;
using kivtest::EntryAt;
using kivtest::Exists;
using kivtest::Kind;
using kivtest::MakeDirectory;
using kivtest::MakeHardLink;
using kivtest::MakeSymbolicLink;
using kivtest::NamesIn;
using kivtest::ReadFile;
using kivtest::TempDir;
using kivtest::WriteFile;

// The seed is fixed, so a given size yields the same bytes on each run and a failure can be
// repeated. The cast keeps the low byte of each 32-bit number, so zero bytes and line ends occur
// too and would expose a copy that treats the data as text.
std::string RandomBytes(std::size_t iSize) {
    std::mt19937 generator(12345);
    std::string bytes(iSize, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    return bytes;
}

// Symbolic links can be made: always on POSIX; on Windows only with the
// privilege or developer mode.
bool LinksCanBeMade() {
    // Finds out by trying: the link goes into a directory of its own, and its target need not
    // exist.
    const TempDir probe;
    return MakeSymbolicLink("gone", probe / "link");
}
// Shared by the tests that skip as a whole and by those that leave out just their link cases.
constexpr const char* kNoLinks = "symbolic links cannot be made here";

#if defined(_WIN32)

// The descriptor's handle is not inherited by child processes.
bool IsPrivate(unsigned int iFd) {
    // Both conditions have to hold, so a descriptor whose handle cannot be queried counts as not
    // private.
    DWORD flags = 0;
    // The library hands out the runtime's descriptor plus one; taking one off gives the number
    // that _get_osfhandle expects.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(static_cast<int>(iFd) - 1));
    return GetHandleInformation(handle, &flags) != FALSE && (flags & HANDLE_FLAG_INHERIT) == 0;
}

// The three helpers from here on let DescriptorIsNeverZero put standard input aside, free its
// number and bring it back.
int DuplicateDescriptor(int iFd) {
    return _dup(iFd);
}
// After the duplication iFrom is a spare, so it is closed and only iTo stays open.
void MoveDescriptor(int iFrom, int iTo) {
    _dup2(iFrom, iTo);
    _close(iFrom);
}
void CloseDescriptor(int iFd) {
    _close(iFd);
}
constexpr int kStandardInput = 0;

#else

// The descriptor does not leak into child processes.
bool IsPrivate(unsigned int iFd) {
    // Undoes the library's offset of one: a caller's 1 is the system's descriptor 0.
    return (::fcntl(static_cast<int>(iFd) - 1, F_GETFD) & FD_CLOEXEC) != 0;
}

int DuplicateDescriptor(int iFd) {
    return ::dup(iFd);
}
void MoveDescriptor(int iFrom, int iTo) {
    ::dup2(iFrom, iTo);
    ::close(iFrom);
}
void CloseDescriptor(int iFd) {
    ::close(iFd);
}
constexpr int kStandardInput = STDIN_FILENO;

using kivtest::InChild;

// The mask drops the file type but keeps the set-ID and sticky bits along with the nine permission
// bits. The result is 0 when the file cannot be examined, and links are followed.
mode_t PermissionsOf(const std::string& iPath) {
    struct stat status;
    return ::stat(iPath.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A file of iSize bytes that holds only "head" at its start and "tail" at
// its end: everything between is a hole.
bool MakeSparse(const std::string& iPath, off_t iSize) {
    // An earlier file of that name is cut to nothing first, so no old data can sit where a hole
    // belongs.
    int fd = ::open(iPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    // The second write also gives the file its length: for 300 MiB it starts at byte 314572796 and
    // ends at 314572800. iSize must be at least 8, or the two texts would overlap.
    bool done = ::pwrite(fd, "head", 4, 0) == 4 && ::pwrite(fd, "tail", 4, iSize - 4) == 4;
    // close comes first in the condition so that the descriptor is released even when a write
    // failed.
    return ::close(fd) == 0 && done;
}

// iLength bytes of iPath from iOffset on (fewer at its end).
std::string ReadAt(const std::string& iPath, off_t iOffset, std::size_t iLength) {
    // The buffer starts as NULs, which is just what a hole reads as.
    std::string bytes(iLength, '\0');
    int fd = ::open(iPath.c_str(), O_RDONLY);
    ssize_t got = fd < 0 ? -1 : ::pread(fd, &bytes[0], iLength, iOffset);
    if (fd >= 0) ::close(fd);
    // Cut to what was really read: a failed or short read must not pass its untouched NULs off as
    // the content of a hole.
    bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return bytes;
}

// The file is iSize bytes long, holds what MakeSparse wrote and occupies
// less than 1 MiB on disk.
void ExpectSparseCopy(const std::string& iPath, off_t iSize) {
    struct stat status;
    // A failed assertion here leaves this helper only; the calling test carries on.
    ASSERT_EQ(::stat(iPath.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, iSize);
    // st_blocks counts units of 512 bytes, so 2048 of them are 1 MiB. A 300 MiB copy with its
    // holes filled would need about 614400.
    EXPECT_LT(status.st_blocks, 2048) << "holes were filled";
    // Eight bytes reach over the border between data and hole: the four letters, then four NULs.
    // The last check does the same at the other end.
    EXPECT_EQ(ReadAt(iPath, 0, 8), std::string("head") + std::string(4, '\0'));
    EXPECT_EQ(ReadAt(iPath, iSize / 2, 4), std::string(4, '\0'));
    EXPECT_EQ(ReadAt(iPath, iSize - 8, 8), std::string(4, '\0') + "tail");
}

// 314572800 bytes: far above the 1 MiB limit of ExpectSparseCopy, so a filled copy cannot be
// mistaken for a sparse one.
constexpr off_t kSparseSize = off_t{300} << 20;

#endif

// The content column tells the ways of opening apart. Writing "ab" over "old!" gives "abd!" when
// the file is kept and written from its start (r+), "ab" when it is emptied first (w) and "old!ab"
// when writing goes to the end (a). The modes with x fail because the file is already there, and
// must not empty it.
TEST(KivFOpen, ModesActLikeTheCLibrary) {
    struct Case {
        const char* mode;
        bool opens;
        bool writes;
        const char* content;  // after writing "ab" over "old!"
    } cases[] = {
        {"r", true, false, "old!"},     {"rb", true, false, "old!"},  {"r+", true, true, "abd!"},
        {"r+b", true, true, "abd!"},    {"rb+", true, true, "abd!"},  {"w", true, true, "ab"},
        {"wb", true, true, "ab"},       {"w+", true, true, "ab"},     {"a", true, true, "old!ab"},
        {"ab", true, true, "old!ab"},   {"a+", true, true, "old!ab"}, {"wx", false, false, "old!"},
        {"w+bx", false, false, "old!"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string path = dir / "file";
        ASSERT_TRUE(WriteFile(path, "old!"));
        unsigned int fd = 0;
        ASSERT_EQ(KivFOpen(path.c_str(), c.mode, &fd), c.opens ? 0 : -1);
        if (c.opens) {
            EXPECT_NE(fd, 0u);
            EXPECT_TRUE(IsPrivate(fd));
            // Starts at a value no case expects, so a refused write has to set the count to 0
            // itself.
            unsigned int written = 99;
            EXPECT_EQ(KivFWrite(fd, "ab", 2, &written), c.writes ? 0 : -1);
            EXPECT_EQ(written, c.writes ? 2u : 0u);
            EXPECT_EQ(KivFClose(fd), 0);
        }
        // Read after the close, and also for modes that did not open, where the old text must be
        // intact.
        EXPECT_EQ(ReadFile(path), c.content);
    }
}

// The exclusive modes succeed here because the name is free; ModesActLikeTheCLibrary has their
// refusal when it is taken.
TEST(KivFOpen, CreatesWithWAndExclusiveOnlyWhenMissing) {
    TempDir dir;
    for (const char* mode : {"w", "a", "wx", "w+x"}) {
        SCOPED_TRACE(mode);
        std::string path = dir / "new";
        // Each round depends on the deletion at the end of the one before: with the file still
        // there, "wx" would be refused.
        ASSERT_FALSE(Exists(path));
        unsigned int fd = 0;
        ASSERT_EQ(KivFOpen(path.c_str(), mode, &fd), 0);
        EXPECT_EQ(KivFClose(fd), 0);
        EXPECT_TRUE(Exists(path));
        EXPECT_EQ(_KivDeleteFile(path.c_str()), 0);
    }
    // The reading modes do not create a file, not even "r+", which may write.
    unsigned int fd = 0;
    EXPECT_EQ(KivFOpen((dir / "missing").c_str(), "r", &fd), -1);
    EXPECT_EQ(KivFOpen((dir / "missing").c_str(), "r+", &fd), -1);
}

TEST(KivFOpen, UnknownModesAreRefusedAndLeaveTheDescriptor) {
    TempDir dir;
    std::string path = dir / "file";
    ASSERT_TRUE(WriteFile(path, "keep"));
    // The list holds an empty mode, unknown letters, repeated flags, x without w, and valid
    // beginnings with something wrong after them. "wt" and "w\n" matter most: a call that acted on
    // the w before checking the rest would already have emptied the file.
    for (const char* mode : {"", "z", "rw", "r++", "rbb", "rx", "ax", "r b", "w\n", "wt", "re"}) {
        SCOPED_TRACE(mode);
        // 77 is just a mark: a refused call must leave the caller's variable alone rather than set
        // it to 0.
        unsigned int fd = 77;
        EXPECT_EQ(KivFOpen(path.c_str(), mode, &fd), -1);
        EXPECT_EQ(fd, 77u);
    }
    unsigned int fd = 77;
    EXPECT_EQ(KivFOpen(path.c_str(), nullptr, &fd), -1);
    EXPECT_EQ(KivFOpen(path.c_str(), "r", nullptr), -1);
    EXPECT_EQ(fd, 77u);
    EXPECT_EQ(ReadFile(path), "keep");
}

// The system may hand out descriptor 0 when standard input is closed; 0
// means "no file" to callers, so it must still come back non-zero.
TEST(KivFOpen, DescriptorIsNeverZero) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "file", "x"));
    // Standard input is kept under another number, because the test has to close it to make
    // descriptor 0 free.
    int savedInput = DuplicateDescriptor(kStandardInput);
    ASSERT_GE(savedInput, 0);
    CloseDescriptor(kStandardInput);
    unsigned int fd = 0;
    int result = KivFOpen((dir / "file").c_str(), "r", &fd);
    // This has to happen before standard input returns. The opened file sits on the system's
    // descriptor 0, and closing it afterwards would close the restored input instead.
    EXPECT_EQ(KivFClose(fd), 0);
    MoveDescriptor(savedInput, kStandardInput);
    // Checked only now, because a failing ASSERT returns at once and would have left the process
    // without its standard input.
    ASSERT_EQ(result, 0);
    // System descriptor 0 plus the offset of one.
    EXPECT_EQ(fd, 1u);
}

TEST(KivFWrite, WritesLargeBuffersWhole) {
    TempDir dir;
    std::string path = dir / "big";
    // 3145745 bytes: the odd 17 at the end makes sure that the last piece does not fill a
    // power-of-two buffer.
    std::string bytes = RandomBytes(3 * 1024 * 1024 + 17);
    unsigned int fd = 0;
    ASSERT_EQ(KivFOpen(path.c_str(), "wb", &fd), 0);
    unsigned int written = 0;
    EXPECT_EQ(KivFWrite(fd, bytes.data(), static_cast<unsigned int>(bytes.size()), &written), 0);
    EXPECT_EQ(written, bytes.size());
    // Writing nothing is a success even from a null buffer, while a null buffer with a length is
    // an error. The final comparison shows that neither call added a byte.
    EXPECT_EQ(KivFWrite(fd, nullptr, 0, &written), 0);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(KivFWrite(fd, nullptr, 1, &written), -1);
    EXPECT_EQ(KivFClose(fd), 0);
    EXPECT_EQ(ReadFile(path), bytes);
}

TEST(KivFClose, UnknownOrClosedDescriptorsFail) {
    TempDir dir;
    unsigned int fd = 0;
    ASSERT_EQ(KivFOpen((dir / "file").c_str(), "w", &fd), 0);
    EXPECT_EQ(KivFClose(fd), 0);
    // The second close has to notice that the number is no longer open instead of reporting
    // success.
    EXPECT_EQ(KivFClose(fd), -1);
    unsigned int written = 5;
    EXPECT_EQ(KivFWrite(fd, "x", 1, &written), -1);
    EXPECT_EQ(written, 0u);
    // 0 means no file. The other two lie above 0x80000000, the largest value that a signed 32-bit
    // descriptor plus one can reach, so they must be refused and not wrap round to some other
    // number.
    for (unsigned int bad : {0u, 0xFFFFFFFFu, 0x80000001u}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(KivFClose(bad), -1);
        EXPECT_EQ(KivFWrite(bad, "x", 1, &written), -1);
    }
}

#if defined(_WIN32)
TEST(KivFCopy, CopiesBytesAndPermissionsAndReplacesTheTarget) {
    GTEST_SKIP() << "POSIX permission bits (KivFCopyWindows.KeepsTheReadOnlyAttribute has the Windows case)";
}
#else
TEST(KivFCopy, CopiesBytesAndPermissionsAndReplacesTheTarget) {
    TempDir dir;
    struct Case {
        const char* name;
        std::size_t size;
        // These modes hold no bit that the usual umask 022 removes, so the copy's mode can be
        // compared exactly. 0404 gives even the owner no write permission, yet the copy has to be
        // written whole.
        mode_t mode;
    } cases[] = {{"empty", 0, 0600},
                 {"small", 5, 0755},
                 {"multi-mib", 5 * 1024 * 1024 + 3, 0640},
                 {"odd", 70000, 0404}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string from = dir / (std::string(c.name) + ".src");
        std::string to = dir / (std::string(c.name) + ".dst");
        std::string bytes = RandomBytes(c.size);
        ASSERT_TRUE(WriteFile(from, bytes));
        ASSERT_EQ(::chmod(from.c_str(), c.mode), 0);
        // Longer than the empty and the 5-byte source, so a copy written over the old file without
        // shortening it would show the old text's end.
        ASSERT_TRUE(WriteFile(to, "old target content that is longer than some sources"));
        EXPECT_EQ(KivFCopy(from.c_str(), to.c_str(), 1), 0);
        EXPECT_EQ(ReadFile(to), bytes);
        EXPECT_EQ(PermissionsOf(to), c.mode);
    }
    // Two names for each of the four cases, eight in all; a ninth would be a temporary that was
    // left behind.
    std::set<std::string> expected;
    for (const Case& c : cases) {
        expected.insert(std::string(c.name) + ".src");
        expected.insert(std::string(c.name) + ".dst");
    }
    EXPECT_EQ(NamesIn(dir.Path()), expected);
}
#endif

#if defined(_WIN32)
TEST(KivFCopy, CopiesPseudoFilesByReading) {
    GTEST_SKIP() << "Windows has no pseudo files such as /proc/version";
}
#else
// Pseudo files report an empty content to the in-kernel copy; the copy
// must still hold what reading the file gives.
TEST(KivFCopy, CopiesPseudoFilesByReading) {
    TempDir dir;
    std::string expected = ReadFile("/proc/version");
    // Without this check an empty copy would match an empty expectation and the test would prove
    // nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(KivFCopy("/proc/version", (dir / "version").c_str(), 1), 0);
    EXPECT_EQ(ReadFile(dir / "version"), expected);
}
#endif

// A failed copy leaves the old target as it was and no temporary file.
TEST(KivFCopy, FailureLeavesTargetAndNoTemporary) {
    TempDir dir;
    ASSERT_TRUE(MakeDirectory(dir / "subdir"));
    ASSERT_TRUE(WriteFile(dir / "subdir/inside", "x"));
    ASSERT_TRUE(WriteFile(dir / "source", "new"));
    struct Case {
        const char* what;
        std::string from, to;
    } cases[] = {
        {"missing source", dir / "nothing", dir / "target"},
        {"source is a directory", dir / "subdir", dir / "target"},
#if !defined(_WIN32)
        // Reading /proc/self/mem at offset 0 fails in the middle of the copy.
        {"source read fails", "/proc/self/mem", dir / "target"},
#endif
        {"target directory missing", dir / "source", dir / "no/target"},
        {"target is a non-empty directory", dir / "source", dir / "subdir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so that damage done by one case is not carried into the
        // next.
        ASSERT_TRUE(WriteFile(dir / "target", "old"));
        EXPECT_EQ(KivFCopy(c.from.c_str(), c.to.c_str(), 1), -1);
        EXPECT_EQ(ReadFile(dir / "target"), "old");
        // The exact set also shows that the missing directory "no" was not created on the way.
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"source", "subdir", "target"}));
        EXPECT_EQ(NamesIn(dir / "subdir"), std::set<std::string>{"inside"});
    }
}

#if defined(_WIN32)
TEST(KivFCopy, PermissionFailuresLeaveTargetAndNoTemporary) {
    GTEST_SKIP() << "POSIX permission bits";
}
#else
TEST(KivFCopy, PermissionFailuresLeaveTargetAndNoTemporary) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "locked").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(dir / "locked/target", "old"));
    ASSERT_TRUE(WriteFile(dir / "source", "new"));
    ASSERT_TRUE(WriteFile(dir / "unreadable", "new"));
    // Write permission only: the source exists but cannot be opened for reading.
    ASSERT_EQ(::chmod((dir / "unreadable").c_str(), 0200), 0);
    EXPECT_EQ(KivFCopy((dir / "unreadable").c_str(), (dir / "locked/target").c_str(), 1), -1);
    // The target file itself stays writable, but its directory now takes no new names. The copy
    // must fail here and not fall back to writing over the old file in place. The permission is
    // given back before the results are read.
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
    EXPECT_EQ(KivFCopy((dir / "source").c_str(), (dir / "locked/target").c_str(), 1), -1);
    ::chmod((dir / "locked").c_str(), 0755);
    EXPECT_EQ(ReadFile(dir / "locked/target"), "old");
    EXPECT_EQ(NamesIn(dir / "locked"), std::set<std::string>{"target"});
}
#endif

#if defined(_WIN32)
TEST(KivFCopy, RefusesSourcesThatAreNotRegularFiles) {
    GTEST_SKIP() << "no FIFOs, sockets or /dev files (KivFCopyWindows.RefusesDevicesPipesAndDirectories has "
                    "the Windows case)";
}
#else
// Only regular files are copied: anything else fails at once, before the
// target is created. A FIFO without writer would block a plain open for
// ever, a device such as /dev/zero would fill the disk.
TEST(KivFCopy, RefusesSourcesThatAreNotRegularFiles) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    // Zeroed first and filled with at most one byte less than its size, so the path always ends in
    // a NUL.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (dir / "socket").c_str(), sizeof address.sun_path - 1);
    // Binding is enough to create the socket's name in the directory; nobody has to listen on it.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A link to the FIFO: the refusal has to look at what the link leads to, not at the link.
    ASSERT_EQ(::symlink((dir / "fifo").c_str(), (dir / "to-fifo").c_str()), 0);
    const std::string sources[] = {dir / "fifo", dir / "to-fifo", dir / "socket", "/dev/zero", "/dev/null"};
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        const std::string target = dir / "target";
        // The child turns the expected -1 into exit code 0, so any other outcome makes the
        // comparison fail.
        EXPECT_EQ(InChild([&] { return KivFCopy(source.c_str(), target.c_str(), 1) == -1 ? 0 : 1; }), 0);
        // "target" is missing from the set on purpose: a refused source must not leave even an
        // empty file there.
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"fifo", "socket", "to-fifo"}));
    }
    ::close(sock);
}
#endif

#if defined(_WIN32)
TEST(KivFCopy, KeepsHoles) {
    GTEST_SKIP() << "holes are not kept on Windows: the copy is written whole";
}
#else
TEST(KivFCopy, KeepsHoles) {
    TempDir dir;
    ASSERT_TRUE(MakeSparse(dir / "sparse", kSparseSize));
    // One copy goes to a free name and one replaces a file; both have to keep the holes.
    ASSERT_TRUE(WriteFile(dir / "target", "old"));
    EXPECT_EQ(KivFCopy((dir / "sparse").c_str(), (dir / "copy").c_str(), 1), 0);
    ExpectSparseCopy(dir / "copy", kSparseSize);
    EXPECT_EQ(KivFCopy((dir / "sparse").c_str(), (dir / "target").c_str(), 1), 0);
    ExpectSparseCopy(dir / "target", kSparseSize);
    // All hole, and a hole at the end only.
    for (off_t dataEnd : {off_t{0}, off_t{4096}}) {
        // With 0 there is no data at all, and with 4096 the file goes on long after its last data.
        // In neither case does a last write set the length, so a copy that only carried data over
        // would end up 0 or 4096 bytes long.
        SCOPED_TRACE(dataEnd);
        int fd = ::open((dir / "holes").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        if (dataEnd > 0) {
            ASSERT_EQ(::pwrite(fd, std::string(4096, 'x').data(), 4096, 0), 4096);
        }
        // Lengthens the file without writing, which leaves everything after the data as a hole.
        ASSERT_EQ(::ftruncate(fd, kSparseSize), 0);
        ::close(fd);
        ASSERT_EQ(KivFCopy((dir / "holes").c_str(), (dir / "holes.copy").c_str(), 1), 0);
        struct stat status;
        ASSERT_EQ(::stat((dir / "holes.copy").c_str(), &status), 0);
        EXPECT_EQ(status.st_size, kSparseSize);
        EXPECT_LT(status.st_blocks, 2048);
        // One byte more than the data block: for 4096 that is 4096 times x and a single NUL, for 0
        // it is 4097 NULs.
        EXPECT_EQ(ReadAt(dir / "holes.copy", 0, 4097),
                  std::string(static_cast<std::size_t>(dataEnd), 'x') +
                      std::string(static_cast<std::size_t>(4097 - dataEnd), '\0'));
    }
}
#endif

#if defined(_WIN32)
TEST(KivFCopy, AKilledCopyLeavesNothing) {
    GTEST_SKIP() << "no fork or /proc on Windows, where a killed copy leaves its hidden temporary "
                    "(KivFCopyWindows.AKilledCopyShowsNoPartialTarget)";
}
#else
// The copy is written as an unnamed file: while it runs nothing new is seen
// in the target's directory, and a copy killed part-way leaves nothing.
TEST(KivFCopy, AKilledCopyLeavesNothing) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "out").c_str(), 0755), 0);
    // 256 MiB, to keep the copy busy long enough to be caught in the middle.
    ASSERT_TRUE(WriteFile(dir / "big", std::string(std::size_t{256} << 20, 'x')));
    // A directory of its own, so that whatever appears in it comes from the copy.
    const std::string out = dir / "out";
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, which runs no destructors or exit handlers on its copy of
    // the parent's state. The alarm ends it after 30 seconds should nothing else do so.
    if (pid == 0) {
        ::alarm(30);
        ::_exit(KivFCopy((dir / "big").c_str(), (out + "/copy").c_str(), 1) == 0 ? 0 : 1);
    }
    ASSERT_TRUE(kivtest::KillWhenWritingInto(pid, out)) << "the copy ended before it could be seen";
    EXPECT_TRUE(NamesIn(out).empty());
}
#endif

#if defined(_WIN32)
TEST(KivFileAccess, ModesAreTested) {
    GTEST_SKIP() << "POSIX permission bits (KivFileAccessWindows has the Windows rules)";
}
#else
TEST(KivFileAccess, ModesAreTested) {
    TempDir dir;
    std::string path = dir / "file";
    ASSERT_TRUE(WriteFile(path, "x"));
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // The mode adds up 4 for reading, 2 for writing and 1 for executing; 0 asks only whether the
    // file exists. With permissions 0644 the modes 1 and 7 (4 + 2 + 1) fail, for root as well,
    // since no execute bit is set. 8 and -1 are no such sums and are refused.
    struct Case {
        int mode;
        int expected;
    } cases[] = {{0, 0}, {4, 0}, {2, 0}, {6, 0}, {1, -1}, {7, -1}, {8, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(_KivFileAccess(path.c_str(), c.mode, 0), c.expected);
    }
    EXPECT_EQ(_KivFileAccess((dir / "missing").c_str(), 0, 0), -1);
    // Only the execute bits are added, so the changed answer for mode 1 comes from them.
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    EXPECT_EQ(_KivFileAccess(path.c_str(), 1, 0), 0);
}
#endif

TEST(KivDeleteFile, RemovesFilesOnly) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "file", "x"));
    EXPECT_EQ(_KivDeleteFile((dir / "file").c_str()), 0);
    EXPECT_FALSE(Exists(dir / "file"));
    EXPECT_EQ(_KivDeleteFile((dir / "file").c_str()), -1);
    // The directory is empty by now, so it is refused for being a directory and not for what it
    // holds.
    EXPECT_EQ(_KivDeleteFile(dir.Path().c_str()), -1);
}

// A path holding a NUL character would be cut short by the system and name
// another file: it is refused.
TEST(KivFileSystem, PathWithNulIsRefused) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "a", "x"));
    KivUnicodeString path((dir / "a").c_str());
    // The length is passed because "\0b" would count as empty text otherwise. The path now reads
    // as "a", NUL, "b"; cut at the NUL it would name the existing file "a", so each call below
    // would find a file to work on.
    path.Append(KivUnicodeString("\0b", 2));
    struct stat status;
    unsigned int fd = 0;
    EXPECT_EQ(KivFileStat(&path, &status, 0), -1);
    EXPECT_EQ(_KivFileAccess(path, 0, 0), -1);
    EXPECT_EQ(KivFOpen(path, "r", &fd), -1);
    EXPECT_EQ(_KivDeleteFile(path), -1);
    EXPECT_EQ(ReadFile(dir / "a"), "x");
}

TEST(KivFileStat, FollowsLinks) {
    if (!LinksCanBeMade()) GTEST_SKIP() << kNoLinks;
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "file", "x"));
    ASSERT_TRUE(MakeSymbolicLink(dir.Path(), dir / "to-dir"));
    ASSERT_TRUE(MakeSymbolicLink(dir / "file", dir / "to-file"));
    ASSERT_TRUE(MakeSymbolicLink(dir / "gone", dir / "dangling"));
    struct stat status;
    KivUnicodeString toDir((dir / "to-dir").c_str()), toFile((dir / "to-file").c_str());
    KivUnicodeString dangling((dir / "dangling").c_str());
    ASSERT_EQ(KivFileStat(&toDir, &status, 0), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    ASSERT_EQ(KivFileStat(&toFile, &status, 0), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    // The size of the file's one-byte content; the link itself would report the length of its
    // target text.
    EXPECT_EQ(status.st_size, 1);
    EXPECT_EQ(KivFileStat(&dangling, &status, 0), -1);
    EXPECT_EQ(KivFileStat(nullptr, &status, 0), -1);
    EXPECT_EQ(KivFileStat(&toFile, nullptr, 0), -1);
}

TEST(KivIsSameFile, ComparesDeviceAndInodeAfterLinks) {
    TempDir dir;
    ASSERT_TRUE(MakeDirectory(dir / "d"));
    ASSERT_TRUE(WriteFile(dir / "a", "x"));
    // The same content as "a", so the answer 0 for this pair shows that contents are not what is
    // compared.
    ASSERT_TRUE(WriteFile(dir / "b", "x"));
    const bool links = LinksCanBeMade();
    if (links) {
        // The link texts are relative and so are resolved from the directory that holds the link.
        ASSERT_TRUE(MakeSymbolicLink("a", dir / "la"));
        ASSERT_TRUE(MakeSymbolicLink("gone", dir / "dangling"));
    }
    ASSERT_TRUE(MakeHardLink(dir / "a", dir / "ha"));
    struct Case {
        std::string first, second;
        // 1 for the same file, 0 for two different ones and -1 when either cannot be examined.
        // "dangling" and "gone" lead to the same missing name, which is still -1 and not 1.
        int expected;
        bool link;  // a symbolic link is one of the two
    } cases[] = {
        {dir / "a", dir / "a", 1, false},        {dir / "a", dir / "./a", 1, false},
        {dir / "a", dir / "d/../a", 1, false},   {dir / "ha", dir / "a", 1, false},
        {dir / "la", dir / "a", 1, true},        {dir / "ha", dir / "la", 1, true},
        {dir / "a", dir / "b", 0, false},        {dir / "a", dir.Path(), 0, false},
        {dir / "a", dir / "missing", -1, false}, {dir / "dangling", dir / "gone", -1, true},
        {dir / "dangling", dir / "a", -1, true},
    };
    for (const Case& c : cases) {
        if (c.link && !links) continue;
        SCOPED_TRACE(c.first + " " + c.second);
        EXPECT_EQ(KivIsSameFile(c.first.c_str(), c.second.c_str()), c.expected);
        // Asked in both orders: the answer may not depend on which path comes first, nor on which
        // of them is missing.
        EXPECT_EQ(KivIsSameFile(c.second.c_str(), c.first.c_str()), c.expected);
    }
    if (!links) GTEST_SKIP() << kNoLinks << ": the cases with links did not run";
}

// What is at the target before a copy or a rename of "src" to "dst".
enum class Occupant { Nothing, File, DanglingLink, LinkToFile, Directory };

// A failed assertion leaves only this function and not the test that calls it, though it still
// marks that test as failed.
void Occupy(const TempDir& iDir, Occupant iOccupant) {
    const std::string target = iDir / "dst";
    switch (iOccupant) {
        case Occupant::Nothing:
            break;
        case Occupant::File:
            ASSERT_TRUE(WriteFile(target, "old"));
            break;
        case Occupant::DanglingLink:
            ASSERT_TRUE(MakeSymbolicLink("gone", target));
            break;
        case Occupant::LinkToFile:
            ASSERT_TRUE(WriteFile(iDir / "other", "other"));
            ASSERT_TRUE(MakeSymbolicLink("other", target));
            break;
        case Occupant::Directory:
            ASSERT_TRUE(MakeDirectory(target));
            break;
    }
}

// With KivKeepTarget anything at the target, a dangling link included, makes
// the call fail and stay untouched; with KivReplaceTarget files and links
// are replaced (a link is not followed), never a directory.
TEST(KivTargetMode, KeepNeverReplacesAndNoDirectoryIsReplaced) {
    struct Case {
        const char* what;
        Occupant occupant;
        KivTargetMode mode;
        bool done;
    } cases[] = {
        {"keep, nothing", Occupant::Nothing, KivKeepTarget, true},
        {"keep, file", Occupant::File, KivKeepTarget, false},
        {"keep, dangling link", Occupant::DanglingLink, KivKeepTarget, false},
        {"keep, link to a file", Occupant::LinkToFile, KivKeepTarget, false},
        {"keep, directory", Occupant::Directory, KivKeepTarget, false},
        {"replace, file", Occupant::File, KivReplaceTarget, true},
        {"replace, dangling link", Occupant::DanglingLink, KivReplaceTarget, true},
        {"replace, link to a file", Occupant::LinkToFile, KivReplaceTarget, true},
        {"replace, directory", Occupant::Directory, KivReplaceTarget, false},
    };
    const bool links = LinksCanBeMade();
    // Wine shows no dangling Unix link: to it the target is free.
    const bool danglingSeen = !kivtest::RunningUnderWine();
    for (bool rename : {false, true}) {
        for (const Case& c : cases) {
            const bool link = c.occupant == Occupant::DanglingLink || c.occupant == Occupant::LinkToFile;
            if (link && !links) continue;
            // Only the keep case is left out. With KivReplaceTarget a target taken for free gives
            // the same result as a link that is replaced.
            if (c.occupant == Occupant::DanglingLink && c.mode == KivKeepTarget && !danglingSeen) continue;
            SCOPED_TRACE(std::string(rename ? "rename, " : "copy, ") + c.what);
            // A new directory for each case, so that no occupant or result of an earlier one is in
            // the way.
            TempDir dir;
            ASSERT_TRUE(WriteFile(dir / "src", "new"));
            Occupy(dir, c.occupant);
            const Entry before = EntryAt(dir / "dst");
            const std::string from = dir / "src", to = dir / "dst";
            const int result = rename ? _KivRenameFile(from.c_str(), to.c_str(), c.mode)
                                      : KivFCopy(from.c_str(), to.c_str(), 1, c.mode);
            EXPECT_EQ(result, c.done ? 0 : -1);
            if (c.done) {
                EXPECT_EQ(EntryAt(dir / "dst").kind, Kind::File);
                EXPECT_EQ(ReadFile(dir / "dst"), "new");
            } else {
                EXPECT_EQ(EntryAt(dir / "dst"), before);
            }
            // The source goes away only in a rename that succeeded; after a copy or a refusal it
            // is still there.
            EXPECT_EQ(EntryAt(dir / "src").kind, rename && c.done ? Kind::None : Kind::File);
            // Had the call written through the link, "other" would now hold "new".
            if (c.occupant == Occupant::LinkToFile) {
                EXPECT_EQ(ReadFile(dir / "other"), "other");
            }
            // Erasing a name that is not there does nothing, so one check serves all cases: what
            // remains must be "dst" alone, whether new or untouched.
            std::set<std::string> names = NamesIn(dir.Path());
            names.erase("other");
            names.erase("src");
            EXPECT_EQ(names, std::set<std::string>{"dst"}) << "no temporary left";
        }
    }
    // Values outside the two modes are refused before anything is created: no "dst" appears and
    // "src" stays.
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "src", "new"));
    EXPECT_EQ(KivFCopy((dir / "src").c_str(), (dir / "dst").c_str(), 1, static_cast<KivTargetMode>(2)), -1);
    EXPECT_EQ(_KivRenameFile((dir / "src").c_str(), (dir / "dst").c_str(), static_cast<KivTargetMode>(-1)),
              -1);
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"src"});
    if (!links) GTEST_SKIP() << kNoLinks << ": the cases with links did not run";
    if (!danglingSeen)
        GTEST_SKIP()
            << "Wine shows no dangling Unix link, and so replaces it: the keep cases with one did not run";
}

// The system would let a directory replace an empty directory; the rename
// refuses, like the file-delete call that cannot remove a directory.
TEST(KivRenameFile, ADirectoryNeverReplacesAnything) {
    TempDir dir;
    ASSERT_TRUE(MakeDirectory(dir / "from"));
    ASSERT_TRUE(WriteFile(dir / "from/inside", "x"));
    ASSERT_TRUE(MakeDirectory(dir / "empty"));
    ASSERT_TRUE(WriteFile(dir / "file", "f"));
    for (const char* target : {"empty", "file"}) {
        SCOPED_TRACE(target);
        // No mode is given, and ReplacesTheTargetOnOneFileSystem shows that the default replaces
        // files. The refusal therefore comes from the source being a directory.
        EXPECT_EQ(_KivRenameFile((dir / "from").c_str(), (dir / target).c_str()), -1);
        EXPECT_EQ(NamesIn(dir / "from"), std::set<std::string>{"inside"});
    }
    EXPECT_TRUE(NamesIn(dir / "empty").empty());
    EXPECT_EQ(ReadFile(dir / "file"), "f");
    // Onto a free name the same directory moves with its content, so directories as such are not
    // refused.
    EXPECT_EQ(_KivRenameFile((dir / "from").c_str(), (dir / "moved").c_str()), 0);
    EXPECT_EQ(NamesIn(dir / "moved"), std::set<std::string>{"inside"});
}

TEST(KivRenameFile, ReplacesTheTargetOnOneFileSystem) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "from", "moved"));
    ASSERT_TRUE(WriteFile(dir / "to", "old"));
    EXPECT_EQ(_KivRenameFile((dir / "from").c_str(), (dir / "to").c_str()), 0);
    EXPECT_EQ(ReadFile(dir / "to"), "moved");
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"to"});
    // The source is gone after the first move; the repeated call must fail without harming the
    // target.
    EXPECT_EQ(_KivRenameFile((dir / "from").c_str(), (dir / "to").c_str()), -1);
    EXPECT_EQ(ReadFile(dir / "to"), "moved");
}

#if defined(_WIN32)
// /dev/shm is no second file system on Windows: KivMoveWindows moves across
// volumes there.
TEST(CrossDevice, RenameCopiesThenRemovesTheSource) {
    GTEST_SKIP() << "no /dev/shm on Windows";
}
TEST(CrossDevice, UnremovableSourceLeavesBothSides) {
    GTEST_SKIP() << "no /dev/shm on Windows";
}
TEST(CrossDevice, MoveKeepsWhatARenameKeeps) {
    GTEST_SKIP() << "no /dev/shm on Windows";
}
TEST(CrossDevice, OwnerThatCannotBeKeptIsNoFailure) {
    GTEST_SKIP() << "no /dev/shm on Windows";
}
TEST(CrossDevice, LinksMoveAsLinksAndOtherSourcesAreRefused) {
    GTEST_SKIP() << "no /dev/shm on Windows";
}
TEST(CrossDevice, KeepTargetNeverReplaces) {
    GTEST_SKIP() << "no /dev/shm on Windows";
}
TEST(CrossDevice, DirectoryTargetIsRefusedBeforeAnythingMoves) {
    GTEST_SKIP() << "no /dev/shm on Windows";
}
#else
// /tmp and /dev/shm are separate file systems on most machines.
class CrossDevice : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kivtest::SecondFileSystemIsThere()) GTEST_SKIP() << kivtest::kNoSecondFileSystem;
        // With an empty path, _shm + "/to" would become "/to", an entry of the root directory.
        ASSERT_FALSE(_shmDir.Path().empty());
    }
    TempDir _shmDir{"/dev/shm"};
    // Refers to the path inside _shmDir, which therefore has to be declared first: members are
    // initialised in the order of their declaration.
    const std::string& _shm = _shmDir.Path();
    TempDir _tmp;
};

TEST_F(CrossDevice, RenameCopiesThenRemovesTheSource) {
    std::string from = _tmp / "from", to = _shm + "/to";
    std::string bytes = RandomBytes(2 * 1024 * 1024 + 1);
    ASSERT_TRUE(WriteFile(from, bytes));
    ASSERT_EQ(::chmod(from.c_str(), 0751), 0);
    // The target exists already, so the copy across file systems has to replace it as a plain
    // rename would.
    ASSERT_TRUE(WriteFile(to, "old"));
    EXPECT_EQ(_KivRenameFile(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(ReadFile(to), bytes);
    EXPECT_EQ(PermissionsOf(to), 0751u);
    EXPECT_NE(::access(from.c_str(), F_OK), 0);
    EXPECT_EQ(NamesIn(_shm), std::set<std::string>{"to"});
}

// A source that cannot be removed (a read-only pseudo file here) makes the
// move fail as a whole: the old target stays, no copy is left behind.
TEST_F(CrossDevice, UnremovableSourceLeavesBothSides) {
    std::string to = _tmp / "to";
    ASSERT_TRUE(WriteFile(to, "old"));
    // /proc is a file system of its own, so this move crosses a border even though the target lies
    // in _tmp.
    EXPECT_EQ(_KivRenameFile("/proc/version", to.c_str()), -1);
    EXPECT_EQ(ReadFile(to), "old");
    EXPECT_EQ(NamesIn(_tmp.Path()), std::set<std::string>{"to"});
    EXPECT_FALSE(ReadFile("/proc/version").empty());
}

// A move across file systems keeps what a rename keeps: permission bits,
// times to the nanosecond, owner and group, and holes.
TEST_F(CrossDevice, MoveKeepsWhatARenameKeeps) {
    std::string from = _tmp / "from", to = _shm + "/to";
    ASSERT_TRUE(MakeSparse(from, kSparseSize));
    ASSERT_EQ(::chmod(from.c_str(), 0640), 0);
    // Only root may give a file away. For other users the owner checks below compare their own
    // ids.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(from.c_str(), 65534, 65534), 0);
    }
    // Access time first, then modification time. All four numbers differ, so swapped times or lost
    // nanoseconds would show.
    const struct timespec times[2] = {{1000000000, 123456789}, {1500000000, 987654321}};
    // Set after the content is written, because writing would change the modification time again.
    ASSERT_EQ(::utimensat(AT_FDCWD, from.c_str(), times, 0), 0);
    struct stat before;
    ASSERT_EQ(::stat(from.c_str(), &before), 0);
    ASSERT_EQ(_KivRenameFile(from.c_str(), to.c_str()), 0);
    struct stat after;
    ASSERT_EQ(::stat(to.c_str(), &after), 0);  // before reading changes the access time
    ExpectSparseCopy(to, kSparseSize);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_atim.tv_sec, times[0].tv_sec);
    EXPECT_EQ(after.st_atim.tv_nsec, times[0].tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, times[1].tv_nsec);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(EntryAt(from).kind, Kind::None);
}

// A process that may not give the file its owner or group still moves it:
// EPERM of the change of owner is no failure.
TEST_F(CrossDevice, OwnerThatCannotBeKeptIsNoFailure) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to prepare a file owned by another user";
    std::string from = _tmp / "from", to = _shm + "/to";
    ASSERT_TRUE(WriteFile(from, "data"));
    // The file already belongs to the user that the child becomes, but its group 0 is not the
    // child's group 65534.
    ASSERT_EQ(::chown(from.c_str(), 65534, 0), 0);
    // Both directories are opened to everybody: the child has to create a name in one and remove a
    // name from the other, which needs write permission on the directory itself.
    ASSERT_EQ(::chmod(_tmp.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(_shm.c_str(), 0777), 0);
    EXPECT_EQ(InChild([&] {
                  // The group is changed first, because the process may no longer change it once
                  // it has given up root. Exit code 2 means that this step failed, 1 that the move
                  // did.
                  if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
                  return _KivRenameFile(from.c_str(), to.c_str()) == 0 ? 0 : 1;
              }),
              0);
    struct stat status;
    ASSERT_EQ(::stat(to.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u) << "the group the process could not give stays its own";
    EXPECT_EQ(ReadFile(to), "data");
    EXPECT_EQ(EntryAt(from).kind, Kind::None);
}

TEST_F(CrossDevice, LinksMoveAsLinksAndOtherSourcesAreRefused) {
    ASSERT_EQ(::symlink("../somewhere/else", (_tmp / "link").c_str()), 0);
    ASSERT_TRUE(WriteFile(_shm + "/old", "old"));
    EXPECT_EQ(_KivRenameFile((_tmp / "link").c_str(), (_shm + "/old").c_str()), 0);
    // readlink adds no NUL. The zeroed buffer, with one byte held back, ends the text for the
    // comparison.
    char text[64] = {};
    // "../somewhere/else" has 17 characters: the text is carried over as it is, although it leads
    // nowhere from here.
    EXPECT_EQ(::readlink((_shm + "/old").c_str(), text, sizeof text - 1), 17);
    EXPECT_STREQ(text, "../somewhere/else");
    EXPECT_EQ(EntryAt(_tmp / "link").kind, Kind::None);

    ASSERT_EQ(::mkfifo((_tmp / "fifo").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir((_tmp / "dir").c_str(), 0755), 0);
    for (const char* name : {"fifo", "dir"}) {
        SCOPED_TRACE(name);
        // "new" is a free name, so nothing but the kind of the source can be the reason for the
        // refusal.
        const std::string from = _tmp / name, to = _shm + "/new";
        EXPECT_EQ(InChild([&] { return _KivRenameFile(from.c_str(), to.c_str()) == -1 ? 0 : 1; }), 0);
    }
    EXPECT_EQ(NamesIn(_tmp.Path()), (std::set<std::string>{"dir", "fifo"}));
    EXPECT_EQ(NamesIn(_shm), std::set<std::string>{"old"});
}

TEST_F(CrossDevice, KeepTargetNeverReplaces) {
    ASSERT_TRUE(WriteFile(_tmp / "file", "new"));
    ASSERT_EQ(::symlink("text", (_tmp / "link").c_str()), 0);
    ASSERT_TRUE(WriteFile(_shm + "/file", "old"));
    ASSERT_EQ(::symlink("gone", (_shm + "/dangling").c_str()), 0);
    // Four pairs: a file and a link, each onto a file and onto a dangling link. The dangling one
    // matters because a check that follows links would take the name for free.
    for (const char* source : {"file", "link"}) {
        for (const char* target : {"file", "dangling"}) {
            SCOPED_TRACE(std::string(source) + " onto " + target);
            const std::string to = _shm + "/" + target;
            const Entry before = EntryAt(to);
            EXPECT_EQ(_KivRenameFile((_tmp / source).c_str(), to.c_str(), KivKeepTarget), -1);
            EXPECT_EQ(EntryAt(to), before);
        }
    }
    EXPECT_EQ(ReadFile(_tmp / "file"), "new");
    EXPECT_EQ(EntryAt(_tmp / "link").kind, Kind::Link);
    EXPECT_EQ(NamesIn(_tmp.Path()), (std::set<std::string>{"file", "link"}));
    EXPECT_EQ(NamesIn(_shm), (std::set<std::string>{"dangling", "file"}));
}

TEST_F(CrossDevice, DirectoryTargetIsRefusedBeforeAnythingMoves) {
    std::string from = _tmp / "from";
    ASSERT_TRUE(WriteFile(from, "data"));
    ASSERT_EQ(::mkdir((_shm + "/dir").c_str(), 0755), 0);
    EXPECT_EQ(_KivRenameFile(from.c_str(), (_shm + "/dir").c_str()), -1);
    EXPECT_EQ(ReadFile(from), "data");
    EXPECT_EQ(NamesIn(_shm), std::set<std::string>{"dir"});
    // The file must not end up inside the directory either, which is where the mv command would
    // put it.
    EXPECT_TRUE(NamesIn(_shm + "/dir").empty());
}
#endif

}  // namespace
