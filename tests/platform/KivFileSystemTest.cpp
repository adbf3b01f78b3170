#include "KivFileSystem.h"

#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <random>
#include <set>
#include <string>

namespace {

using kivtest::ReadFile;
using kivtest::TempDir;
using kivtest::WriteFile;

// Names in a directory, "." and ".." left out.
std::set<std::string> NamesIn(const std::string& iDirectory) {
    std::set<std::string> names;
    DIR* dir = ::opendir(iDirectory.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    ::closedir(dir);
    return names;
}

mode_t PermissionsOf(const std::string& iPath) {
    struct stat status;
    return ::stat(iPath.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

std::string RandomBytes(std::size_t iSize) {
    std::mt19937 generator(12345);
    std::string bytes(iSize, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    return bytes;
}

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
            // Descriptors do not leak into child processes.
            EXPECT_NE(::fcntl(static_cast<int>(fd) - 1, F_GETFD) & FD_CLOEXEC, 0);
            unsigned int written = 99;
            EXPECT_EQ(KivFWrite(fd, "ab", 2, &written), c.writes ? 0 : -1);
            EXPECT_EQ(written, c.writes ? 2u : 0u);
            EXPECT_EQ(KivFClose(fd), 0);
        }
        EXPECT_EQ(ReadFile(path), c.content);
    }
}

TEST(KivFOpen, CreatesWithWAndExclusiveOnlyWhenMissing) {
    TempDir dir;
    for (const char* mode : {"w", "a", "wx", "w+x"}) {
        SCOPED_TRACE(mode);
        std::string path = dir / "new";
        ::unlink(path.c_str());
        unsigned int fd = 0;
        ASSERT_EQ(KivFOpen(path.c_str(), mode, &fd), 0);
        EXPECT_EQ(KivFClose(fd), 0);
        EXPECT_EQ(::access(path.c_str(), F_OK), 0);
    }
    unsigned int fd = 0;
    EXPECT_EQ(KivFOpen((dir / "missing").c_str(), "r", &fd), -1);
    EXPECT_EQ(KivFOpen((dir / "missing").c_str(), "r+", &fd), -1);
}

TEST(KivFOpen, UnknownModesAreRefusedAndLeaveTheDescriptor) {
    TempDir dir;
    std::string path = dir / "file";
    ASSERT_TRUE(WriteFile(path, "keep"));
    for (const char* mode : {"", "z", "rw", "r++", "rbb", "rx", "ax", "r b", "w\n", "wt", "re"}) {
        SCOPED_TRACE(mode);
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
    int savedInput = ::dup(STDIN_FILENO);
    ASSERT_GE(savedInput, 0);
    ::close(STDIN_FILENO);
    unsigned int fd = 0;
    int result = KivFOpen((dir / "file").c_str(), "r", &fd);
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(fd, 1u);
}

TEST(KivFWrite, WritesLargeBuffersWhole) {
    TempDir dir;
    std::string path = dir / "big";
    std::string bytes = RandomBytes(3 * 1024 * 1024 + 17);
    unsigned int fd = 0;
    ASSERT_EQ(KivFOpen(path.c_str(), "wb", &fd), 0);
    unsigned int written = 0;
    EXPECT_EQ(KivFWrite(fd, bytes.data(), static_cast<unsigned int>(bytes.size()), &written), 0);
    EXPECT_EQ(written, bytes.size());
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
    EXPECT_EQ(KivFClose(fd), -1);
    unsigned int written = 5;
    EXPECT_EQ(KivFWrite(fd, "x", 1, &written), -1);
    EXPECT_EQ(written, 0u);
    for (unsigned int bad : {0u, 0xFFFFFFFFu, 0x80000001u}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(KivFClose(bad), -1);
        EXPECT_EQ(KivFWrite(bad, "x", 1, &written), -1);
    }
}

TEST(KivFCopy, CopiesBytesAndPermissionsAndReplacesTheTarget) {
    TempDir dir;
    struct Case {
        const char* name;
        std::size_t size;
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
        ASSERT_TRUE(WriteFile(to, "old target content that is longer than some sources"));
        EXPECT_EQ(KivFCopy(from.c_str(), to.c_str(), 1), 0);
        EXPECT_EQ(ReadFile(to), bytes);
        EXPECT_EQ(PermissionsOf(to), c.mode);
    }
    std::set<std::string> expected;
    for (const Case& c : cases) {
        expected.insert(std::string(c.name) + ".src");
        expected.insert(std::string(c.name) + ".dst");
    }
    EXPECT_EQ(NamesIn(dir.Path()), expected);
}

// Pseudo files report an empty content to the in-kernel copy; the copy
// must still hold what reading the file gives.
TEST(KivFCopy, CopiesPseudoFilesByReading) {
    TempDir dir;
    std::string expected = ReadFile("/proc/version");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(KivFCopy("/proc/version", (dir / "version").c_str(), 1), 0);
    EXPECT_EQ(ReadFile(dir / "version"), expected);
}

// A failed copy leaves the old target as it was and no temporary file.
TEST(KivFCopy, FailureLeavesTargetAndNoTemporary) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "subdir").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(dir / "subdir/inside", "x"));
    ASSERT_TRUE(WriteFile(dir / "source", "new"));
    struct Case {
        const char* what;
        std::string from, to;
    } cases[] = {
        {"missing source", dir / "nothing", dir / "target"},
        {"source is a directory", dir / "subdir", dir / "target"},
        // Reading /proc/self/mem at offset 0 fails in the middle of the copy.
        {"source read fails", "/proc/self/mem", dir / "target"},
        {"target directory missing", dir / "source", dir / "no/target"},
        {"target is a non-empty directory", dir / "source", dir / "subdir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFile(dir / "target", "old"));
        EXPECT_EQ(KivFCopy(c.from.c_str(), c.to.c_str(), 1), -1);
        EXPECT_EQ(ReadFile(dir / "target"), "old");
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"source", "subdir", "target"}));
        EXPECT_EQ(NamesIn(dir / "subdir"), std::set<std::string>{"inside"});
    }
}

TEST(KivFCopy, PermissionFailuresLeaveTargetAndNoTemporary) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "locked").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(dir / "locked/target", "old"));
    ASSERT_TRUE(WriteFile(dir / "source", "new"));
    ASSERT_TRUE(WriteFile(dir / "unreadable", "new"));
    ASSERT_EQ(::chmod((dir / "unreadable").c_str(), 0200), 0);
    EXPECT_EQ(KivFCopy((dir / "unreadable").c_str(), (dir / "locked/target").c_str(), 1), -1);
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
    EXPECT_EQ(KivFCopy((dir / "source").c_str(), (dir / "locked/target").c_str(), 1), -1);
    ::chmod((dir / "locked").c_str(), 0755);
    EXPECT_EQ(ReadFile(dir / "locked/target"), "old");
    EXPECT_EQ(NamesIn(dir / "locked"), std::set<std::string>{"target"});
}

TEST(KivFileAccess, ModesAreTested) {
    TempDir dir;
    std::string path = dir / "file";
    ASSERT_TRUE(WriteFile(path, "x"));
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    struct Case {
        int mode;
        int expected;
    } cases[] = {{0, 0}, {4, 0}, {2, 0}, {6, 0}, {1, -1}, {7, -1}, {8, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(_KivFileAccess(path.c_str(), c.mode, 0), c.expected);
    }
    EXPECT_EQ(_KivFileAccess((dir / "missing").c_str(), 0, 0), -1);
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    EXPECT_EQ(_KivFileAccess(path.c_str(), 1, 0), 0);
}

TEST(KivDeleteFile, RemovesFilesOnly) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "file", "x"));
    EXPECT_EQ(_KivDeleteFile((dir / "file").c_str()), 0);
    EXPECT_NE(::access((dir / "file").c_str(), F_OK), 0);
    EXPECT_EQ(_KivDeleteFile((dir / "file").c_str()), -1);
    EXPECT_EQ(_KivDeleteFile(dir.Path().c_str()), -1);
}

// A path holding a NUL character would be cut short by the system and name
// another file: it is refused.
TEST(KivFileSystem, PathWithNulIsRefused) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "a", "x"));
    KivUnicodeString path((dir.Path() + "/a").c_str());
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
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "file", "x"));
    ASSERT_EQ(::symlink(dir.Path().c_str(), (dir / "to-dir").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "file").c_str(), (dir / "to-file").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "gone").c_str(), (dir / "dangling").c_str()), 0);
    struct stat status;
    KivUnicodeString toDir((dir / "to-dir").c_str()), toFile((dir / "to-file").c_str());
    KivUnicodeString dangling((dir / "dangling").c_str());
    ASSERT_EQ(KivFileStat(&toDir, &status, 0), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    ASSERT_EQ(KivFileStat(&toFile, &status, 0), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_size, 1);
    EXPECT_EQ(KivFileStat(&dangling, &status, 0), -1);
    EXPECT_EQ(KivFileStat(nullptr, &status, 0), -1);
    EXPECT_EQ(KivFileStat(&toFile, nullptr, 0), -1);
}

TEST(KivRenameFile, ReplacesTheTargetOnOneFileSystem) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "from", "moved"));
    ASSERT_TRUE(WriteFile(dir / "to", "old"));
    EXPECT_EQ(_KivRenameFile((dir / "from").c_str(), (dir / "to").c_str()), 0);
    EXPECT_EQ(ReadFile(dir / "to"), "moved");
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"to"});
    EXPECT_EQ(_KivRenameFile((dir / "from").c_str(), (dir / "to").c_str()), -1);
    EXPECT_EQ(ReadFile(dir / "to"), "moved");
}

// /tmp and /dev/shm are separate file systems on most machines.
class CrossDevice : public ::testing::Test {
protected:
    void SetUp() override {
        struct stat tmp, shm;
        if (::stat("/tmp", &tmp) != 0 || ::stat("/dev/shm", &shm) != 0 || tmp.st_dev == shm.st_dev)
            GTEST_SKIP() << "/tmp and /dev/shm are not on different devices";
        char templ[] = "/dev/shm/kivxal-test-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        _shm = templ;
    }
    void TearDown() override {
        if (!_shm.empty()) (void)!std::system(("rm -rf '" + _shm + "'").c_str());
    }
    std::string _shm;
    TempDir _tmp;
};

TEST_F(CrossDevice, RenameCopiesThenRemovesTheSource) {
    std::string from = _tmp / "from", to = _shm + "/to";
    std::string bytes = RandomBytes(2 * 1024 * 1024 + 1);
    ASSERT_TRUE(WriteFile(from, bytes));
    ASSERT_EQ(::chmod(from.c_str(), 0751), 0);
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
    EXPECT_EQ(_KivRenameFile("/proc/version", to.c_str()), -1);
    EXPECT_EQ(ReadFile(to), "old");
    EXPECT_EQ(NamesIn(_tmp.Path()), std::set<std::string>{"to"});
    EXPECT_FALSE(ReadFile("/proc/version").empty());
}

TEST_F(CrossDevice, DirectoryTargetIsRefusedBeforeAnythingMoves) {
    std::string from = _tmp / "from";
    ASSERT_TRUE(WriteFile(from, "data"));
    ASSERT_EQ(::mkdir((_shm + "/dir").c_str(), 0755), 0);
    EXPECT_EQ(_KivRenameFile(from.c_str(), (_shm + "/dir").c_str()), -1);
    EXPECT_EQ(ReadFile(from), "data");
    EXPECT_EQ(NamesIn(_shm), std::set<std::string>{"dir"});
    EXPECT_TRUE(NamesIn(_shm + "/dir").empty());
}

}  // namespace
