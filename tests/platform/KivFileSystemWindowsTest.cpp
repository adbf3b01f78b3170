// The file calls where Windows differs: the backslash, drive-letter paths
// and their long form, paths longer than MAX_PATH, the read-only attribute, the execute
// rule, names that are not valid UTF-16 and moves between volumes.
#if defined(_WIN32)

#include "KivFileSystem.h"

#include "KivFileTestTools.h"
#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <sys/stat.h>
#include <cstdlib>
#include <set>
#include <string>

namespace {

using kivtest::Exists;
using kivtest::NamesIn;
using kivtest::Narrow;
using kivtest::ReadFile;
using kivtest::TempDir;
using kivtest::Wide;
using kivtest::WideNamesIn;
using kivtest::WriteFile;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsReadOnly(const std::string& iPath) {
    const DWORD attributes = GetFileAttributesW(Wide(iPath).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool SetReadOnly(const std::string& iPath, bool iReadOnly) {
    return SetFileAttributesW(Wide(iPath).c_str(),
                              iReadOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL) != FALSE;
}

DWORD AttributesOf(const std::string& iPath) {
    return GetFileAttributesW(Wide(iPath).c_str());
}

bool SetAttributes(const std::string& iPath, DWORD iAttributes) {
    return SetFileAttributesW(Wide(iPath).c_str(), iAttributes) != FALSE;
}

// The attributes a copy keeps, besides archive, which a new file may get.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The \\?\ form of an absolute drive-letter path, which no length limits
// (and where only the backslash separates).
std::wstring LongForm(std::string iPath) {
    for (char& c : iPath)
        if (c == '/') c = '\\';
    return iPath.rfind("\\\\?\\", 0) == 0 ? Wide(iPath) : L"\\\\?\\" + Wide(iPath);
}

// The content of a file of any path length.
std::string ReadAnyLength(const std::string& iPath) {
    HANDLE file =
        CreateFileW(LongForm(iPath).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    char buffer[256];
    DWORD got = 0;
    std::string content;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    CloseHandle(file);
    return content;
}

// The last write time of iPath is set to iSeconds after 1970.
bool SetWriteTime(const std::string& iPath, long long iSeconds) {
    HANDLE file = CreateFileW(Wide(iPath).c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const unsigned long long ticks =
        static_cast<unsigned long long>(iSeconds) * 10000000ULL + 116444736000000000ULL;
    FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    const bool done = SetFileTime(file, nullptr, nullptr, &time) != FALSE;
    return CloseHandle(file) != FALSE && done;
}

bool GetInformation(const std::string& iPath, BY_HANDLE_FILE_INFORMATION* oInfo) {
    HANDLE file = CreateFileW(Wide(iPath).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool done = GetFileInformationByHandle(file, oInfo) != FALSE;
    CloseHandle(file);
    return done;
}

TEST(KivMakePathWindows, JoinsWithTheBackslash) {
    struct Case {
        const char* directory;
        const char* name;
        const char* expected;
    } cases[] = {
        {"", "", "\\"},
        {"C:\\Users", "me", "C:\\Users\\me"},
        {"C:\\Users\\", "me", "C:\\Users\\me"},
        // A folder that already ends with either separator gets none more.
        {"C:/Users/", "me", "C:/Users/me"},
        {"\\\\server\\share", "f.txt", "\\\\server\\share\\f.txt"},
        {"", "lib", "lib"},
        {"dir", "", "dir\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " + " + c.name);
        char out[64] = "junk";
        EXPECT_EQ(KivMakePath(c.directory, c.name, out, sizeof out), 0);
        EXPECT_STREQ(out, c.expected);
    }
}

// Only descriptors that KivFOpen gave are taken: the C runtime may end the
// process on a descriptor it does not know, so even its standard ones
// (KivFOpen's 1, 2 and 3) are refused rather than passed on.
TEST(KivFWriteWindows, TakesOnlyDescriptorsOfKivFOpen) {
    for (unsigned int fd : {1u, 2u, 3u, 1000u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(fd);
        unsigned int written = 7;
        EXPECT_EQ(KivFWrite(fd, "", 0, &written), -1);
        EXPECT_EQ(written, 0u);
    }
    EXPECT_EQ(KivFClose(1000u), -1);
}

// Folders of any length, made through the \\?\ form.
bool MakeDeepFolder(const std::string& iBase, std::size_t iLength, std::string* oPath) {
    std::string path = iBase;
    while (path.size() < iLength) {
        path += "\\" + std::string(60, 'd');
        if (!CreateDirectoryW(LongForm(path).c_str(), nullptr)) return false;
    }
    *oPath = path;
    return true;
}

// Removes the empty folders of MakeDeepFolder, deepest first (the test
// support's cleanup uses the classic calls).
void RemoveDeepFolder(const std::string& iBase, std::string iPath) {
    while (iPath.size() > iBase.size()) {
        RemoveDirectoryW(LongForm(iPath).c_str());
        iPath.resize(iPath.rfind('\\'));
    }
}

// Each spelling of a folder works through every call: the drive-letter
// path with backslashes or slashes, the \\?\ form (where a slash separates
// too), a path longer than MAX_PATH (given as a plain drive-letter path: the
// library turns it into the \\?\ form), and folders whose names end with a
// dot or a space, which the classic calls would drop (each call names the
// folder as listed, not "dot" or "space").
TEST(KivFileSystemWindows, PathFormsGoThroughOpenCopyMoveDelete) {
    TempDir dir;
    ASSERT_EQ(dir.Path().find('/'), std::string::npos);
    std::string slashed = dir.Path();
    for (char& c : slashed)
        if (c == '\\') c = '/';
    std::string deep;
    ASSERT_TRUE(MakeDeepFolder(dir.Path(), 400, &deep));
    for (const char* folder : {"dot.", "space ", "dot", "space"})
        ASSERT_TRUE(kivtest::MakeDirectory(dir / folder));
    struct Case {
        const char* what;
        std::string folder;
        char separator;
    } cases[] = {
        {"drive letter", dir.Path(), '\\'},
        {"slashes", slashed, '/'},
        {"\\\\?\\ form", "\\\\?\\" + dir.Path(), '\\'},
        {"\\\\?\\ form with slashes", "\\\\?\\" + slashed, '/'},
        {"400 characters", deep, '\\'},
        {"a name ending with a dot", dir / "dot.", '\\'},
        {"a name ending with a space", dir / "space ", '/'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = c.folder + c.separator + "file.txt";
        const std::string copy = c.folder + c.separator + "copy.txt";
        const std::string moved = c.folder + c.separator + "moved.txt";
        unsigned int fd = 0;
        ASSERT_EQ(KivFOpen(file.c_str(), "w", &fd), 0);
        unsigned int written = 0;
        EXPECT_EQ(KivFWrite(fd, "data", 4, &written), 0);
        EXPECT_EQ(KivFClose(fd), 0);
        unsigned long long size = 0;
        EXPECT_EQ(KivFileSize(file.c_str(), &size), 0);
        EXPECT_EQ(size, 4u);
        EXPECT_EQ(_KivFileAccess(file.c_str(), 6, 0), 0);
        EXPECT_EQ(KivFCopy(file.c_str(), copy.c_str(), 1), 0);
        EXPECT_EQ(_KivRenameFile(copy.c_str(), moved.c_str()), 0);
        EXPECT_EQ(ReadAnyLength(moved), "data");
        EXPECT_EQ(KivIsSameFile(moved.c_str(), moved.c_str()), 1);
        EXPECT_EQ(KivIsSameFile(file.c_str(), moved.c_str()), 0);
        struct stat status;
        const KivUnicodeString path(moved.c_str());
        ASSERT_EQ(KivFileStat(&path, &status, 0), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_size, 4);
        EXPECT_EQ(_KivDeleteFile(file.c_str()), 0);
        EXPECT_EQ(_KivDeleteFile(moved.c_str()), 0);
        EXPECT_EQ(_KivFileAccess(moved.c_str(), 0, 0), -1);
    }
    EXPECT_TRUE(WideNamesIn(LongForm(deep)).empty());
    RemoveDeepFolder(dir.Path(), deep);
    for (const char* folder : {"dot.", "space ", "dot", "space"}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(WideNamesIn(LongForm(dir / folder)).empty());
    }
}

// A path longer than the 32,767 units that the system takes, once in its
// \\?\ form, is refused by every call: the system would read a part of it,
// here the path of another file.
TEST(KivFileSystemWindows, PathsTooLongForTheSystemAreRefused) {
    TempDir dir;
    const std::string victim = dir / "victim.txt";
    ASSERT_TRUE(WriteFile(victim, "keep"));
    const std::size_t victimUnits = LongForm(victim).size();
    std::string names;
    while (names.size() < 32768) names += "\\" + std::string(200, 'n');
    names.resize(32768);
    names.back() = 'n';
    const std::string tooLong = victim + names;
    ASSERT_EQ(LongForm(tooLong).size(), victimUnits + 32768);
    for (const std::string& path : {tooLong, "\\\\?\\" + tooLong}) {
        SCOPED_TRACE(path.substr(0, 8));
        const char* text = path.c_str();
        unsigned int fd = 0;
        EXPECT_EQ(KivFOpen(text, "r", &fd), -1);
        EXPECT_EQ(_KivFileAccess(text, 0, 0), -1);
        unsigned long long size = 0;
        EXPECT_EQ(KivFileSize(text, &size), -1);
        struct stat status;
        const KivUnicodeString unicode(text);
        EXPECT_EQ(KivFileStat(&unicode, &status, 0), -1);
        EXPECT_EQ(KivIsSameFile(text, victim.c_str()), -1);
        EXPECT_EQ(KivFCopy(victim.c_str(), text, 1), -1);
        EXPECT_EQ(_KivRenameFile(text, (dir / "moved").c_str()), -1);
        EXPECT_EQ(_KivDeleteFile(text), -1);
        KivListValKivUnicodeString unused;
        EXPECT_EQ(KivListDirectory(text, &unused), -1);
        EXPECT_EQ(ReadFile(victim), "keep");
        EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"victim.txt"});
    }
}

// The copy keeps the read-only attribute of its source, as a move does.
TEST(KivFCopyWindows, KeepsTheReadOnlyAttribute) {
    TempDir dir;
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        const std::string from = dir / (readOnly ? "ro.src" : "rw.src");
        const std::string to = dir / (readOnly ? "ro.dst" : "rw.dst");
        ASSERT_TRUE(WriteFile(from, "bytes"));
        ASSERT_TRUE(WriteFile(to, "old target"));
        ASSERT_TRUE(SetReadOnly(from, readOnly));
        EXPECT_EQ(KivFCopy(from.c_str(), to.c_str(), 1), 0);
        EXPECT_EQ(ReadFile(to), "bytes");
        EXPECT_EQ(IsReadOnly(to), readOnly);
        const std::string moved = to + ".moved";
        EXPECT_EQ(_KivRenameFile(to.c_str(), moved.c_str()), 0);
        EXPECT_EQ(IsReadOnly(moved), readOnly);
    }
    EXPECT_EQ(NamesIn(dir.Path()),
              (std::set<std::string>{"ro.src", "rw.src", "ro.dst.moved", "rw.dst.moved"}));
}

// A copy keeps what Windows' own copy keeps: the last-write time and the
// read-only, hidden, system and archive attributes, onto a new target and
// over an old one.
TEST(KivFCopyWindows, KeepsTheWriteTimeAndTheAttributes) {
    TempDir dir;
    const DWORD sets[] = {
        FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE};
    for (DWORD attributes : sets) {
        for (bool overOld : {false, true}) {
            SCOPED_TRACE(std::to_string(attributes) + (overOld ? " over an old target" : " onto a new one"));
            const std::string from = dir / "from", to = dir / "to";
            ASSERT_TRUE(WriteFile(from, "bytes"));
            ASSERT_TRUE(SetWriteTime(from, 1400000000));
            ASSERT_TRUE(SetAttributes(from, attributes));
            if (overOld) {
                ASSERT_TRUE(WriteFile(to, "old target"));
            }
            EXPECT_EQ(KivFCopy(from.c_str(), to.c_str(), 1), 0);
            EXPECT_EQ(ReadFile(to), "bytes");
            EXPECT_EQ(AttributesOf(to) & kKeptAttributes, attributes & kKeptAttributes);
            if (attributes & FILE_ATTRIBUTE_ARCHIVE) {
                EXPECT_NE(AttributesOf(to) & FILE_ATTRIBUTE_ARCHIVE, 0u);
            }
            struct stat status;
            const KivUnicodeString copy(to.c_str());
            ASSERT_EQ(KivFileStat(&copy, &status, 0), 0);
            EXPECT_EQ(status.st_mtime, 1400000000);
            EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"from", "to"}));
            ASSERT_TRUE(SetAttributes(from, FILE_ATTRIBUTE_NORMAL) &&
                        SetAttributes(to, FILE_ATTRIBUTE_NORMAL));
            ASSERT_EQ(_KivDeleteFile(to.c_str()), 0);
        }
    }
}

// Alternate data streams go with the copy where the file system has them.
TEST(KivFCopyWindows, KeepsAlternateDataStreams) {
    TempDir dir;
    const std::string root = dir.Path().substr(0, 3);
    DWORD flags = 0;
    if (!GetVolumeInformationW(Wide(root).c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) ||
        (flags & FILE_NAMED_STREAMS) == 0)
        GTEST_SKIP() << root
                     << " has no alternate data streams (Wine's drives never have: a name holding a "
                        "colon is a file of its own there)";
    const std::string from = dir / "from", to = dir / "to";
    ASSERT_TRUE(WriteFile(from, "main"));
    ASSERT_TRUE(WriteFile(from + ":side", "stream"));
    EXPECT_EQ(KivFCopy(from.c_str(), to.c_str(), 1), 0);
    EXPECT_EQ(ReadFile(to), "main");
    EXPECT_EQ(ReadFile(to + ":side"), "stream");
}

// A copy that cannot be placed leaves no temporary, even one with the
// read-only attribute, which Windows would not delete as it is.
TEST(KivFCopyWindows, ACopyThatCannotBePlacedLeavesNoTemporary) {
    TempDir dir;
    const std::string from = dir / "from", old = dir / "old", locked = dir / "locked",
                      folder = dir / "folder";
    ASSERT_TRUE(WriteFile(from, "new"));
    ASSERT_TRUE(WriteFile(old, "old"));
    ASSERT_TRUE(WriteFile(locked, "locked"));
    ASSERT_TRUE(kivtest::MakeDirectory(folder));
    ASSERT_TRUE(SetAttributes(from, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(SetReadOnly(locked, true));
    struct Case {
        const char* what;
        std::string to;
        KivTargetMode mode;
    } cases[] = {
        {"keep onto a file", old, KivKeepTarget},
        {"replace onto a read-only file", locked, KivReplaceTarget},
        {"replace onto a folder", folder, KivReplaceTarget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KivFCopy(from.c_str(), c.to.c_str(), 1, c.mode), -1);
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"folder", "from", "locked", "old"}));
        EXPECT_TRUE(NamesIn(folder).empty());
    }
    EXPECT_EQ(ReadFile(old), "old");
    EXPECT_EQ(ReadFile(locked), "locked");
}

// A folder where this process may not make a file, or "" when none is
// known: one whose access list grants nothing (Wine keeps such lists but
// does not apply them), or under Wine Z:\\sys, which Linux keeps read-only.
std::string FolderRefusingNewFiles(const TempDir& iDir) {
    const std::string denied = iDir / "denied";
    SECURITY_DESCRIPTOR descriptor;
    ACL nothing;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    if (InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        InitializeAcl(&nothing, sizeof nothing, ACL_REVISION) &&
        SetSecurityDescriptorDacl(&descriptor, TRUE, &nothing, FALSE))
        CreateDirectoryW(Wide(denied).c_str(), &attributes);
    for (const std::string& folder : {denied, std::string("Z:\\sys")}) {
        const std::string probe = folder + "\\kivxal-probe";
        if (!WriteFile(probe, "") && GetLastError() == ERROR_ACCESS_DENIED) return folder;
        DeleteFileW(Wide(probe).c_str());
    }
    return std::string();
}

// A copy or move that the target's folder refuses fails with the system's
// "Access denied", not the error of cleaning up a temporary never made.
TEST(KivFCopyWindows, ARefusedCopyOrMoveSaysAccessDenied) {
    TempDir dir;
    const std::string folder = FolderRefusingNewFiles(dir);
    if (folder.empty()) GTEST_SKIP() << "no folder here refuses new files";
    ASSERT_TRUE(WriteFile(dir / "from", "from"));
    const std::string to = folder + "\\kivxal-target";
    SetLastError(0);
    EXPECT_EQ(KivFCopy((dir / "from").c_str(), to.c_str(), 1), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_EQ(_KivRenameFile((dir / "from").c_str(), to.c_str()), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadFile(dir / "from"), "from");
}

// Windows refuses to delete a read-only file, and so to replace one: the
// calls fail and leave it, and no temporary stays behind.
TEST(KivFileSystemWindows, AReadOnlyFileIsNeitherDeletedNorReplaced) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "locked", "old"));
    ASSERT_TRUE(WriteFile(dir / "source", "new"));
    ASSERT_TRUE(SetReadOnly(dir / "locked", true));
    const std::string locked = dir / "locked", source = dir / "source";
    EXPECT_EQ(_KivDeleteFile(locked.c_str()), -1);
    EXPECT_EQ(KivFCopy(source.c_str(), locked.c_str(), 1), -1);
    EXPECT_EQ(KivFCopy(source.c_str(), locked.c_str(), 1, KivKeepTarget), -1);
    EXPECT_EQ(_KivRenameFile(source.c_str(), locked.c_str()), -1);
    EXPECT_EQ(ReadFile(locked), "old");
    EXPECT_EQ(_KivFileAccess(locked.c_str(), 2, 0), -1);
    EXPECT_EQ(_KivFileAccess(locked.c_str(), 4, 0), 0);
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"locked", "source"}));
    ASSERT_TRUE(SetReadOnly(locked, false));
    EXPECT_EQ(_KivDeleteFile(locked.c_str()), 0);
}

// Windows file names may hold a lone surrogate; its WTF-8 text (ED A0 80
// for D800) names the file in every call, and the new names the calls make
// hold the same unit.
TEST(KivFileSystemWindows, LoneSurrogateNamesGoThroughEveryCall) {
    TempDir dir;
    const std::wstring folder = Wide(dir.Path());
    HANDLE file = CreateFileW((folder + L"\\lone\xD800.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && kivtest::RunningUnderWine())
        GTEST_SKIP() << "Wine keeps file names as UTF-8 on the Unix side: a lone surrogate cannot be written";
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file, "abc", 3, &written, nullptr));
    CloseHandle(file);
    const std::string lone = dir / "lone\xED\xA0\x80.txt";
    const std::string copy = dir / "copy\xED\xB0\x80.txt";
    const std::string moved = dir / "moved\xED\xA0\x80";
    unsigned long long size = 0;
    EXPECT_EQ(KivFileSize(lone.c_str(), &size), 0);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(_KivFileAccess(lone.c_str(), 6, 0), 0);
    EXPECT_EQ(KivFCopy(lone.c_str(), copy.c_str(), 1), 0);
    EXPECT_EQ(_KivRenameFile(lone.c_str(), moved.c_str()), 0);
    EXPECT_EQ(WideNamesIn(folder), (std::set<std::wstring>{L"copy\xDC00.txt", L"moved\xD800"}));
    unsigned int fd = 0;
    ASSERT_EQ(KivFOpen(moved.c_str(), "a", &fd), 0);
    unsigned int appended = 0;
    EXPECT_EQ(KivFWrite(fd, "d", 1, &appended), 0);
    EXPECT_EQ(KivFClose(fd), 0);
    EXPECT_EQ(KivFileSize(moved.c_str(), &size), 0);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(KivIsSameFile(copy.c_str(), moved.c_str()), 0);
    EXPECT_EQ(_KivDeleteFile(copy.c_str()), 0);
    EXPECT_EQ(_KivDeleteFile(moved.c_str()), 0);
    EXPECT_TRUE(WideNamesIn(folder).empty());
}

// A symbolic link made by Windows itself (without the privilege where
// developer mode allows); false when none is there afterwards: Wine's
// CreateSymbolicLinkW reports success and makes nothing.
bool MakeWindowsLink(const std::string& iLink, const char* iTarget, bool iDirectory) {
    const DWORD flags =
        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (iDirectory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    CreateSymbolicLinkW(Wide(iLink).c_str(), Wide(iTarget).c_str(), flags);
    const DWORD attributes = AttributesOf(iLink);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Asked about the link itself, a link exists whatever it leads to; it is
// moved and removed as a link, and what it leads to stays (a link to a
// folder too, which DeleteFileW alone would refuse).
TEST(KivFileSystemWindows, LinksAreExaminedMovedAndRemovedThemselves) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "file", "data"));
    ASSERT_TRUE(kivtest::MakeDirectory(dir / "folder"));
    ASSERT_TRUE(WriteFile(dir / "folder\\inside", "in"));
    EXPECT_EQ(_KivFileAccess((dir / "file").c_str(), 0, 2), -1) << "what is neither mode is refused";
    struct Case {
        const char* what;
        const char* target;
        bool directory;
        bool leadsSomewhere;
    } cases[] = {
        {"a link to a file", "file", false, true},
        {"a dangling link", "missing", false, false},
        {"a link to a folder", "folder", true, true},
        {"a dangling folder link", "gone", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string link = dir / "link", moved = dir / "moved";
        if (!MakeWindowsLink(link, c.target, c.directory))
            GTEST_SKIP() << "no symbolic link can be made here (Wine makes none; Windows asks for developer "
                            "mode or the privilege)";
        EXPECT_EQ(_KivFileAccess(link.c_str(), 0, KivLinkItself), 0);
        EXPECT_EQ(_KivFileAccess(link.c_str(), 0, KivFollowLinks), c.leadsSomewhere ? 0 : -1);
        EXPECT_EQ(_KivRenameFile(link.c_str(), moved.c_str(), KivKeepTarget), 0);
        EXPECT_NE(AttributesOf(moved) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
        EXPECT_EQ(_KivDeleteFile(moved.c_str()), 0);
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"file", "folder"}));
        EXPECT_EQ(ReadFile(dir / "file"), "data");
        EXPECT_EQ(ReadFile(dir / "folder\\inside"), "in");
    }
}

// A folder is no file: the delete call refuses it, even an empty one, as
// DeleteFileW does (the call opens what it removes, and a folder opens).
TEST(KivFileSystemWindows, TheDeleteCallRemovesNoFolder) {
    TempDir dir;
    ASSERT_TRUE(kivtest::MakeDirectory(dir / "empty"));
    SetLastError(0);
    EXPECT_EQ(_KivDeleteFile((dir / "empty").c_str()), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"empty"});
}

// Exists, read and write come from the attributes and an open test; execute
// is a folder that can be entered or a file whose extension PATHEXT lists
// (.COM, .EXE, .BAT and .CMD are in every PATHEXT; case does not matter).
TEST(KivFileAccessWindows, ModesFollowAttributesAndExtensions) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "plain.txt", "x"));
    ASSERT_TRUE(WriteFile(dir / "ro.txt", "x"));
    ASSERT_TRUE(SetReadOnly(dir / "ro.txt", true));
    ASSERT_TRUE(WriteFile(dir / "tool.exe", "x"));
    ASSERT_TRUE(WriteFile(dir / "Script.CmD", "x"));
    ASSERT_TRUE(WriteFile(dir / "noextension", "x"));
    ASSERT_TRUE(kivtest::MakeDirectory(dir / "folder.exe.d"));
    struct Case {
        const char* name;
        int mode;
        int expected;
    } cases[] = {
        {"plain.txt", 0, 0},    {"plain.txt", 4, 0},    {"plain.txt", 2, 0},    {"plain.txt", 6, 0},
        {"plain.txt", 1, -1},   {"plain.txt", 7, -1},   {"plain.txt", 8, -1},   {"plain.txt", -1, -1},
        {"ro.txt", 4, 0},       {"ro.txt", 2, -1},      {"ro.txt", 6, -1},      {"tool.exe", 1, 0},
        {"tool.exe", 7, 0},     {"Script.CmD", 1, 0},   {"noextension", 1, -1}, {"folder.exe.d", 0, 0},
        {"folder.exe.d", 1, 0}, {"folder.exe.d", 2, 0}, {"missing.exe", 0, -1}, {"missing.exe", 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mode));
        EXPECT_EQ(_KivFileAccess((dir / c.name).c_str(), c.mode, 0), c.expected);
    }
}

TEST(KivFileStatWindows, FillsKindSizeModeAndTimes) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "file.txt", "12345"));
    ASSERT_TRUE(SetWriteTime(dir / "file.txt", 1500000000));
    ASSERT_TRUE(WriteFile(dir / "ro.exe", ""));
    ASSERT_TRUE(SetReadOnly(dir / "ro.exe", true));
    struct Case {
        std::string path;
        unsigned int kind;
        unsigned int permissions;
        long long size;
    } cases[] = {
        {dir / "file.txt", S_IFREG, S_IREAD | S_IWRITE, 5},
        {dir / "ro.exe", S_IFREG, S_IREAD | S_IEXEC, 0},
        {dir.Path(), S_IFDIR, S_IREAD | S_IWRITE | S_IEXEC, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        struct stat status;
        const KivUnicodeString path(c.path.c_str());
        ASSERT_EQ(KivFileStat(&path, &status, 0), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, c.kind);
        EXPECT_EQ(status.st_mode & (S_IREAD | S_IWRITE | S_IEXEC), c.permissions);
        if (c.size >= 0) {
            EXPECT_EQ(status.st_size, c.size);
        }
    }
    struct stat status;
    const KivUnicodeString file((dir / "file.txt").c_str());
    ASSERT_EQ(KivFileStat(&file, &status, 0), 0);
    EXPECT_EQ(status.st_mtime, 1500000000);
    const KivUnicodeString missing((dir / "missing").c_str());
    EXPECT_EQ(KivFileStat(&missing, &status, 0), -1);
}

// Device and inode are the volume serial number and the file index: two
// names of one file give the same, two files differ.
TEST(KivFileSizeWindows, DeviceAndInodeAreVolumeSerialAndFileIndex) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "a", std::string(20000, 'a')));
    ASSERT_TRUE(WriteFile(dir / "b", "b"));
    ASSERT_TRUE(kivtest::MakeHardLink(dir / "a", dir / "hard"));
    BY_HANDLE_FILE_INFORMATION info;
    ASSERT_TRUE(GetInformation(dir / "a", &info));
    unsigned long long size = 0, device = 0, inode = 0;
    ASSERT_EQ(KivFileSize((dir / "hard").c_str(), &size, &device, &inode), 0);
    EXPECT_EQ(size, 20000u);
    EXPECT_EQ(device, info.dwVolumeSerialNumber);
    EXPECT_EQ(inode, (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
    EXPECT_EQ(KivIsSameFile((dir / "a").c_str(), (dir / "hard").c_str()), 1);
    EXPECT_EQ(KivIsSameFile((dir / "a").c_str(), (dir / "b").c_str()), 0);
    unsigned long long other = 0;
    ASSERT_EQ(KivFileSize((dir / "b").c_str(), nullptr, nullptr, &other), 0);
    EXPECT_NE(other, inode);
}

// Only regular files are copied: a device, a pipe or a folder fails at once,
// before the target is created.
TEST(KivFCopyWindows, RefusesDevicesPipesAndDirectories) {
    TempDir dir;
    const std::wstring pipeName = L"\\\\.\\pipe\\kivxal-test-" + std::to_wstring(GetCurrentProcessId());
    HANDLE pipe =
        CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(kivtest::MakeDirectory(dir / "folder"));
    const std::string sources[] = {"NUL", "\\\\.\\NUL", Narrow(pipeName), dir / "folder"};
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        EXPECT_EQ(KivFCopy(source.c_str(), (dir / "target").c_str(), 1), -1);
        EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"folder"});
    }
    CloseHandle(pipe);
}

// The body of KivFCopyWindows.AKilledCopyShowsNoPartialTarget's child: a copy of
// KIVXAL_TEST_FROM to KIVXAL_TEST_TO that the parent kills part-way.
TEST(KivFCopyWindowsChild, CopiesUntilKilled) {
    const char* from = std::getenv("KIVXAL_TEST_FROM");
    const char* to = std::getenv("KIVXAL_TEST_TO");
    ASSERT_TRUE(from != nullptr && to != nullptr);
    EXPECT_EQ(KivFCopy(from, to, 1), 0);
}

// The copy is written under a hidden temporary name and only then placed: a
// copy killed part-way never shows a partial file under the target's name.
// Windows' own copy (CopyFileExW, which the library uses) cannot be marked
// for removal while it writes, so the killed copy's temporary stays.
TEST(KivFCopyWindows, AKilledCopyShowsNoPartialTarget) {
    TempDir dir;
    ASSERT_TRUE(kivtest::MakeDirectory(dir / "out"));
    ASSERT_TRUE(WriteFile(dir / "big", std::string(std::size_t{256} << 20, 'x')));
    SetEnvironmentVariableW(L"KIVXAL_TEST_FROM", Wide(dir / "big").c_str());
    SetEnvironmentVariableW(L"KIVXAL_TEST_TO", Wide(dir / "out\\copy").c_str());
    std::wstring line =
        kivtest::CommandLineOf({kivtest::SelfPath(), "--gtest_filter=KivFCopyWindowsChild.*"});
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    const BOOL started = CreateProcessW(Wide(kivtest::SelfPath()).c_str(), &line[0], nullptr, nullptr, FALSE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child);
    SetEnvironmentVariableW(L"KIVXAL_TEST_FROM", nullptr);
    SetEnvironmentVariableW(L"KIVXAL_TEST_TO", nullptr);
    ASSERT_TRUE(started);
    bool writing = false;
    const ULONGLONG deadline = GetTickCount64() + 30000;
    while (!writing && WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT && GetTickCount64() < deadline)
        writing = !WideNamesIn(Wide(dir / "out")).empty();
    TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    ASSERT_TRUE(writing) << "the copy ended before it could be seen";
    for (const std::string& name : NamesIn(dir / "out")) {
        EXPECT_EQ(name.rfind(".kiv-", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp") << name;
    }
}

// A second volume for moves that no rename can do: under Wine, Z:\dev\shm
// is a memory file system apart from the prefix's drive C:.
class CrossVolume : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kivtest::RunningUnderWine()) GTEST_SKIP() << "no second volume known on this machine";
        _other = "Z:\\dev\\shm\\kivxal-test-" + std::to_string(GetCurrentProcessId());
        if (GetFileAttributesW(L"Z:\\dev\\shm") == INVALID_FILE_ATTRIBUTES || !kivtest::MakeDirectory(_other))
            GTEST_SKIP() << "Z:\\dev\\shm cannot be used";
    }
    void TearDown() override {
        if (!_other.empty()) kivtest::RemoveTree(Wide(_other));
    }
    std::string Other(const char* iName) const { return _other + "\\" + iName; }
    std::string _other;
    TempDir _here;
};

// The move copies content, times and the read-only attribute, then removes
// the source; the old target is replaced.
TEST_F(CrossVolume, MoveCopiesThenRemovesTheSource) {
    const std::string from = _here / "from", to = Other("to");
    const std::string bytes(3 * 1024 * 1024 + 5, 'm');
    ASSERT_TRUE(WriteFile(from, bytes));
    ASSERT_TRUE(SetWriteTime(from, 1400000000));
    ASSERT_TRUE(SetReadOnly(from, true));
    ASSERT_TRUE(WriteFile(to, "old"));
    EXPECT_EQ(_KivRenameFile(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(ReadFile(to), bytes);
    EXPECT_TRUE(IsReadOnly(to));
    struct stat status;
    const KivUnicodeString moved(to.c_str());
    ASSERT_EQ(KivFileStat(&moved, &status, 0), 0);
    EXPECT_EQ(status.st_mtime, 1400000000);
    EXPECT_FALSE(Exists(from));
    EXPECT_EQ(NamesIn(_other), std::set<std::string>{"to"});
    EXPECT_TRUE(NamesIn(_here.Path()).empty());
}

// A source that another program holds open without delete sharing cannot
// be removed: the move fails as a whole, the old target stays and no copy
// is left.
// The move keeps the attributes as a copy does, and the creation time too
// where the file system keeps one (Wine's Unix file systems do not).
TEST_F(CrossVolume, MoveKeepsTheAttributesAndTheCreationTime) {
    const std::string from = _here / "from", to = Other("to");
    const DWORD attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(WriteFile(from, "hidden"));
    ASSERT_TRUE(SetAttributes(from, attributes));
    BY_HANDLE_FILE_INFORMATION before;
    ASSERT_TRUE(GetInformation(from, &before));
    EXPECT_EQ(_KivRenameFile(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(ReadFile(to), "hidden");
    EXPECT_EQ(AttributesOf(to) & (kKeptAttributes | FILE_ATTRIBUTE_ARCHIVE), attributes);
    BY_HANDLE_FILE_INFORMATION after;
    ASSERT_TRUE(GetInformation(to, &after));
    EXPECT_EQ(CompareFileTime(&after.ftLastWriteTime, &before.ftLastWriteTime), 0);
    if (!kivtest::RunningUnderWine()) {
        EXPECT_EQ(CompareFileTime(&after.ftCreationTime, &before.ftCreationTime), 0);
    }
    EXPECT_FALSE(Exists(from));
    EXPECT_EQ(NamesIn(_other), std::set<std::string>{"to"});
}

TEST_F(CrossVolume, UnremovableSourceLeavesBothSides) {
    const std::string from = _here / "from", to = Other("to");
    ASSERT_TRUE(WriteFile(from, "new"));
    ASSERT_TRUE(WriteFile(to, "old"));
    HANDLE holder =
        CreateFileW(Wide(from).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(_KivRenameFile(from.c_str(), to.c_str()), -1);
    CloseHandle(holder);
    EXPECT_EQ(ReadFile(to), "old");
    EXPECT_EQ(ReadFile(from), "new");
    EXPECT_EQ(NamesIn(_other), std::set<std::string>{"to"});
}

// A target that the system refuses to examine is no free name: the move
// fails at once with the system's reason, before anything is copied, and
// both sides stay. Under Wine a loop of Unix links is such a target.
TEST_F(CrossVolume, ATargetThatCannotBeExaminedStopsTheMove) {
    const std::string from = _here / "from", to = Other("to");
    ASSERT_TRUE(WriteFile(from, "new"));
    ASSERT_TRUE(kivtest::MakeUnixLinkUnderWine("to", to));
    for (KivTargetMode mode : {KivReplaceTarget, KivKeepTarget}) {
        SCOPED_TRACE(mode == KivReplaceTarget ? "replace" : "keep");
        SetLastError(0);
        EXPECT_EQ(_KivRenameFile(from.c_str(), to.c_str(), mode), -1);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANT_RESOLVE_FILENAME));
        EXPECT_EQ(ReadFile(from), "new");
        // No copy is left beside it (Wine lists no loop).
        EXPECT_TRUE(NamesIn(_other).empty());
    }
    // Windows' calls cannot remove the loop.
    EXPECT_TRUE(kivtest::RunUnixUnderWine({"rm", kivtest::UnixPathUnderWine(to)}));
}

TEST_F(CrossVolume, KeepTargetAndDirectoriesAreRefusedBeforeAnythingMoves) {
    ASSERT_TRUE(WriteFile(_here / "file", "new"));
    ASSERT_TRUE(kivtest::MakeDirectory(_here / "folder"));
    ASSERT_TRUE(WriteFile(Other("file"), "old"));
    ASSERT_TRUE(kivtest::MakeDirectory(Other("dir")));
    struct Case {
        const char* what;
        std::string from, to;
        KivTargetMode mode;
    } cases[] = {
        {"keep onto a file", _here / "file", Other("file"), KivKeepTarget},
        {"replace onto a folder", _here / "file", Other("dir"), KivReplaceTarget},
        {"a folder", _here / "folder", Other("new"), KivReplaceTarget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(_KivRenameFile(c.from.c_str(), c.to.c_str(), c.mode), -1);
        EXPECT_EQ(NamesIn(_here.Path()), (std::set<std::string>{"file", "folder"}));
        EXPECT_EQ(NamesIn(_other), (std::set<std::string>{"dir", "file"}));
    }
    EXPECT_EQ(ReadFile(Other("file")), "old");
    EXPECT_EQ(ReadFile(_here / "file"), "new");
}

}  // namespace

#endif
