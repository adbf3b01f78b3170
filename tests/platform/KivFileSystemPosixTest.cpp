// The file calls where POSIX has more to keep or to refuse: set-ID bits,
// ACLs and extended attributes of moved files, the umask of copies, nodes
// that are no files, and copies made where /proc is not mounted.
#if !defined(_WIN32)

#include "KivFileSystem.h"

#include "KivFileTestTools.h"
#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

using kivtest::Entry;
using kivtest::EntryAt;
using kivtest::InChild;
using kivtest::Kind;
using kivtest::NamesIn;
using kivtest::ReadFile;
using kivtest::TempDir;
using kivtest::WriteFile;

// The extended attributes of iPath (links not followed), name => value.
std::map<std::string, std::string> AttributesOf(const std::string& iPath) {
    std::map<std::string, std::string> attributes;
    char names[4096];
    const ssize_t length = ::llistxattr(iPath.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t size = ::lgetxattr(iPath.c_str(), names + at, value, sizeof value);
        if (size >= 0) attributes[names + at] = std::string(value, static_cast<std::size_t>(size));
    }
    return attributes;
}

void Append32(std::string& ioBytes, std::uint32_t iValue) {
    for (int i = 0; i < 4; ++i) ioBytes.push_back(static_cast<char>((iValue >> (8 * i)) & 0xFF));
}

// The access ACL "user::rw- user:65534:r-- group::r-- mask::r-- other::---"
// in the system's attribute form: version 2, then tag, permissions, id.
std::string AclGrantingNobodyRead() {
    std::string acl;
    Append32(acl, 2);
    const struct {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    } entries[] = {{0x01, 6, 0xFFFFFFFF},
                   {0x02, 4, 65534},
                   {0x04, 4, 0xFFFFFFFF},
                   {0x10, 4, 0xFFFFFFFF},
                   {0x20, 0, 0xFFFFFFFF}};
    for (const auto& entry : entries) {
        Append32(acl, entry.tag | (static_cast<std::uint32_t>(entry.permissions) << 16));
        Append32(acl, entry.id);
    }
    return acl;
}

// A file capability (revision 2) granting CAP_NET_BIND_SERVICE.
std::string CapabilityToBindLowPorts() {
    std::string capability;
    for (std::uint32_t word : {0x02000000u, 1u << 10, 0u, 0u, 0u}) Append32(capability, word);
    return capability;
}

bool SetAttribute(const std::string& iPath, const char* iName, const std::string& iValue) {
    return ::lsetxattr(iPath.c_str(), iName, iValue.data(), iValue.size(), 0) == 0;
}

// Gives iPath an ACL, a user attribute and, for root, a file capability;
// the names of the attributes that the file system took.
std::set<std::string> DecorateWithAttributes(const std::string& iPath) {
    std::set<std::string> taken;
    if (SetAttribute(iPath, "system.posix_acl_access", AclGrantingNobodyRead()))
        taken.insert("system.posix_acl_access");
    if (SetAttribute(iPath, "user.kiv", "value")) taken.insert("user.kiv");
    if (::geteuid() == 0 && SetAttribute(iPath, "security.capability", CapabilityToBindLowPorts()))
        taken.insert("security.capability");
    return taken;
}

struct stat StatusOf(const std::string& iPath) {
    struct stat status {};
    (void)::lstat(iPath.c_str(), &status);
    return status;
}

class PosixMove : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kivtest::SecondFileSystemIsThere()) GTEST_SKIP() << kivtest::kNoSecondFileSystem;
        ASSERT_FALSE(_other.Path().empty());
    }
    TempDir _tmp;
    TempDir _other{"/dev/shm"};
};

// A move that cannot place its copy (the target's name is taken by a
// dangling link and nothing may be replaced) leaves the source itself, not a
// copy of it: the same inode with its hard link, mode and attributes.
TEST_F(PosixMove, FailedMoveLeavesTheSourceAsItWas) {
    const std::string from = _tmp / "from", to = _other / "to";
    ASSERT_TRUE(WriteFile(from, "data"));
    ASSERT_EQ(::link(from.c_str(), (_tmp / "second").c_str()), 0);
    ASSERT_EQ(::chmod(from.c_str(), 0640), 0);
    const std::set<std::string> taken = DecorateWithAttributes(from);
    ASSERT_EQ(::symlink("gone", to.c_str()), 0);
    const struct stat before = StatusOf(from);
    const auto attributes = AttributesOf(from);

    EXPECT_EQ(_KivRenameFile(from.c_str(), to.c_str(), KivKeepTarget), -1);
    const struct stat after = StatusOf(from);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(AttributesOf(from), attributes);
    EXPECT_EQ(ReadFile(from), "data");
    EXPECT_EQ(EntryAt(to).kind, Kind::Link);
    EXPECT_EQ(NamesIn(_other.Path()), std::set<std::string>{"to"});
    if (taken.size() < 2) GTEST_SKIP() << "/tmp holds no ACL or user attribute: only the inode was compared";
}

// A folder is not moved to another file system: the move fails with the
// system's reason for it, EXDEV, and the folder stays.
TEST_F(PosixMove, AFolderAcrossFileSystemsFailsWithTheSystemsReason) {
    const std::string from = _tmp / "folder";
    ASSERT_TRUE(kivtest::MakeDirectory(from));
    ASSERT_TRUE(WriteFile(from + "/inside", "x"));
    errno = 0;
    EXPECT_EQ(_KivRenameFile(from.c_str(), (_other / "folder").c_str()), -1);
    EXPECT_EQ(errno, EXDEV);
    EXPECT_EQ(NamesIn(from), std::set<std::string>{"inside"});
    EXPECT_TRUE(NamesIn(_other.Path()).empty());
}

// A move keeps what mv keeps: the set-user-ID and set-group-ID bits with
// the owner, the ACL, the user's attributes and a file capability.
TEST_F(PosixMove, KeepsSetIdBitsAclAndAttributes) {
    const std::string from = _tmp / "from", to = _other / "to";
    ASSERT_TRUE(WriteFile(from, "program"));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(from.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(from.c_str(), 06750), 0);
    const std::set<std::string> taken = DecorateWithAttributes(from);
    const struct stat before = StatusOf(from);
    const auto attributes = AttributesOf(from);

    ASSERT_EQ(_KivRenameFile(from.c_str(), to.c_str()), 0);
    const struct stat after = StatusOf(to);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    for (const std::string& name : taken) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AttributesOf(to)[name], attributes.at(name));
    }
    EXPECT_EQ(ReadFile(to), "program");
}

// A copy that may not keep the source's owner does not keep its set-ID bits
// either: the moved program would run as the mover.
TEST_F(PosixMove, SetIdBitsGoWithAnOwnerThatCannotBeKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to prepare a file owned by another user";
    const std::string from = _tmp / "from", to = _other / "to";
    ASSERT_TRUE(WriteFile(from, "program"));
    ASSERT_EQ(::chmod(from.c_str(), 06755), 0);
    ASSERT_EQ(::chmod(_tmp.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(_other.Path().c_str(), 0777), 0);
    EXPECT_EQ(InChild([&] {
                  if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
                  return _KivRenameFile(from.c_str(), to.c_str()) == 0 ? 0 : 1;
              }),
              0);
    const struct stat after = StatusOf(to);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_mode & 07777, 0755u);
}

// A symbolic link moved to another file system keeps its owner and times.
TEST_F(PosixMove, LinkKeepsItsOwnerAndTimes) {
    const std::string from = _tmp / "link", to = _other / "link";
    ASSERT_EQ(::symlink("elsewhere", from.c_str()), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(from.c_str(), 65534, 65534), 0);
    }
    const struct timespec times[2] = {{1000000000, 123}, {1200000000, 456}};
    ASSERT_EQ(::utimensat(AT_FDCWD, from.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    const struct stat before = StatusOf(from);

    ASSERT_EQ(_KivRenameFile(from.c_str(), to.c_str()), 0);
    const struct stat after = StatusOf(to);
    EXPECT_TRUE(S_ISLNK(after.st_mode));
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, times[1].tv_nsec);
}

// Restores the process's umask on leaving.
class Umask {
public:
    explicit Umask(mode_t iMask) : _saved(::umask(iMask)) {}
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;
    ~Umask() { ::umask(_saved); }

private:
    mode_t _saved;
};

// A copy gets the source's permission bits less the umask, as cp without -p
// gives them: a file everyone may write stays private under umask 077.
TEST(KivFCopyPosix, ModeIsTheSourcesLessTheUmask) {
    const struct {
        mode_t source, mask, copy;
    } cases[] = {{0666, 077, 0600}, {0755, 027, 0750}, {0644, 022, 0644}, {04755, 0, 0755}};
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE("source " + std::to_string(c.source) + ", umask " + std::to_string(c.mask));
        const std::string from = dir / "from", to = dir / "to";
        ASSERT_TRUE(WriteFile(from, "x"));
        ASSERT_EQ(::chmod(from.c_str(), c.source), 0);
        ::unlink(to.c_str());
        const Umask mask(c.mask);
        ASSERT_EQ(KivFCopy(from.c_str(), to.c_str(), 1), 0);
        EXPECT_EQ(StatusOf(to).st_mode & 07777, c.copy);
    }
}

// What is no file is never replaced by one: a FIFO, a socket or a device
// at the target stays what it is (as root, a copy onto /dev/null would
// otherwise replace /dev/null).
TEST_F(PosixMove, OnlyFilesAndLinksAreReplaced) {
    struct Node {
        const char* name;
        bool (*make)(const std::string&);
    } nodes[] = {
        {"fifo", [](const std::string& iPath) { return ::mkfifo(iPath.c_str(), 0644) == 0; }},
        {"socket",
         [](const std::string& iPath) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, iPath.c_str(), sizeof address.sun_path - 1);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         }},
        {"device",
         [](const std::string& iPath) { return ::mknod(iPath.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    };
    bool devices = true;
    const std::string from = _tmp / "from";
    ASSERT_TRUE(WriteFile(from, "data"));
    for (const Node& node : nodes) {
        for (const TempDir* dir : {&_tmp, &_other}) {
            const std::string to = *dir / node.name;
            if (!node.make(to)) {
                devices = false;
                continue;
            }
            const Entry before = EntryAt(to);
            SCOPED_TRACE(to);
            EXPECT_EQ(KivFCopy(from.c_str(), to.c_str(), 1, KivReplaceTarget), -1);
            EXPECT_EQ(_KivRenameFile(from.c_str(), to.c_str(), KivReplaceTarget), -1);
            EXPECT_EQ(EntryAt(to), before);
        }
    }
    EXPECT_EQ(ReadFile(from), "data");
    EXPECT_EQ(NamesIn(_other.Path()).size(), devices ? 3u : 2u) << "no temporary left";
    if (!devices) GTEST_SKIP() << "device nodes cannot be made here: the device cases did not run";
}

// Where /proc is not mounted (a chroot, a minimal container) a copy is
// still written unnamed when the process may link it by its descriptor, and
// is still made whole otherwise. Each body runs in a child process with a
// mount namespace of its own and an empty tmpfs on /proc.
// Hides /proc from this process; false where namespaces are refused.
bool HideProc(bool iUserNamespace) {
    const uid_t uid = ::geteuid();
    if (::unshare(CLONE_NEWNS | (iUserNamespace ? CLONE_NEWUSER : 0)) != 0) return false;
    if (iUserNamespace) {
        const std::string map = "0 " + std::to_string(uid) + " 1";
        const int fd = ::open("/proc/self/uid_map", O_WRONLY);
        const bool mapped =
            fd >= 0 && ::write(fd, map.data(), map.size()) == static_cast<ssize_t>(map.size());
        if (fd >= 0) ::close(fd);
        if (!mapped) return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0 && ::access("/proc/self/fd", F_OK) != 0;
}

constexpr int kNoNamespace = 77;

class CopyWithoutProc : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir(Out().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(Out().c_str(), 0777), 0);
        ASSERT_EQ(::chmod(_dir.Path().c_str(), 0755), 0);
    }
    // The copy in a child; its exit code, kNoNamespace when it could not hide /proc.
    int CopyInChild(bool iUserNamespace, bool iAsNobody, const std::string& iFrom) {
        const std::string to = Out() + "/copy";
        return InChild(
            [&] {
                if (!HideProc(iUserNamespace)) return kNoNamespace;
                if (iAsNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
                return KivFCopy(iFrom.c_str(), to.c_str(), 1) == 0 ? 0 : 1;
            },
            60);
    }
    std::string Out() const { return _dir / "out"; }
    TempDir _dir;
};

// Made whole: by root (linked by descriptor), in a user namespace (whose
// capability the system may not take for the link) and by a process
// without the capability (a hidden temporary, renamed into place).
TEST_F(CopyWithoutProc, CopiesWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root for the mount namespace and the other user";
    const std::string from = _dir / "from";
    ASSERT_TRUE(WriteFile(from, "content"));
    const struct {
        const char* who;
        bool userNamespace, asNobody;
    } cases[] = {{"root", false, false}, {"user namespace", true, false}, {"nobody", false, true}};
    std::string refused;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        ::unlink((Out() + "/copy").c_str());
        const int result = CopyInChild(c.userNamespace, c.asNobody, from);
        if (result == kNoNamespace) {
            refused += std::string(" ") + c.who;
            continue;
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadFile(Out() + "/copy"), "content");
        EXPECT_EQ(NamesIn(Out()), std::set<std::string>{"copy"});
    }
    // A process with threads (as ThreadSanitizer makes it) may not make a user namespace.
    if (!refused.empty()) GTEST_SKIP() << "namespaces are refused here, for:" << refused;
}

// A copy killed while it is written leaves what the header says: nothing
// where the process may link its unnamed copy by descriptor (root); without
// that capability (the user nobody) the copy is written under a hidden
// name, which the kill can leave, partial.
TEST_F(CopyWithoutProc, KilledCopyLeavesNothingOrAPartialHiddenName) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root for the mount namespace and the other user";
    const std::size_t size = std::size_t{256} << 20;
    const std::string from = _dir / "big";
    ASSERT_TRUE(WriteFile(from, std::string(size, 'x')));
    const std::string to = Out() + "/copy";
    const struct {
        const char* who;
        bool asNobody;
    } cases[] = {{"root", false}, {"nobody", true}};
    std::string ended;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::alarm(30);
            if (!HideProc(false)) ::_exit(kNoNamespace);
            if (c.asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
            ::_exit(KivFCopy(from.c_str(), to.c_str(), 1) == 0 ? 0 : 1);
        }
        if (!kivtest::KillWhenWritingInto(pid, Out())) {
            ended += std::string(" ") + c.who;
            continue;
        }
        const std::set<std::string> names = NamesIn(Out());
        // Killed while its unnamed file is open, before the hidden one exists, nobody leaves nothing too.
        EXPECT_LE(names.size(), c.asNobody ? 1u : 0u);
        for (const std::string& name : names) {
            EXPECT_EQ(name.rfind(".kiv-", 0), 0u) << name;
            EXPECT_LT(StatusOf(Out() + "/" + name).st_size, static_cast<off_t>(size));
            ::unlink((Out() + "/" + name).c_str());
        }
    }
    if (!ended.empty()) GTEST_SKIP() << "the copy ended before it could be seen, for:" << ended;
}

}  // namespace

#endif
