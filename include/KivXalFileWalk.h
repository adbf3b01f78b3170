/// @file
/// A walk through a folder tree that hands the host every entry with what it
/// is, lets it skip a subtree or stop, and reports each folder it could not
/// read, with the system's reason, as a value.
///
///   tree: t/a.tif, t/sub/b.tif, t/sub/notes.txt, t/up -> t
///   KivXalFileWalk walk;
///   walk.SetNamePattern("*.tif").SetFilesOnly(true);
///   walk.Run("t", print)  => "t/a.tif" (level 0), "t/sub/b.tif" (level 1);
///                            a failure "t/up": ELOOP, "file system loop",
///                            repeating "t"
#ifndef KivXalFileWalk_h
#define KivXalFileWalk_h

#include "KivCollections.h"
#include "KivExport.h"
#include "KivUnicodeString.h"

#include <cstddef>
#include <functional>
#include <memory>

/// Walks the tree below a top folder, depth first, in the order in which the
/// system lists each folder. Each folder is read whole when it is entered,
/// and its subfolders are opened by their own names relative to it (one
/// lookup each, never the whole path again), so that with links not followed
/// nothing from outside the tree is handed, whatever another process renames
/// meanwhile. At most 16 folders of the branch stay open (and a few more
/// while subfolders are read ahead); one given up is opened again when the
/// walk comes back to it and checked to be the folder it was, so trees of
/// any depth are walked with a bounded number of descriptors. A folder that
/// is already open higher on the branch (a link back up, a file system
/// mounted inside itself) is handed but never entered again; the failure
/// callable hears of it. Only what the system lists is handed ("." and ".."
/// never are). Nothing is written to any stream; what the host's callables
/// throw passes through. A walk holds no shared state: walks on several
/// threads at once are independent. A value owned by its caller; one object
/// is not safe for use by two threads at once, but a const object may run on
/// several.
///
///     // Every TIFF image below "scans", with its size, hidden folders and
///     // the cache left unread.
///     KivListValKivUnicodeString tiff;
///     tiff.Append(".tif");
///     tiff.Append(".tiff");
///     KivXalFileWalk walk;
///     walk.SetExtensions(tiff, true).SetFilesOnly(true);
///     walk.SetFolderFilter([](const KivXalFileWalk::Entry& iFolder) {
///         return iFolder.Name()[0] != '.' && std::strcmp(iFolder.Name(), "cache") != 0;
///     });
///     walk.OnFailure([](const KivXalFileWalk::Failure& iFailure) {
///         std::fprintf(stderr, "%s: %s\n", iFailure.Path(), iFailure.Text());
///     });
///     walk.Run("scans", [](const KivXalFileWalk::Entry& iEntry) {
///         unsigned long long size = 0;
///         if (iEntry.Size(&size)) std::printf("%llu %s\n", size, iEntry.Path());
///         return KivXalFileWalk::Continue;
///     });
class KIVXAL_EXPORT KivXalFileWalk {
public:
    /// What an entry is, links followed when the walk follows them.
    enum Kind { File, Folder, Other };
    /// What the walk does after the entry callable returns.
    ///   Continue  go on (into the entry, for a folder)
    ///   Skip      for a folder: do not walk its subtree; else as Continue
    ///   Stop      end the walk at once: nothing more is handed (nor read, on
    ///             one thread)
    enum Action { Continue, Skip, Stop };

    /// One entry, valid while the entry callable runs.
    class KIVXAL_EXPORT Entry {
    public:
        /// The path as found: the top folder as given, then the names below
        /// it byte for byte, each after the system's separator (none is
        /// added after a top folder that ends with one, or with "/"):
        ///   top "t", entry "x" of "t/sub"  => "t/sub/x" ("t\sub\x" on Windows)
        ///   top "t/", entry "x" of "t"     => "t/x"
        ///   a name "a\b" on POSIX          => "t/a\b" (a backslash is no separator there)
        ///   a name "a\nb", "\xFF"          => "t/a\nb", "t/\xFF" (line ends, bytes that are no UTF-8)
        const char* Path() const;
        std::size_t PathLength() const;
        /// The entry's name, byte for byte as the folder lists it.
        const char* Name() const;
        std::size_t NameLength() const;
        /// 0 for the top folder's own entries, 1 below them, and so on:
        ///   "t/x" => 0, "t/sub/x" => 1 (find -mindepth 1: its depth less one)
        int Level() const;
        Kind GetKind() const;
        /// The entry is a symbolic link (on Windows a name-surrogate reparse
        /// point: a symbolic link or a junction), whatever it leads to.
        bool IsLink() const;
        /// Size in bytes and modification time (seconds and nanoseconds
        /// since 1970, UTC) of what the entry names, links followed when the
        /// walk follows them. On Windows they are what the folder's listing
        /// told, as `dir` shows them, with no file opened (for a link
        /// followed, what its target told when the walk examined it), so
        /// that NTFS may give a file that another program is writing its
        /// size of before. Elsewhere, and for a link whose target could not
        /// be examined, they are asked of the system once per entry, at the
        /// first call, never when the host does not ask, through the folder
        /// that listed the entry (never by its path). false when the system
        /// gives no answer (the outputs are then untouched); an output may
        /// be null. oError, when given, gets the system's reason (0 with an
        /// answer):
        ///   "t/five" (5 bytes)          => true, 5, error 0
        ///   "t/dangling" (links followed) => false, ENOENT (ERROR_FILE_NOT_FOUND)
        bool Size(unsigned long long* oSize) const;
        bool Size(unsigned long long* oSize, int* oError) const;
        bool ModificationTime(long long* oSeconds, long* oNanoseconds) const;
        bool ModificationTime(long long* oSeconds, long* oNanoseconds, int* oError) const;

    private:
        friend class KivXalFileWalk;
        explicit Entry(const void* iState) : _state(iState) {}
        const void* _state;
    };

    /// A folder that could not be read, or a loop; valid while the failure
    /// callable runs.
    class KIVXAL_EXPORT Failure {
    public:
        /// The folder, as its entry's Path gives it (the top folder as given):
        ///   "t/closed" (mode 000)    => "t/closed", EACCES, "Permission denied"
        ///   top "missing"            => "missing", ENOENT, "No such file or directory"
        ///   "t/sub/up" (link to "t") => "t/sub/up", ELOOP, "file system loop", repeats "t"
        const char* Path() const;
        /// The system's error number (errno, or the Win32 error code); for a
        /// loop ELOOP (ERROR_CANT_RESOLVE_FILENAME on Windows).
        int Error() const;
        /// The system's text for Error; "file system loop" for a loop.
        const char* Text() const;
        /// For a loop, the folder of the branch that the entry repeats, as
        /// its Path was given; empty otherwise.
        const char* Repeats() const;

    private:
        friend class KivXalFileWalk;
        explicit Failure(const void* iState) : _state(iState) {}
        const void* _state;
    };

    using EntryCallback = std::function<Action(const Entry&)>;
    using FailureCallback = std::function<void(const Failure&)>;
    using FolderFilter = std::function<bool(const Entry&)>;

    /// No level limit, links followed, all entries, no pattern, failures
    /// not reported.
    KivXalFileWalk();
    ~KivXalFileWalk();
    KivXalFileWalk(const KivXalFileWalk& iOther);
    KivXalFileWalk& operator=(const KivXalFileWalk& iOther);

    /// The deepest level handed: 0 hands the top folder's own entries only;
    /// negative, no limit (the default). Folders at the deepest level are
    /// handed but not entered.
    ///   t/a, t/d/b, t/d/e/c; level 1  => "t/a", "t/d", "t/d/b", "t/d/e"
    KivXalFileWalk& SetMaxLevel(int iLevel);
    /// Follow links (the default): a link to a folder is walked like the
    /// folder, and is Folder. Not followed, a link is Other and never entered.
    /// Either way IsLink tells it, and a dangling link is Other.
    ///   "t/up" -> "t/sub", followed      => Folder, IsLink; then "t/up/..." below it
    ///   "t/up" -> "t/sub", not followed  => Other, IsLink; nothing below it
    /// Not followed, a folder that another process replaces by a link after
    /// its parent was listed is not entered either: a failure with the
    /// system's reason (ENOTDIR on Linux, ERROR_CANT_RESOLVE_FILENAME on
    /// Windows).
    KivXalFileWalk& SetFollowLinks(bool iFollow);
    /// Hand regular files only (File); folders are still walked. Default false.
    KivXalFileWalk& SetFilesOnly(bool iFilesOnly);
    /// Hand only entries whose name matches iPattern, where "*" matches any
    /// run of characters and "?" one character (a UTF-8 sequence, or a byte
    /// that begins none: an overlong form, an encoded surrogate or a value
    /// above U+10FFFF is a character per byte); ASCII letters match either
    /// case on Windows, exactly on POSIX. Folders are walked whether or not
    /// they match. Empty or null: every name (the default). The matching
    /// takes at most the product of the two lengths, whatever the stars.
    ///   "*.tif"   => "a.tif", ".tif"; not "a.tiff", "a.TIF" (POSIX)
    ///   "scan??"  => "scan01", "scan\xC3\xA9" "1"; not "scan1"
    KivXalFileWalk& SetNamePattern(const char* iPattern);
    /// Asked of every folder before it is handed: one for which it returns
    /// false is neither handed nor read (Files only and the pattern hide
    /// folders from the entry callable, not from this one). Empty: every
    /// folder (the default).
    ///   filter "name does not begin with ." => ".git" neither handed nor read
    KivXalFileWalk& SetFolderFilter(FolderFilter iFilter);
    /// Hand files (File) only when their name ends with one of iExtensions,
    /// each with its dot (added when not given), ASCII letters of either
    /// case alike when iIgnoreAsciiCase; other kinds are handed as before.
    /// An empty list: every file (the default).
    ///   {".tif"}, ignoring case  => "a.tif", "b.TIF", ".tif"; not "tif", "a.tiff"
    ///   {"tif"}, exactly         => "a.tif"; not "b.TIF"
    KivXalFileWalk& SetExtensions(const KivListValKivUnicodeString& iExtensions, bool iIgnoreAsciiCase);
    /// Hears of every folder that cannot be read, every loop, and every link
    /// whose target cannot be examined for another reason than its absence
    /// (a link loop: ELOOP; the link is handed first, as Other).
    KivXalFileWalk& OnFailure(FailureCallback iOnFailure);
    /// The most threads that read folders at once, the calling thread one of
    /// them: the others read subfolders ahead of the walk. Whatever the
    /// threads, every callable (entries, failures, the folder filter) runs on
    /// the calling thread, one at a time, and the walk hands, skips, stops and
    /// reports exactly as on one thread, in the same order. What changes: a
    /// folder may be read ahead before the host skips or refuses it (nothing
    /// of it is handed then), and reading ahead goes on until Run returns.
    /// The reads ahead are bounded (four per helper thread and at least 16,
    /// each holding one descriptor), and the helpers end before Run returns.
    ///   1      the calling thread alone: a skipped or refused folder is never read
    ///   N > 1  N - 1 helpers from the start (for storage known to be slow)
    ///   0 or less (the default): the calling thread alone while its reads
    ///          are quick (a local disk); once they are seen to wait for their
    ///          storage (a network share), 7 helpers for the rest of the run
    KivXalFileWalk& SetThreads(int iThreads);

    /// Walks below iTop, handing each entry to iOnEntry. A folder is handed
    /// before it is entered, so a Skip keeps it from being read at all (on
    /// one thread); one that cannot be read or repeats the branch is then a
    /// failure. A top
    /// folder that cannot be read is a failure like any other (one whose
    /// text holds a NUL byte: EINVAL, ERROR_INVALID_NAME on Windows). false
    /// when iOnEntry stopped the walk, true otherwise.
    bool Run(const KivUnicodeString& iTop, const EntryCallback& iOnEntry) const;

private:
    struct KIVXAL_HIDDEN Options;
    std::unique_ptr<Options> _options;
};

#endif
