#include "KivFileSystem.h"

#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <map>
#include <string>

namespace {

using kivtest::TempDir;
using kivtest::WriteFile;

int OpenDescriptorCount() {
    int count = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    while (::readdir(dir) != nullptr) ++count;
    ::closedir(dir);
    return count;
}

// Reads a whole listing; the kind of each name, and the ending call's result.
std::map<std::string, KivEntryKind> ReadAll(_KivDirectory& ioDirectory, int* oLastResult = nullptr) {
    std::map<std::string, KivEntryKind> entries;
    char name[KivMaxEntryName];
    int end = 0, result = 0;
    for (int guard = 0; guard < 10000; ++guard) {
        KivEntryKind kind = KivEntryOther;
        result = KivReadDirectory(&ioDirectory, name, &end, &kind);
        if (end == 1 || result != 0) {
            EXPECT_STREQ(name, "");
            break;
        }
        entries[name] = kind;
    }
    if (oLastResult) *oLastResult = result;
    return entries;
}

class KivDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteFile(_dir / "file.txt", "x"));
        ASSERT_EQ(::mkdir((_dir / "sub").c_str(), 0755), 0);
        ASSERT_EQ(::symlink("file.txt", (_dir / "link").c_str()), 0);
        ASSERT_EQ(::mkfifo((_dir / "fifo").c_str(), 0644), 0);
        // Linux names are bytes: one that is not UTF-8 comes back unchanged.
        ASSERT_TRUE(WriteFile(_dir / "bad\xFF"
                                     "name",
                              "y"));
    }
    TempDir _dir;
};

TEST_F(KivDirectory, DeliversEveryEntryWithItsKind) {
    _KivDirectory directory;
    ASSERT_EQ(KivOpenDirectory(_dir.Path().c_str(), &directory), 0);
    EXPECT_TRUE(directory.IsOpen());
    int last = 99;
    std::map<std::string, KivEntryKind> entries = ReadAll(directory, &last);
    EXPECT_EQ(last, 0);
    EXPECT_FALSE(directory.IsOpen());
    // A file system without entry types reports Unknown for all; tmpfs and ext4 have them.
    std::map<std::string, KivEntryKind> expected = {
        {".", KivEntryDirectory},
        {"..", KivEntryDirectory},
        {"file.txt", KivEntryRegular},
        {"sub", KivEntryDirectory},
        {"link", KivEntryUnknown},
        {"fifo", KivEntryOther},
        {"bad\xFF"
         "name",
         KivEntryRegular},
    };
    EXPECT_EQ(entries, expected);
}

TEST_F(KivDirectory, ReadingAfterTheEndFailsQuietly) {
    _KivDirectory directory;
    ASSERT_EQ(KivOpenDirectory(_dir.Path().c_str(), &directory), 0);
    ReadAll(directory);
    char name[KivMaxEntryName] = "leftover";
    int end = 0;
    EXPECT_EQ(KivReadDirectory(&directory, name, &end), -1);
    EXPECT_EQ(end, 1);
    EXPECT_STREQ(name, "");
    end = 0;
    EXPECT_EQ(KivReadDirectory(nullptr, name, &end), -1);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(KivReadDirectory(&directory, nullptr, &end), -1);
    EXPECT_EQ(KivReadDirectory(&directory, name, nullptr), -1);
}

TEST_F(KivDirectory, HandlesAreReleased) {
    int before = OpenDescriptorCount();
    {
        _KivDirectory directory;
        ASSERT_EQ(KivOpenDirectory(_dir.Path().c_str(), &directory), 0);
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
        ReadAll(directory);
        EXPECT_EQ(OpenDescriptorCount(), before);
    }
    {
        _KivDirectory directory;
        ASSERT_EQ(KivOpenDirectory(_dir.Path().c_str(), &directory), 0);
        // Opening again closes the first listing.
        ASSERT_EQ(KivOpenDirectory((_dir / "sub").c_str(), &directory), 0);
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
        EXPECT_EQ(KivOpenDirectory((_dir / "missing").c_str(), &directory), -1);
        EXPECT_FALSE(directory.IsOpen());
        EXPECT_EQ(OpenDescriptorCount(), before);
        ASSERT_EQ(KivOpenDirectory(_dir.Path().c_str(), &directory), 0);
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
    {
        _KivDirectory directory;
        ASSERT_EQ(KivOpenDirectory(_dir.Path().c_str(), &directory), 0);
        directory.Close();
        directory.Close();
        EXPECT_EQ(OpenDescriptorCount(), before);
    }
}

TEST_F(KivDirectory, IdentityIsThatOfTheOpenDirectory) {
    _KivDirectory directory;
    unsigned long long device = 0, inode = 0;
    EXPECT_FALSE(directory.GetIdentity(&device, &inode));
    // Through a link the identity is that of the directory it leads to.
    ASSERT_EQ(::symlink((_dir / "sub").c_str(), (_dir / "to-sub").c_str()), 0);
    ASSERT_EQ(KivOpenDirectory((_dir / "to-sub").c_str(), &directory), 0);
    struct stat status;
    ASSERT_EQ(::stat((_dir / "sub").c_str(), &status), 0);
    ASSERT_TRUE(directory.GetIdentity(&device, &inode));
    EXPECT_EQ(device, static_cast<unsigned long long>(status.st_dev));
    EXPECT_EQ(inode, static_cast<unsigned long long>(status.st_ino));
    ReadAll(directory);
    EXPECT_FALSE(directory.GetIdentity(&device, &inode));
}

TEST_F(KivDirectory, OnlyReadableDirectoriesOpenOrList) {
    struct Case {
        std::string path;
        int expected;
    } cases[] = {
        {_dir.Path(), 0}, {_dir / "sub", 0}, {_dir / "file.txt", -1}, {_dir / "missing", -1}, {"", -1}};
    int before = OpenDescriptorCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        KivListValKivUnicodeString entries;
        EXPECT_EQ(KivListDirectory(c.path.c_str(), &entries), c.expected);
        EXPECT_EQ(entries.Size(), 0);
        _KivDirectory directory;
        EXPECT_EQ(KivOpenDirectory(c.path.c_str(), &directory), c.expected);
        EXPECT_EQ(directory.IsOpen(), c.expected == 0);
    }
    EXPECT_EQ(KivOpenDirectory(_dir.Path().c_str(), nullptr), -1);
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(KivMakePath, JoinsWithOneSeparator) {
    struct Case {
        const char* directory;
        const char* name;
        const char* expected;
    } cases[] = {
        {"", "", "/"},         {"/usr", "lib", "/usr/lib"}, {"/usr/", "lib", "/usr/lib"},
        {"", "lib", "lib"},    {"/", "etc", "/etc"},        {"rel", "x.txt", "rel/x.txt"},
        {"/usr", "", "/usr/"}, {nullptr, "lib", "lib"},     {nullptr, nullptr, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.directory ? c.directory : "(null)") + " + " +
                     (c.name ? c.name : "(null)"));
        char out[64];
        EXPECT_EQ(KivMakePath(c.directory, c.name, out, sizeof out), 0);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(KivMakePath, TooSmallBufferGivesEmptyText) {
    char out[9] = "xxxxxxxx";
    EXPECT_EQ(KivMakePath("/usr", "lib", out, 8), -1);  // "/usr/lib" needs 9 bytes
    EXPECT_STREQ(out, "");
    EXPECT_EQ(KivMakePath("/usr", "lib", out, 9), 0);
    EXPECT_STREQ(out, "/usr/lib");
    EXPECT_EQ(KivMakePath("", "", out, 1), -1);
    EXPECT_EQ(KivMakePath("", "", out, 0), -1);
    EXPECT_EQ(KivMakePath("", "", nullptr, 8), -1);
}

// The whole listing of a directory read in one go, as name => kind.
std::map<std::string, KivEntryKind> ReadWhole(const std::string& iPath, int* oResult,
                                              KivDirectoryEntries* ioEntries) {
    std::map<std::string, KivEntryKind> entries;
    *oResult = KivReadWholeDirectory(iPath.c_str(), iPath.size(), ioEntries);
    for (std::size_t i = 0; i < ioEntries->Size(); ++i) {
        EXPECT_EQ(std::strlen(ioEntries->Name(i)), ioEntries->NameLength(i));
        entries[std::string(ioEntries->Name(i), ioEntries->NameLength(i))] = ioEntries->Kind(i);
    }
    return entries;
}

// Links count as what they lead to; what is neither a directory nor a
// regular file (FIFO, dangling link, link to a device) is Other. Names come
// back byte for byte, a backslash or a newline included.
TEST_F(KivDirectory, WholeReadingTellsEachKindAfterLinks) {
    ASSERT_EQ(::symlink("sub", (_dir / "link-to-sub").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (_dir / "dangling").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", (_dir / "device").c_str()), 0);
    ASSERT_TRUE(WriteFile(_dir / "back\\slash", "z"));
    ASSERT_TRUE(WriteFile(_dir / "new\nline", "z"));
    const std::map<std::string, KivEntryKind> expected = {
        {"file.txt", KivEntryRegular},  {"sub", KivEntryDirectory},       {"link", KivEntryRegular},
        {"fifo", KivEntryOther},        {"bad\xFFname", KivEntryRegular}, {"link-to-sub", KivEntryDirectory},
        {"dangling", KivEntryOther},    {"device", KivEntryOther},        {"back\\slash", KivEntryRegular},
        {"new\nline", KivEntryRegular},
    };
    KivDirectoryEntries entries;
    int result = -1;
    EXPECT_EQ(ReadWhole(_dir.Path(), &result, &entries), expected);
    EXPECT_EQ(result, 0);
}

KivEntryIdentity IdentityOf(const std::string& iPath) {
    struct stat status;
    if (::stat(iPath.c_str(), &status) != 0) return KivEntryIdentity{};
    return KivEntryIdentity{static_cast<unsigned long long>(status.st_dev),
                            static_cast<unsigned long long>(status.st_ino)};
}

// Every entry comes with the inode the directory lists; a link also with the
// identity of what it leads to, which is that of the directory itself.
TEST_F(KivDirectory, WholeReadingTellsIdentities) {
    ASSERT_EQ(::symlink("sub", (_dir / "link-to-sub").c_str()), 0);
    KivDirectoryEntries entries;
    ASSERT_EQ(KivReadWholeDirectory(_dir.Path().c_str(), _dir.Path().size(), &entries), 0);
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < entries.Size(); ++i) index[entries.Name(i)] = i;
    const KivEntryIdentity sub = IdentityOf(_dir / "sub");
    EXPECT_EQ(entries.Inode(index["sub"]), sub.inode);
    EXPECT_EQ(entries.Inode(index["file.txt"]), IdentityOf(_dir / "file.txt").inode);
    KivEntryIdentity target;
    EXPECT_FALSE(entries.TargetIdentity(index["sub"], &target));
    ASSERT_TRUE(entries.TargetIdentity(index["link-to-sub"], &target));
    EXPECT_EQ(target, sub);
    ASSERT_TRUE(entries.TargetIdentity(index["link"], &target));
    EXPECT_EQ(target, IdentityOf(_dir / "file.txt"));

    KivEntryIdentity identity;
    const std::string link = _dir / "link-to-sub";
    EXPECT_EQ(KivIdentifyDirectory(link.c_str(), link.size(), &identity), 0);
    EXPECT_EQ(identity, sub);
    const std::string file = _dir / "file.txt";
    EXPECT_EQ(KivIdentifyDirectory(file.c_str(), file.size(), &identity), -1);
    EXPECT_EQ(KivIdentifyDirectory(link.c_str(), link.size(), nullptr), -1);
}

// The storage of one reading serves the next: a failed reading leaves no
// entry of the one before, and no reading keeps a descriptor.
TEST_F(KivDirectory, WholeReadingHoldsNoDescriptorAndReusesItsStorage) {
    struct Case {
        std::string path;
        int expected;
        std::size_t size;
    } cases[] = {{_dir.Path(), 0, 5},        {_dir / "missing", -1, 0}, {_dir / "sub", 0, 0},
                 {_dir / "file.txt", -1, 0}, {_dir.Path(), 0, 5},       {"", -1, 0}};
    const int before = OpenDescriptorCount();
    KivDirectoryEntries entries;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int result = 0;
        ReadWhole(c.path, &result, &entries);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(entries.Size(), c.size);
        EXPECT_EQ(OpenDescriptorCount(), before);
    }
    EXPECT_EQ(KivReadWholeDirectory(nullptr, 0, &entries), -1);
    EXPECT_EQ(KivReadWholeDirectory(_dir.Path().c_str(), _dir.Path().size(), nullptr), -1);
}

TEST(KivEntryKindOfMode, OnlyDirectoriesAndRegularFilesHaveTheirOwnKind) {
    const std::pair<mode_t, KivEntryKind> cases[] = {
        {S_IFDIR | 0755, KivEntryDirectory},
        {S_IFREG | 0644, KivEntryRegular},
        {S_IFIFO, KivEntryOther},
        {S_IFSOCK, KivEntryOther},
        {S_IFCHR, KivEntryOther},
        {S_IFBLK, KivEntryOther},
        {S_IFLNK, KivEntryOther},
    };
    for (const auto& [mode, kind] : cases) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(KivEntryKindOfMode(mode), kind);
    }
}

}  // namespace
