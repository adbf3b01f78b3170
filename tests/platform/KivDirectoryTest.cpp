/*
 * Builds a small tree in a temporary directory and checks what the directory functions report
 * about it against expectations written out by hand. Two ways of reading are covered: entry by
 * entry, through an open listing that ReadAll drains, and in one go, through a KivDirectoryEntries
 * that ReadWhole or KindsOf turns into the same kind of name => kind map. Identities are compared
 * with IdentityOf, which asks the system directly and so does not lean on the functions under
 * test. Descriptor counts taken before and after show whether a listing was released. The
 * fixture's entries are the shared state: the expected maps and kMadeEntries must be changed
 * together with SetUp.
 */
#include "KivFileSystem.h"
#include "internal/KivEntryKindOfMode.h"

#include "KivFileTestTools.h"
#include "KivTestSupport.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#include <winioctl.h>
#else
#include <dirent.h>
#include <unistd.h>
#endif
#include <sys/stat.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using kivtest::MakeDirectory;
using kivtest::OpenDescriptorCount;
using kivtest::TempDir;
using kivtest::WriteFile;

#if defined(_WIN32)
// Asks the system for volume and file index through a handle. FILE_FLAG_BACKUP_SEMANTICS is what
// lets CreateFileW open a directory, and as FILE_FLAG_OPEN_REPARSE_POINT is not given, a link
// yields the identity of its target. Any failure gives KivEntryIdentity{}.
KivEntryIdentity IdentityOf(const std::wstring& iPath) {
    HANDLE file = CreateFileW(iPath.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    // The && keeps GetFileInformationByHandle away from an invalid handle; info holds values only
    // when known is true.
    const bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
    // Closed before either return, so that calls to this helper do not disturb the descriptor
    // counts the tests compare.
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!known) return KivEntryIdentity{};
    // The index comes in two 32-bit halves. The high one must be widened before the shift: high 1
    // and low 5 give 4294967301.
    return KivEntryIdentity{
        info.dwVolumeSerialNumber,
        (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

KivEntryIdentity IdentityOf(const std::string& iPath) {
    return IdentityOf(kivtest::Wide(iPath));
}
#else
// stat, not lstat, so a link gives the device and inode of what it leads to. A path that cannot be
// examined gives KivEntryIdentity{}.
KivEntryIdentity IdentityOf(const std::string& iPath) {
    struct stat status;
    if (::stat(iPath.c_str(), &status) != 0) return KivEntryIdentity{};
    return KivEntryIdentity{static_cast<unsigned long long>(status.st_dev),
                            static_cast<unsigned long long>(status.st_ino)};
}
#endif

// Reads a whole listing; the kind of each name, and the ending call's result.
std::map<std::string, KivEntryKind> ReadAll(_KivDirectory& ioDirectory, int* oLastResult = nullptr) {
    // A map makes the comparison independent of the order in which the file system hands out its
    // entries.
    std::map<std::string, KivEntryKind> entries;
    char name[KivMaxEntryName];
    int end = 0, result = 0;
    // The bound ends the test even if the reading never reports an end; a directory with more
    // entries than this would be cut short.
    for (int guard = 0; guard < 10000; ++guard) {
        // Set anew in each round, so a kind left over from the entry before cannot pass for this
        // one's.
        KivEntryKind kind = KivEntryOther;
        result = KivReadDirectory(&ioDirectory, name, &end, &kind);
        // The end and a failure both stop the loop, and in both cases the name must have been
        // emptied. Only the result tells them apart: a normal end gives 0.
        if (end == 1 || result != 0) {
            EXPECT_STREQ(name, "");
            break;
        }
        entries[name] = kind;
    }
    if (oLastResult) *oLastResult = result;
    return entries;
}

// GoogleTest makes a new fixture for each test, so links and files that one test adds are not seen
// by the next. A failed ASSERT in SetUp keeps the test body from running on a half-made tree.
class KivDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteFile(_dir / "file.txt", "x"));
        ASSERT_TRUE(MakeDirectory(_dir / "sub"));
#if !defined(_WIN32)
        // The target is relative, and the system resolves it from the link's own directory, so it
        // leads to file.txt whatever the working directory is.
        ASSERT_EQ(::symlink("file.txt", (_dir / "link").c_str()), 0);
        // Opening a FIFO for reading normally waits for a writer, so a reading that found kinds by
        // opening entries could hang here.
        ASSERT_EQ(::mkfifo((_dir / "fifo").c_str(), 0644), 0);
        // Linux names are bytes: one that is not UTF-8 comes back unchanged.
        ASSERT_TRUE(WriteFile(_dir / "bad\xFF"
                                     "name",
                              "y"));
#endif
    }
    TempDir _dir;
};

// The entries SetUp makes.
#if defined(_WIN32)
constexpr std::size_t kMadeEntries = 2;
#else
// Counts file.txt, sub, link, fifo and the name with the 0xFF byte. "." and ".." are left out,
// because the whole reading that this is compared with does not deliver them.
constexpr std::size_t kMadeEntries = 5;
#endif

// The entry-by-entry reading delivers "." and ".." as well, unlike the whole reading.
TEST_F(KivDirectory, DeliversEveryEntryWithItsKind) {
    _KivDirectory directory;
    ASSERT_EQ(KivOpenDirectory(_dir.Path().c_str(), &directory), 0);
    EXPECT_TRUE(directory.IsOpen());
    // Starts at a value that is not expected, so the 0 checked below must come from the reading.
    int last = 99;
    std::map<std::string, KivEntryKind> entries = ReadAll(directory, &last);
    EXPECT_EQ(last, 0);
    // Reaching the end closes the listing by itself; no call to Close was made.
    EXPECT_FALSE(directory.IsOpen());
#if defined(_WIN32)
    std::map<std::string, KivEntryKind> expected = {
        {".", KivEntryDirectory},
        {"..", KivEntryDirectory},
        {"file.txt", KivEntryRegular},
        {"sub", KivEntryDirectory},
    };
#else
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
#endif
    // Where links are made, "link" is Unknown here although it leads to a regular file: this
    // reading does not follow links, and a caller who needs the target's kind must ask for it, for
    // instance with KivEntryKindOfPath.
    EXPECT_EQ(entries, expected);
}

// Once the end was reached the listing is closed, and a further read returns -1. It still sets end
// to 1 and empties the name, so a loop that looks at end alone stops too.
TEST_F(KivDirectory, ReadingAfterTheEndFailsQuietly) {
    _KivDirectory directory;
    ASSERT_EQ(KivOpenDirectory(_dir.Path().c_str(), &directory), 0);
    ReadAll(directory);
    // Filled beforehand, so that the empty text below proves the call wrote to the buffer.
    char name[KivMaxEntryName] = "leftover";
    int end = 0;
    EXPECT_EQ(KivReadDirectory(&directory, name, &end), -1);
    EXPECT_EQ(end, 1);
    EXPECT_STREQ(name, "");
    // Reset, so that the 1 expected next is set by the call with the null directory and not left
    // from the one before.
    end = 0;
    EXPECT_EQ(KivReadDirectory(nullptr, name, &end), -1);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(KivReadDirectory(&directory, nullptr, &end), -1);
    EXPECT_EQ(KivReadDirectory(&directory, name, nullptr), -1);
}

// Each block starts from the same count and must come back to it by another route: reading to the
// end, a failed reopening, the destructor, or Close.
TEST_F(KivDirectory, HandlesAreReleased) {
    int before = OpenDescriptorCount();
    if (before <= 0 && kivtest::RunningUnderWine())
        GTEST_SKIP() << "Wine's GetProcessHandleCount counts no handles";
    {
        _KivDirectory directory;
        ASSERT_EQ(KivOpenDirectory(_dir.Path().c_str(), &directory), 0);
        // An open listing holds exactly one descriptor.
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
        ReadAll(directory);
        // Checked while the object is still in scope, so it is the end of the reading that
        // released the descriptor, not the destructor.
        EXPECT_EQ(OpenDescriptorCount(), before);
    }
    {
        _KivDirectory directory;
        ASSERT_EQ(KivOpenDirectory(_dir.Path().c_str(), &directory), 0);
        // Opening again closes the first listing.
        ASSERT_EQ(KivOpenDirectory((_dir / "sub").c_str(), &directory), 0);
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
        // A failed opening does not keep the old listing: "sub" was open before this call and is
        // closed after it.
        EXPECT_EQ(KivOpenDirectory((_dir / "missing").c_str(), &directory), -1);
        EXPECT_FALSE(directory.IsOpen());
        EXPECT_EQ(OpenDescriptorCount(), before);
        // Left open on purpose: the block ends here, and the count after it shows that the
        // destructor closes the listing.
        ASSERT_EQ(KivOpenDirectory(_dir.Path().c_str(), &directory), 0);
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
    {
        _KivDirectory directory;
        ASSERT_EQ(KivOpenDirectory(_dir.Path().c_str(), &directory), 0);
        directory.Close();
        // The second Close must do nothing. Closing a descriptor number twice could hit one that
        // has since been given to something else.
        directory.Close();
        EXPECT_EQ(OpenDescriptorCount(), before);
    }
}

// The identity can be had only while the listing is open: GetIdentity returns false before the
// opening and again after the end was reached.
TEST_F(KivDirectory, IdentityIsThatOfTheOpenDirectory) {
    _KivDirectory directory;
    unsigned long long device = 0, inode = 0;
    EXPECT_FALSE(directory.GetIdentity(&device, &inode));
    const KivEntryIdentity sub = IdentityOf(_dir / "sub");
    // Without this, a failed IdentityOf could compare equal to another empty identity and the
    // checks below would prove nothing.
    ASSERT_FALSE(sub == KivEntryIdentity{});
    ASSERT_EQ(KivOpenDirectory((_dir / "sub").c_str(), &directory), 0);
    ASSERT_TRUE(directory.GetIdentity(&device, &inode));
    EXPECT_EQ(KivEntryIdentity({device, inode}), sub);
    // Shows that parent and child differ, so the match above is not one that any directory would
    // give.
    EXPECT_FALSE(IdentityOf(_dir.Path()) == sub);
    ReadAll(directory);
    EXPECT_FALSE(directory.GetIdentity(&device, &inode));
    // Through a link the identity is that of the directory it leads to.
    ASSERT_TRUE(kivtest::MakeSymbolicLink(_dir / "sub", _dir / "to-sub")) << _dir / "to-sub";
    ASSERT_EQ(KivOpenDirectory((_dir / "to-sub").c_str(), &directory), 0);
    ASSERT_TRUE(directory.GetIdentity(&device, &inode));
    EXPECT_EQ(KivEntryIdentity({device, inode}), sub);
}

// KivListDirectory and KivOpenDirectory must agree on each path: a regular file, a missing path
// and an empty path are all refused with -1.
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
        // The list is expected to be empty even for the top directory, which does hold entries, so
        // the return value is the only answer this call gives here.
        EXPECT_EQ(entries.Size(), 0);
        _KivDirectory directory;
        EXPECT_EQ(KivOpenDirectory(c.path.c_str(), &directory), c.expected);
        EXPECT_EQ(directory.IsOpen(), c.expected == 0);
    }
    EXPECT_EQ(KivOpenDirectory(_dir.Path().c_str(), nullptr), -1);
    // The listings opened in the loop were closed by their destructor at the end of each round,
    // and the refused paths left nothing open.
    EXPECT_EQ(OpenDescriptorCount(), before);
}

#if !defined(_WIN32)
// A separator is added only where the directory does not already end in one, so "/usr" and "/usr/"
// both give "/usr/lib". An empty directory adds none, so "lib" stays relative, but two empty parts
// give "/". An empty name after "/usr" leaves the separator at the end, and null counts as empty
// text.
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
        // Null is replaced before the text is built, because a std::string must not be made from a
        // null pointer.
        SCOPED_TRACE(std::string(c.directory ? c.directory : "(null)") + " + " +
                     (c.name ? c.name : "(null)"));
        char out[64];
        EXPECT_EQ(KivMakePath(c.directory, c.name, out, sizeof out), 0);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(KivMakePath, TooSmallBufferGivesEmptyText) {
    // Starts non-empty, so the failed call below must itself write the terminator.
    char out[9] = "xxxxxxxx";
    EXPECT_EQ(KivMakePath("/usr", "lib", out, 8), -1);  // "/usr/lib" needs 9 bytes
    EXPECT_STREQ(out, "");
    EXPECT_EQ(KivMakePath("/usr", "lib", out, 9), 0);
    EXPECT_STREQ(out, "/usr/lib");
    // The result would be "/", which needs 2 bytes with its terminator, so 1 is too small.
    EXPECT_EQ(KivMakePath("", "", out, 1), -1);
    EXPECT_EQ(KivMakePath("", "", out, 0), -1);
    EXPECT_EQ(KivMakePath("", "", nullptr, 8), -1);
}
#endif

// The whole listing of a directory read in one go, as name => kind.
std::map<std::string, KivEntryKind> ReadWhole(const std::string& iPath, int* oResult,
                                              KivDirectoryEntries* ioEntries) {
    // Both pointers are used unchecked and must not be null. The caller supplies the entries
    // object, so one object can serve several readings.
    std::map<std::string, KivEntryKind> entries;
    *oResult = KivReadWholeDirectory(iPath.c_str(), iPath.size(), ioEntries);
    // Runs after a failed reading too: such a reading is expected to leave no entries, and any
    // that stayed would show up in the map.
    for (std::size_t i = 0; i < ioEntries->Size(); ++i) {
        // Holds only if each name ends in a terminator at its stated length and has none inside.
        EXPECT_EQ(std::strlen(ioEntries->Name(i)), ioEntries->NameLength(i));
        entries[std::string(ioEntries->Name(i), ioEntries->NameLength(i))] = ioEntries->Kind(i);
    }
    return entries;
}

#if !defined(_WIN32)
// Links count as what they lead to; what is neither a directory nor a
// regular file (FIFO, dangling link, link to a device) is Other. Names come
// back byte for byte, a backslash or a newline included.
TEST_F(KivDirectory, WholeReadingTellsEachKindAfterLinks) {
    ASSERT_EQ(::symlink("sub", (_dir / "link-to-sub").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (_dir / "dangling").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", (_dir / "device").c_str()), 0);
    ASSERT_TRUE(WriteFile(_dir / "back\\slash", "z"));
    ASSERT_TRUE(WriteFile(_dir / "new\nline", "z"));
    // The five entries of SetUp and the five made above. "link" is Regular here while the
    // entry-by-entry reading calls it Unknown, since this reading looks behind links.
    const std::map<std::string, KivEntryKind> expected = {
        {"file.txt", KivEntryRegular},  {"sub", KivEntryDirectory},       {"link", KivEntryRegular},
        {"fifo", KivEntryOther},        {"bad\xFFname", KivEntryRegular}, {"link-to-sub", KivEntryDirectory},
        {"dangling", KivEntryOther},    {"device", KivEntryOther},        {"back\\slash", KivEntryRegular},
        {"new\nline", KivEntryRegular},
    };
    KivDirectoryEntries entries;
    int result = -1;
    EXPECT_EQ(ReadWhole(_dir.Path(), &result, &entries), expected);
    // Checked after the call in a statement of its own, because result is only filled while
    // ReadWhole runs.
    EXPECT_EQ(result, 0);
}

// Every entry comes with the inode the directory lists; a link also with the
// identity of what it leads to, which is that of the directory itself.
TEST_F(KivDirectory, WholeReadingTellsIdentities) {
    ASSERT_EQ(::symlink("sub", (_dir / "link-to-sub").c_str()), 0);
    KivDirectoryEntries entries;
    ASSERT_EQ(KivReadWholeDirectory(_dir.Path().c_str(), _dir.Path().size(), &entries), 0);
    // Entries are addressed by position, and the file system decides the order, so the positions
    // are looked up by name.
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < entries.Size(); ++i) index[entries.Name(i)] = i;
    const KivEntryIdentity sub = IdentityOf(_dir / "sub");
    EXPECT_EQ(entries.Inode(index["sub"]), sub.inode);
    EXPECT_EQ(entries.Inode(index["file.txt"]), IdentityOf(_dir / "file.txt").inode);
    KivEntryIdentity target;
    // An entry that is no link has no target identity; its own inode is all the listing tells.
    EXPECT_FALSE(entries.TargetIdentity(index["sub"], &target));
    ASSERT_TRUE(entries.TargetIdentity(index["link-to-sub"], &target));
    EXPECT_EQ(target, sub);
    // Links to files carry a target identity as well, not just links to directories.
    ASSERT_TRUE(entries.TargetIdentity(index["link"], &target));
    EXPECT_EQ(target, IdentityOf(_dir / "file.txt"));

    KivEntryIdentity identity;
    const std::string link = _dir / "link-to-sub";
    EXPECT_EQ(KivIdentifyDirectory(link.c_str(), link.size(), &identity), 0);
    EXPECT_EQ(identity, sub);
    const std::string file = _dir / "file.txt";
    // The file exists, but only a directory, or a link to one, can be identified this way.
    EXPECT_EQ(KivIdentifyDirectory(file.c_str(), file.size(), &identity), -1);
    EXPECT_EQ(KivIdentifyDirectory(link.c_str(), link.size(), nullptr), -1);
}
#endif

// The storage of one reading serves the next: a failed reading leaves no
// entry of the one before, and no reading keeps a descriptor.
TEST_F(KivDirectory, WholeReadingHoldsNoDescriptorAndReusesItsStorage) {
    // The order of the cases matters, as all share one storage. A full reading is followed by a
    // failed one that must leave 0 entries, then by "sub", which succeeds with 0, another failure,
    // and a full reading again that must bring back every entry.
    struct Case {
        std::string path;
        int expected;
        std::size_t size;
    } cases[] = {{_dir.Path(), 0, kMadeEntries}, {_dir / "missing", -1, 0},      {_dir / "sub", 0, 0},
                 {_dir / "file.txt", -1, 0},     {_dir.Path(), 0, kMadeEntries}, {"", -1, 0}};
    const int before = OpenDescriptorCount();
    KivDirectoryEntries entries;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int result = 0;
        ReadWhole(c.path, &result, &entries);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(entries.Size(), c.size);
        // Counted while entries is still alive, so the results themselves hold no descriptor
        // either.
        EXPECT_EQ(OpenDescriptorCount(), before);
    }
    EXPECT_EQ(KivReadWholeDirectory(nullptr, 0, &entries), -1);
    EXPECT_EQ(KivReadWholeDirectory(_dir.Path().c_str(), _dir.Path().size(), nullptr), -1);
}

// Permission bits must not influence the answer, and a mode without a known type falls to Other
// instead of failing.
TEST(KivEntryKindOfMode, OnlyDirectoriesAndRegularFilesHaveTheirOwnKind) {
#if defined(_WIN32)
    const std::pair<mode_t, KivEntryKind> cases[] = {
        {_S_IFDIR | _S_IREAD, KivEntryDirectory},
        {_S_IFREG | _S_IREAD | _S_IWRITE, KivEntryRegular},
        {_S_IFIFO, KivEntryOther},
        {_S_IFCHR, KivEntryOther},
        {0, KivEntryOther},
    };
#else
    // The type is a number within the mode, not a set of flags: on Linux S_IFBLK and S_IFSOCK
    // contain the bit of S_IFDIR, and S_IFLNK contains that of S_IFREG. Testing single bits
    // instead of the whole masked type would fail here.
    const std::pair<mode_t, KivEntryKind> cases[] = {
        {S_IFDIR | 0755, KivEntryDirectory},
        {S_IFREG | 0644, KivEntryRegular},
        {S_IFIFO, KivEntryOther},
        {S_IFSOCK, KivEntryOther},
        {S_IFCHR, KivEntryOther},
        {S_IFBLK, KivEntryOther},
        {S_IFLNK, KivEntryOther},
    };
#endif
    for (const auto& [mode, kind] : cases) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(KivEntryKindOfMode(mode), kind);
    }
}

// The kind of what a path names, links followed.
TEST_F(KivDirectory, KindOfPathFollowsLinks) {
    // Unknown stands for a path that leads to nothing, which includes one that goes on below a
    // regular file. Other means that something exists but is neither a directory nor a regular
    // file.
    struct Case {
        std::string path;
        KivEntryKind kind;
    } cases[] = {
        {_dir.Path(), KivEntryDirectory},
        {_dir / "sub", KivEntryDirectory},
        {_dir / "file.txt", KivEntryRegular},
        {_dir / "missing", KivEntryUnknown},
        {_dir / "file.txt/below", KivEntryUnknown},
#if defined(_WIN32)
        // A file named like a device, not the device: here none.
        {"NUL", KivEntryUnknown},
#else
        {"/dev/null", KivEntryOther},
        {_dir / "fifo", KivEntryOther},
        {_dir / "link", KivEntryRegular},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(KivEntryKindOfPath(KivUnicodeString(c.path.c_str())), c.kind);
    }
    // The text before the NUL names an existing directory. If the path were cut at the NUL the
    // answer would be Directory, so Unknown shows that the full length is respected.
    const std::string withNul = _dir.Path() + std::string(1, '\0') + "x";
    EXPECT_EQ(KivEntryKindOfPath(KivUnicodeString(withNul.data(), withNul.size())), KivEntryUnknown);
    ASSERT_TRUE(kivtest::MakeSymbolicLink(_dir / "sub", _dir / "to-sub")) << _dir / "to-sub";
    // Following this link finds nothing, so its path is Unknown, whereas the whole reading lists
    // such a link as Other because the entry itself exists.
    ASSERT_TRUE(kivtest::MakeSymbolicLink(_dir / "nowhere", _dir / "dangling")) << _dir / "dangling";
    EXPECT_EQ(KivEntryKindOfPath((_dir / "to-sub").c_str()), KivEntryDirectory);
    EXPECT_EQ(KivEntryKindOfPath((_dir / "dangling").c_str()), KivEntryUnknown);
}

#if defined(_WIN32)
// The names of a whole reading, as name => kind.
std::map<std::string, KivEntryKind> KindsOf(const KivDirectoryEntries& iEntries) {
    std::map<std::string, KivEntryKind> kinds;
    for (std::size_t i = 0; i < iEntries.Size(); ++i) kinds[iEntries.Name(i)] = iEntries.Kind(i);
    return kinds;
}

// The listing tells kinds from attributes and names as WTF-8; it tells no
// file index, so every entry's Inode is 0 and the search asks the system for
// a directory's identity. Links are opened: they count as what they lead to.
TEST_F(KivDirectory, WindowsWholeReadingTellsKindsAndIdentities) {
    ASSERT_TRUE(WriteFile(_dir / "caf\xC3\xA9", "z"));
    // A four-byte UTF-8 name is a surrogate pair in the system's UTF-16, so the conversion has to
    // join the two halves again instead of encoding each by itself.
    ASSERT_TRUE(MakeDirectory(_dir / "\xF0\x9F\x98\x80"));
    std::map<std::string, KivEntryKind> expected = {{"file.txt", KivEntryRegular},
                                                    {"sub", KivEntryDirectory},
                                                    {"caf\xC3\xA9", KivEntryRegular},
                                                    {"\xF0\x9F\x98\x80", KivEntryDirectory}};
    KivDirectoryEntries entries;
    ASSERT_EQ(KivReadWholeDirectory(_dir.Path().c_str(), _dir.Path().size(), &entries), 0);
    EXPECT_EQ(KindsOf(entries), expected);
    // No link has been made yet, so no entry may claim a target.
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        SCOPED_TRACE(entries.Name(i));
        KivEntryIdentity target;
        EXPECT_EQ(entries.Inode(i), 0u);
        EXPECT_FALSE(entries.TargetIdentity(i, &target));
    }
    const std::string sub = _dir / "sub";
    KivEntryIdentity identity;
    EXPECT_EQ(KivIdentifyDirectory(sub.c_str(), sub.size(), &identity), 0);
    EXPECT_EQ(identity, IdentityOf(sub));
    const std::string file = _dir / "file.txt";
    EXPECT_EQ(KivIdentifyDirectory(file.c_str(), file.size(), &identity), -1);

    ASSERT_TRUE(kivtest::MakeSymbolicLink(sub, _dir / "link-to-sub")) << _dir / "link-to-sub";
    expected["link-to-sub"] = KivEntryDirectory;
    std::map<std::string, KivEntryIdentity> expectedTargets = {{"link-to-sub", IdentityOf(sub)}};
    // Wine shows a Unix link to a file as the file itself, and no dangling one.
    const bool fileLinksSeen = !kivtest::RunningUnderWine();
    // The expectations grow along with the links, so the comparisons below hold with and without
    // the file links.
    if (fileLinksSeen) {
        ASSERT_TRUE(kivtest::MakeSymbolicLink(file, _dir / "link-to-file")) << _dir / "link-to-file";
        ASSERT_TRUE(kivtest::MakeSymbolicLink(_dir / "nowhere", _dir / "dangling")) << _dir / "dangling";
        expected["link-to-file"] = KivEntryRegular;
        expected["dangling"] = KivEntryOther;
        expectedTargets["link-to-file"] = IdentityOf(file);
    }
    // Reads into the same object again; what the first reading left must be replaced, not added
    // to.
    ASSERT_EQ(KivReadWholeDirectory(_dir.Path().c_str(), _dir.Path().size(), &entries), 0);
    EXPECT_EQ(KindsOf(entries), expected);
    // Only entries with a target are collected. "dangling" gets a kind but no identity, which is
    // why it is absent from expectedTargets.
    std::map<std::string, KivEntryIdentity> targets;
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        KivEntryIdentity target;
        if (entries.TargetIdentity(i, &target)) targets[entries.Name(i)] = target;
    }
    EXPECT_EQ(targets, expectedTargets);
    const std::string link = _dir / "link-to-sub";
    EXPECT_EQ(KivIdentifyDirectory(link.c_str(), link.size(), &identity), 0);
    EXPECT_EQ(identity, IdentityOf(sub));
    // The entry-by-entry reading tells a link by its listing alone.
    _KivDirectory directory;
    ASSERT_EQ(KivOpenDirectory(_dir.Path().c_str(), &directory), 0);
    const std::map<std::string, KivEntryKind> listed = ReadAll(directory);
    EXPECT_EQ(listed.at("link-to-sub"), KivEntryUnknown);
    EXPECT_EQ(listed.at("sub"), KivEntryDirectory);
    // Skipping comes last, so all the checks above have already run; it only makes the report say
    // that the file links were not covered.
    if (!fileLinksSeen)
        GTEST_SKIP() << "Wine shows a Unix link to a file as the file itself and no dangling link: the cases "
                        "with those did not run";
}

// Makes the directory iLink a junction to the directory iTarget (both
// absolute): a mount point reparse buffer, whose two names follow its
// header (tag, data length, reserved, then offsets and lengths in bytes).
bool MakeJunction(const std::string& iTarget, const std::string& iLink) {
    // A junction is an existing empty directory with reparse data attached, so the directory has
    // to be made first.
    if (!MakeDirectory(iLink)) return false;
    // FILE_FLAG_OPEN_REPARSE_POINT opens the directory itself instead of anything it might lead
    // to, and FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory at all.
    HANDLE link = CreateFileW(kivtest::Wide(iLink).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (link == INVALID_HANDLE_VALUE) return false;
    const std::wstring substitute = L"\\??\\" + kivtest::Wide(iTarget);
    const std::wstring print = kivtest::Wide(iTarget);
    const auto substituteBytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    const auto printBytes = static_cast<WORD>(print.size() * sizeof(wchar_t));
    // 16 bytes of header, then both names, each with a terminator its length does not count. For
    // the target C:\a the substitute name has 8 characters (16 bytes) and the print name 4 (8
    // bytes), so the buffer takes 16 + 16 + 8 + 4 = 44 bytes.
    std::vector<char> buffer(16 + substituteBytes + printBytes + 2 * sizeof(wchar_t));
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    // The data length leaves out the first 8 bytes, and name offsets count from byte 16, where the
    // names begin. With the 44-byte buffer above the length is 36, the substitute name is at
    // offset 0 and the print name at 16 + 2 = 18.
    const WORD header[6] = {static_cast<WORD>(buffer.size() - 8),
                            0,
                            0,
                            substituteBytes,
                            static_cast<WORD>(substituteBytes + sizeof(wchar_t)),
                            printBytes};
    std::memcpy(buffer.data(), &tag, sizeof tag);
    // The tag fills bytes 0 to 3 and these six words bytes 4 to 15, so the names can start at 16.
    std::memcpy(buffer.data() + 4, header, sizeof header);
    std::memcpy(buffer.data() + 16, substitute.c_str(), substituteBytes + sizeof(wchar_t));
    std::memcpy(buffer.data() + 16 + substituteBytes + sizeof(wchar_t), print.c_str(),
                printBytes + sizeof(wchar_t));
    DWORD returned = 0;
    const BOOL made = DeviceIoControl(link, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                      static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
    CloseHandle(link);
    return made != FALSE;
}

// A junction is followed as a directory link is: its kind and identity are
// those of its target.
TEST_F(KivDirectory, WindowsJunctionsAreFollowedLikeLinks) {
    // Only Wine may fail to make the junction; on Windows itself a failure here fails the test.
    if (!MakeJunction(_dir / "sub", _dir / "junction")) {
        ASSERT_TRUE(kivtest::RunningUnderWine()) << GetLastError();
        GTEST_SKIP() << "Wine makes no reparse point (FSCTL_SET_REPARSE_POINT is not supported)";
    }
    KivDirectoryEntries entries;
    ASSERT_EQ(KivReadWholeDirectory(_dir.Path().c_str(), _dir.Path().size(), &entries), 0);
    // Size() stands for "not found": it is no valid position, and the ASSERT_LT below catches it
    // before it is used.
    std::size_t junction = entries.Size();
    for (std::size_t i = 0; i < entries.Size(); ++i)
        if (std::string(entries.Name(i)) == "junction") junction = i;
    ASSERT_LT(junction, entries.Size());
    EXPECT_EQ(entries.Kind(junction), KivEntryDirectory);
    KivEntryIdentity target;
    ASSERT_TRUE(entries.TargetIdentity(junction, &target));
    EXPECT_EQ(target, IdentityOf(_dir / "sub"));
    const std::string path = _dir / "junction";
    KivEntryIdentity identity;
    EXPECT_EQ(KivIdentifyDirectory(path.c_str(), path.size(), &identity), 0);
    EXPECT_EQ(identity, target);
    // Removes the junction alone; "sub" stays.
    RemoveDirectoryW(kivtest::Wide(path).c_str());
}

// A chain of directories below iTop whose path is iLength characters long
// at least, made through the \\?\ form; its path.
std::string MakeLongPath(const std::string& iTop, std::size_t iLength) {
    std::string path = iTop;
    // Each level adds a separator and 60 characters. A top of 40 characters reaches 406 after six
    // levels when 400 are asked for. A single name stays well below the system's limit, so only
    // the whole path is long.
    while (path.size() < iLength) {
        path += "\\" + std::string(60, 'n');
        if (!CreateDirectoryW(kivtest::Wide("\\\\?\\" + path).c_str(), nullptr)) return std::string();
    }
    return path;
}

// Removes what MakeLongPath made, with the file "f" at its end.
void RemoveLongPath(const std::string& iTop, std::string iPath) {
    // The file goes first, because RemoveDirectoryW takes only empty directories.
    DeleteFileW(kivtest::Wide("\\\\?\\" + iPath + "\\f").c_str());
    // Works from the deepest level up, cutting the last name off each time, and stops once the
    // path is as short as iTop, which is kept. The path must therefore begin with iTop.
    for (; iPath.size() > iTop.size(); iPath.resize(iPath.rfind('\\')))
        RemoveDirectoryW(kivtest::Wide("\\\\?\\" + iPath).c_str());
}

// A directory is read whatever the spelling of its path: drive letter,
// forward slashes, a trailing separator, the \\?\ form, and a path longer
// than MAX_PATH.
TEST_F(KivDirectory, WindowsPathsOfEveryFormAreRead) {
    const std::string longPath = MakeLongPath(_dir.Path(), 400);
    ASSERT_FALSE(longPath.empty());
    ASSERT_TRUE(WriteFile("\\\\?\\" + longPath + "\\f", "x"));
    std::string slashes = _dir.Path();
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    struct Case {
        std::string path;
        std::string first;  // a name it holds
    } cases[] = {
        {_dir.Path(), "file.txt"},
        {slashes, "file.txt"},
        {_dir.Path() + "\\", "file.txt"},
        {"\\\\?\\" + _dir.Path(), "file.txt"},
        {longPath, "f"},
        {"\\\\?\\" + longPath, "f"},
    };
    const KivEntryIdentity top = IdentityOf(_dir.Path());
    // The prefix is needed here because IdentityOf hands the path to CreateFileW as it is, and
    // this one is longer than MAX_PATH.
    const KivEntryIdentity deep = IdentityOf("\\\\?\\" + longPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        KivDirectoryEntries entries;
        ASSERT_EQ(KivReadWholeDirectory(c.path.c_str(), c.path.size(), &entries), 0);
        EXPECT_EQ(KindsOf(entries).count(c.first), 1u);
        KivEntryIdentity identity;
        EXPECT_EQ(KivIdentifyDirectory(c.path.c_str(), c.path.size(), &identity), 0);
        // The name also tells which directory is meant: only the deep one holds "f", and all other
        // spellings must lead to the fixture's top.
        EXPECT_EQ(identity, c.first == "f" ? deep : top);
        KivListValKivUnicodeString unused;
        EXPECT_EQ(KivListDirectory(c.path.c_str(), &unused), 0);
        _KivDirectory directory;
        ASSERT_EQ(KivOpenDirectory(c.path.c_str(), &directory), 0);
        EXPECT_EQ(ReadAll(directory).count(c.first), 1u);
        EXPECT_EQ(KivEntryKindOfPath(c.path.c_str()), KivEntryDirectory);
    }
    RemoveLongPath(_dir.Path(), longPath);
}

// A drive's root is one folder in each spelling. "\\?\C:" is what a path
// object keeps of "\\?\C:\" (no separator at the end), and for the system it
// names the volume, not its root folder: it must still be read as the root.
TEST_F(KivDirectory, WindowsDriveRootsAreReadInEverySpelling) {
    // Takes the drive letter and colon, so the temporary directory's path has to begin with them:
    // "C:\Temp\a" gives "C:".
    const std::string drive = _dir.Path().substr(0, 2);
    // The separator matters: "C:" alone would mean the current directory on that drive, not its
    // root.
    const KivEntryIdentity root = IdentityOf(drive + "\\");
    const std::string spellings[] = {drive + "\\", drive + "/", "\\\\?\\" + drive + "\\", "\\\\?\\" + drive};
    for (const std::string& path : spellings) {
        SCOPED_TRACE(path);
        KivDirectoryEntries entries;
        ASSERT_EQ(KivReadWholeDirectory(path.c_str(), path.size(), &entries), 0);
        // What a root holds differs between machines, so the test asks only for some entry; the
        // identity below settles that it is the right folder.
        EXPECT_GT(entries.Size(), 0u);
        KivEntryIdentity identity;
        ASSERT_EQ(KivIdentifyDirectory(path.c_str(), path.size(), &identity), 0);
        EXPECT_EQ(identity, root);
        KivListValKivUnicodeString unused;
        EXPECT_EQ(KivListDirectory(path.c_str(), &unused), 0);
        EXPECT_EQ(KivEntryKindOfPath(path.c_str()), KivEntryDirectory);
    }
}

// A name that is not valid UTF-16 (a lone surrogate) comes back as WTF-8,
// and that text names the same directory again.
TEST_F(KivDirectory, WindowsLoneSurrogateNamesComeBackAsWtf8) {
    // The surrogate is appended as a single wchar_t with no partner after it, which makes the name
    // invalid UTF-16.
    const std::wstring wide = kivtest::Wide(_dir.Path()) + L"\\x" + wchar_t(0xD800) + L"y";
    if (!CreateDirectoryW(wide.c_str(), nullptr)) {
        ASSERT_TRUE(kivtest::RunningUnderWine()) << GetLastError();
        GTEST_SKIP() << "Wine's Unix file names cannot hold a lone surrogate";
    }
    // 0xD800 written as a three-byte sequence is ED A0 80, a form that strict UTF-8 forbids and
    // WTF-8 allows.
    const std::string name = "x\xED\xA0\x80y";
    KivDirectoryEntries entries;
    ASSERT_EQ(KivReadWholeDirectory(_dir.Path().c_str(), _dir.Path().size(), &entries), 0);
    EXPECT_EQ(KindsOf(entries).count(name), 1u);
    _KivDirectory directory;
    ASSERT_EQ(KivOpenDirectory(_dir.Path().c_str(), &directory), 0);
    EXPECT_EQ(ReadAll(directory).count(name), 1u);
    const std::string path = _dir / name;
    KivEntryIdentity identity;
    EXPECT_EQ(KivIdentifyDirectory(path.c_str(), path.size(), &identity), 0);
    // Uses the wide overload of IdentityOf, so the expected value does not depend on the text
    // conversion being tested.
    EXPECT_EQ(identity, IdentityOf(wide));
    EXPECT_EQ(KivEntryKindOfPath(KivUnicodeString(path.c_str())), KivEntryDirectory);
    RemoveDirectoryW(wide.c_str());
}
#endif

}  // namespace
