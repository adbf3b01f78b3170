/// @file
/// The path object: a path held as directory, name and extension, with the
/// directory separator recorded for it, the files it names, the well-known
/// directories and a recursive directory search.
///
///   KivXalFile path("/data/in/report.txt");
///   path.Get(KivXalFile::Dir)                    => "/data/in"
///   path.Get(KivXalFile::File | KivXalFile::Ext) => "report.txt"
///   KivXalFile mixed("C:\\a/b\\c.txt");
///   mixed.Normalize("/"), then mixed.Get(7)      => "C:/a/b/c.txt"
#ifndef KivXalFile_h
#define KivXalFile_h

#include "KivCollections.h"
#include "KivExport.h"
#include "KivUnicodeString.h"

#include <cstdint>
#include <functional>
#include <memory>

/// A path cut into directory, name and extension (the extension without its
/// dot), and the file it names. A value owned by its caller; one object is not
/// safe for use by two threads at once.
///
/// Both "/" and "\" split a path object's text, on every system. On POSIX a
/// name holding a backslash ("back\slash.tif", which a walk hands byte for
/// byte) therefore cannot be reached through a path object: the object of
/// "t/back\slash.tif" holds the name "slash.tif" in the folder "t/back", and
/// Is, Normalize and the search rewrite that backslash as a separator. The
/// operations on paths as written (CopyPath, MovePath, DeletePath) take such
/// names as they are.
///
/// A path => directory, name, extension (recorded separator):
///   "/data/in/report.txt" => "/data/in", "report", "txt" ("/")
///   "C:\a/b\c.txt"        => "C:\a/b", "c", "txt" ("\")
///   "a.tar.gz"            => "", "a.tar", "gz" (none)
///   ".bashrc"             => "", "", "bashrc"
///   "archive."            => "", "archive", "" (the dot is kept for Get)
///   "/tmp"                => "/", "tmp", "" (the root stays the directory)
///   "/"                   => "/", "", ""
///   "C:\tmp"              => "C:\", "tmp", "" (a drive's root too, "C:/" as well)
///   "C:x"                 => "", "C:x", "" ("C:" is the drive's working directory)
///   "dir/"                => "dir", "", "" ("/")
class KIVXAL_EXPORT KivXalFile {
public:
    /// Component selector (bit mask: 7 is the whole path) and kind of an
    /// existing entry (Dir, File or Nothing).
    enum KivXalFileDesc { Nothing = 0, Dir = 1, File = 2, Ext = 4 };

    /// Separators: "\", "/", ";" and ":". Library-owned statics, alive from
    /// load to unload.
    /// @{
    static KivUnicodeString _WinDirSep;
    static KivUnicodeString _UnxDirSep;
    static KivUnicodeString _WinPathsSep;
    static KivUnicodeString _UnxPathsSep;
    /// @}

    // --- Separator rules ---------------------------------------------------
    /// The operating system's directory separator, computed on the first call
    /// (which must not race another first call). The text belongs to the
    /// library and stays valid until it unloads.
    static const char* GetOSDirectorySeparator();
    /// True for "/" and "\" only.
    static bool IsDirectorySeparator(KivUnicodeString iSeparator);
    /// "/" for "\", "\" for "/", empty for anything else.
    static KivUnicodeString OppositeSeparator(KivUnicodeString iSeparator);
    /// True when iPath holds both "/" and "\".
    static bool HasMixedSeparators(KivUnicodeString iPath);
    /// True when iPath holds the opposite of the directory separator iSeparator.
    static bool HasWrongSeparator(KivUnicodeString iPath, KivUnicodeString iSeparator);
    /// Rewrites every opposite separator in ioPath to iSeparator; true when
    /// there was one. False and no change when iSeparator is no directory separator.
    static bool CorrectSeparators(KivUnicodeString& ioPath, KivUnicodeString iSeparator);
    /// The one kind of directory separator iPath uses, else (none or both)
    /// the OS separator.
    static KivUnicodeString GetUniqueOrOSSeparator(KivUnicodeString iPath);

    // --- Path object -------------------------------------------------------
    /// An empty path, no separator recorded, no open file.
    KivXalFile();
    /// A whole path, cut into directory, name and extension.
    explicit KivXalFile(KivUnicodeString iPath);
    /// A directory (one trailing separator removed) and a file name; an empty
    /// directory decomposes iFileName as a whole path.
    KivXalFile(KivUnicodeString iDirectory, KivUnicodeString iFileName);
    /// Copies the components and the descriptor value; the open file, if any,
    /// is shared and closed by the last holder.
    KivXalFile(const KivXalFile& iOther);
    /// Lets go of an open file (closed when no copy holds it).
    virtual ~KivXalFile();
    /// Copies the components; the descriptor becomes 0 and an open file of
    /// this object is let go (closed when no copy holds it).
    KivXalFile& operator=(const KivXalFile& iOther);

    /// Lets go of an open file, then decomposes iPath (iDirectory empty) or takes
    /// iDirectory and the file name iPath.
    void Reset(KivUnicodeString iPath, KivUnicodeString iDirectory);
    /// The selected components joined into one string: the separator goes
    /// between directory and name (not doubled after the root), the dot
    /// between name and extension, and nothing else is added. The reference
    /// is to a member buffer: valid as long as the object, but the next Get
    /// (also the one inside other members) overwrites it; copy it to keep it.
    /// For "/data/in/report.txt":
    ///   Dir        => "/data/in"          File       => "report"
    ///   Ext        => "txt"               File | Ext => "report.txt"
    ///   Dir | File => "/data/in/report"   Dir | Ext  => "/data/intxt"
    ///   7          => "/data/in/report.txt"   Nothing => ""
    /// For "archive.": File => "archive", File | Ext => "archive.".
    /// For "/tmp": Dir => "/", 7 => "/tmp".
    const KivUnicodeString& Get(int iDesc) const;
    /// What Get(iDesc) gives, as a string of the caller's that no later call
    /// overwrites. Writes nothing of the object: Get's buffer keeps what it
    /// held, and two threads may call it on one object at once.
    ///   KivXalFile path("/data/in/report.txt");
    ///   KivUnicodeString dir = path.GetText(KivXalFile::Dir);  // "/data/in"
    ///   path.Get(KivXalFile::File);                         // dir is still "/data/in"
    KivUnicodeString GetText(int iDesc) const;
    /// True when a selected component is not empty.
    bool Has(int iDesc) const;
    /// Copies the selected components of iOther; returns this object.
    KivXalFile& Set(int iDesc, const KivXalFile& iOther);
    /// Replaces one component (Dir, File or Ext; any other value does
    /// nothing); returns this object.
    KivXalFile& Set(KivXalFileDesc iDesc, KivUnicodeString iString);
    /// Appends iDirectory below the directory, with the recorded separator
    /// between; returns this object.
    KivXalFile& AddDirectoryToPath(const KivUnicodeString& iDirectory);
    /// Kind of the entry the whole path names, asked of the file system (Dir
    /// when absent and nameless, Nothing when absent otherwise).
    KivXalFileDesc Is() const;
    /// Rewrites the directory to iSeparator, records iSeparator as the
    /// path's separator (so the whole path holds no other one), reduces
    /// doubled separators, and moves the name into the directory when the
    /// path names a directory. Returns the kind (Nothing, and no change, when
    /// iSeparator is no directory separator).
    ///   "C:\a/b\c.txt" to "/"  => Nothing (absent), Get(7) "C:/a/b/c.txt"
    ///   "C:/data\x.tif" to "/" => Nothing, Get(7) "C:/data/x.tif"
    ///   "a/x.tif" to "\"       => Nothing, Get(7) "a\x.tif"
    ///   "C:\a/b\c.txt" to "\"  => Nothing, Get(7) "C:\a\b\c.txt"
    ///   "/usr//share/" to "/"  => Dir, Get(Dir) "/usr/share", no name
    ///   "/tmp" to "/"          => Dir, Get(Dir) "/tmp", no name
    ///   "C:\a/b\c.txt" to "x"  => Nothing, unchanged
    KivXalFileDesc Normalize(KivUnicodeString iSeparator);
    /// Normalize to the operating system's separator.
    KivXalFileDesc Normalize();
    /// Descriptor of the file opened by Open; 0 when none is open.
    std::uint32_t GetFDesc() const { return _fDesc; }
    /// The separator recorded for this path ("/", "\" or empty). The
    /// reference is to a member, valid as long as the object.
    const KivUnicodeString& GetDirSeparator() const { return _dirSep; }

    // --- Path editing ------------------------------------------------------
    /// Appends iString to each selected component (bit mask), nothing else:
    /// no separator, no dot. Returns this object.
    KivXalFile& Append(KivXalFileDesc iDesc, KivUnicodeString iString);
    /// Cuts the last directory off; true when the directory was shortened.
    /// *oLastDirectory (when given) receives the directory cut off, also when
    /// shortening would leave the directory empty and false is returned.
    bool ChangeUpDirectory(KivUnicodeString* oLastDirectory);
    /// Same directory, name and extension (separators compared as written).
    bool IsEqualTo(const KivXalFile& iOther) const;
    /// A space in the selected directory or name (the extension is not searched).
    bool HasSpaces(int iDesc) const;
    /// Temporary directory (Dir) and a fresh unique name (File); the
    /// extension is kept and no file is created.
    void MakeTmp(int iDesc);
    /// The text of a new random UUID.
    static KivUnicodeString CreateNewUUID();

    // --- File access -------------------------------------------------------
    // Open, Write, Close, Exist, Delete, CopyTo and MoveTo record on the
    // calling thread why they failed; GetLastSystemError tells it.
    // When memory runs out, Open, Exist, Delete, CopyTo, MoveTo,
    // IsExisting, CopyPath, MovePath and DeletePath may let std::bad_alloc
    // through (they build the path's text and names); the files are then as
    // they were: nothing was opened, written, copied, moved or removed.
    // Write, Close and the two reason calls let nothing through.

    /// Opens the whole path with the C open mode iMode ("r", "w", "a", ...).
    /// 1 opened, 0 not. A file open before is let go (closed when no copy
    /// holds it); close it first to learn whether its close failed.
    int Open(const char* iMode);
    /// Writes iSize bytes of iBuffer to the open file. Bytes written; 0
    /// without an open file or on failure.
    std::uint32_t Write(const char* iBuffer, std::uint32_t iSize);
    /// 1 closed, 0 nothing open, -1 failure (the descriptor is dropped anyway).
    /// While a copy holds the file, 1: the last holder closes it.
    int Close();
    /// File: 0 absent, else 1 | 2 readable | 4 writable | 8 executable
    /// (links followed: a dangling link is absent).
    /// Dir: 1 listable, -1 not. Other selections: -1. What the system
    /// answers is no failure: an absent path records none, a path the
    /// system refuses to examine (a folder on its way that may not be
    /// searched, a link loop) records the reason; the rights are answers.
    int Exist(int iDesc) const;
    /// Closes an open file, then removes the file; iDesc must select Dir and
    /// File. A link is removed itself, dangling or not, as rm removes it.
    /// 1 deleted, 0 absent, -1 refused or failed (also when the system
    /// refuses to tell whether the file is there: EACCES on the way, EIO).
    int Delete(int iDesc);
    /// Copies the file to the path of ioTarget, replacing an existing target
    /// only with iOverwrite. 1 done, 0 source absent or same path, -1 failure
    /// (also for a source with an open file, and when the system refuses to
    /// tell whether the source or the target is there). A failure leaves the
    /// target as it was; a copy in place is never reported as failed.
    int CopyTo(KivXalFile& ioTarget, bool iOverwrite);
    /// Moves the file like CopyTo copies it; neither object changes its path.
    /// A link is moved itself, dangling or not, as mv moves it. A failure
    /// leaves the source and the target as they were. Across file systems
    /// the copy reaches the disk before the source is removed; 1 with a
    /// reason recorded tells that the move is done but the old target could
    /// not be removed and stays beside the target as ".kiv-<uuid>.tmp".
    /// Where the file system ignores case, a target naming the file itself
    /// in other letter case renames it (CopyTo has nothing to do there):
    ///   a.TXT => A.txt  gives 1 and the file is A.txt
    ///   A.txt => A.txt  gives 0
    int MoveTo(KivXalFile& ioTarget, bool iOverwrite);
    /// Dir, File or Nothing for iPath as written (not decomposed or corrected).
    static KivXalFileDesc IsExisting(KivUnicodeString iPath);

    /// Why the calling thread's last file operation (Open, Write, Close,
    /// Exist, Delete, CopyTo, MoveTo) failed: the system's error number
    /// (errno on POSIX, the Win32 code on Windows); 0 after one that was
    /// done or had nothing to do. An operation that did not do what it was
    /// asked tells why, a result of 0 included (a source or file that is
    /// absent). Refusals of the library give the error the system gives for
    /// the same: an existing target without overwrite EEXIST
    /// (ERROR_FILE_EXISTS), a source with an open file EBUSY (ERROR_BUSY),
    /// Write without an open file EBADF (ERROR_INVALID_HANDLE), a selection
    /// the operation cannot act on EINVAL (ERROR_INVALID_PARAMETER). Each
    /// thread has its own; the results of the operations are unchanged.
    ///
    ///     KivXalFile source("in.txt"), target("saved/in.txt");
    ///     if (source.CopyTo(target, false) != 1)  // saved/in.txt is there
    ///         std::printf("%d %s\n", KivXalFile::GetLastSystemError(),  // 17 File exists
    ///                     KivXalFile::GetLastSystemErrorText());
    static int GetLastSystemError();
    /// The system's text for GetLastSystemError, UTF-8, without a final line
    /// end or dot ("No space left on device"; on Windows the system's
    /// message in its language); "" after a success. Valid until the
    /// thread's next file operation.
    static const char* GetLastSystemErrorText();

    // --- Operations on paths as written ----------------------------------
    /// What CopyPath, MovePath or DeletePath did, and the system's reason
    /// when it did not do it. A value: copy it, keep it, read it on any
    /// thread.
    class KIVXAL_EXPORT Outcome {
    public:
        /// What happened:
        ///   Done          the file was copied, moved or deleted
        ///   SameFile      the two paths name one file (the same text, a
        ///                 link, a hard link, another spelling): nothing done
        ///   TargetExists  something is at the target and stays there: a
        ///                 file without iOverwrite, a directory in any case
        ///   SourceAbsent  the source, or a folder on its way, is missing
        ///                 (for CopyPath a dangling link too)
        ///   NotAFile      the source is a directory, a device, a FIFO or a
        ///                 socket (for CopyPath what a link leads to;
        ///                 MovePath and DeletePath act on a link itself)
        ///   Refused       the request is not allowed as made: an empty
        ///                 path, one the system takes for none (holding a
        ///                 NUL, too long), a right the caller lacks (a
        ///                 folder on the way to the source or the target
        ///                 that may not be searched), a read-only file
        ///                 system or file, a file in use
        ///   Failed        the system tried and failed: the target's folder
        ///                 is missing, the disk or a quota is full, I/O
        ///                 (also when it fails to tell whether the source or
        ///                 the target is there)
        enum Kind { Done, SameFile, TargetExists, SourceAbsent, NotAFile, Refused, Failed };

        /// iKind with the system's error iError and its text.
        Outcome(Kind iKind, int iError);
        Kind GetKind() const { return _kind; }
        /// The system's error (errno on POSIX, the Win32 code on Windows): 0
        /// for Done and SameFile, except a move done whose old target could
        /// not be removed afterwards: it stays beside the target as
        /// ".kiv-<uuid>.tmp" and Error tells why. Where the library decides,
        /// the error the system gives for the same: TargetExists EEXIST
        /// (ERROR_FILE_EXISTS), NotAFile EISDIR for a directory
        /// (ERROR_ACCESS_DENIED) and EINVAL for the others
        /// (ERROR_NOT_SUPPORTED), an empty path EINVAL
        /// (ERROR_INVALID_PARAMETER).
        int Error() const { return _error; }
        /// The system's text for Error(), UTF-8, without a final line end or
        /// dot; "" for 0. Owned by the library, valid until the process ends.
        const char* Text() const { return _text; }

    private:
        Kind _kind;
        int _error;
        const char* _text;
    };

    /// Copies the file iFrom to iTo as CopyTo copies it (an existing target
    /// replaced only with iOverwrite, and only by a complete copy), the
    /// texts going to the system as written: on POSIX a backslash is a
    /// character of a name; on Windows both separators separate, and a name
    /// ending with a dot or a space is the one its folder lists. The thread's
    /// last error (GetLastSystemError) is left as it was. On POSIX:
    ///   ("in.tif", "out.tif", false)                 => Done, 0, ""
    ///   ("t/back\slash.tif", "u/b.tif", false)        => Done: the file back\slash.tif of t
    ///   ("in.tif", "out.tif", false), out.tif there  => TargetExists, EEXIST, "File exists"
    ///   ("in.tif", "dir", true), dir a directory     => TargetExists, EEXIST
    ///   ("in.tif", "./in.tif", true)                 => SameFile, 0
    ///   ("missing.tif", "out.tif", false)            => SourceAbsent, ENOENT
    ///   ("dir", "out", false)                        => NotAFile, EISDIR
    ///   ("", "out.tif", false)                       => Refused, EINVAL
    ///   ("in.tif", "locked/out.tif", false), locked not writable => Refused, EACCES
    ///   ("in.tif", "gone/out.tif", false)            => Failed, ENOENT
    ///   ("in.tif", "full/out.tif", false), its disk full => Failed, ENOSPC
    static Outcome CopyPath(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, bool iOverwrite);
    /// Moves the file iFrom to iTo as MoveTo moves it (across file systems
    /// the complete copy takes the target's name before the source goes), the
    /// texts taken as CopyPath takes them. A link (on Windows a symbolic link
    /// or a junction) is moved itself, dangling or not, whatever it leads to,
    /// as mv moves it. A directory is
    /// NotAFile on one file system as across two (MoveTo renames one on one
    /// file system). Where the file system ignores case, a target naming the
    /// file itself in other letter case renames it.
    ///   ("in.tif", "/mnt/usb/in.tif", false)         => Done
    ///   ("in.tif", "kept/in.tif", false), one there  => TargetExists, EEXIST
    ///   ("dir", "/mnt/usb/dir", false)               => NotAFile, EISDIR
    ///   ("a.TIF", "A.tif", false) where case is ignored => Done, the file is A.tif
    static Outcome MovePath(const KivUnicodeString& iFrom, const KivUnicodeString& iTo, bool iOverwrite);
    /// Removes the file iPath as Delete removes it (a link itself, dangling or
    /// not, whatever it leads to), the text taken as CopyPath
    /// takes it.
    ///   ("t/back\slash.tif")                          => Done (POSIX)
    ///   ("missing.tif")                               => SourceAbsent, ENOENT
    ///   ("dir")                                       => NotAFile, EISDIR
    ///   ("locked/a.tif"), locked not writable         => Refused, EACCES
    static Outcome DeletePath(const KivUnicodeString& iPath);

    // --- Well-known directories (read once per process) ------------------
    /// The value of KivInstallPath at the first call (empty when unset). The
    /// text belongs to the library and stays valid until it unloads.
    static const char* GetInstallPath();
    /// The value of KivUserSettingPath, cached and owned like GetInstallPath.
    static const char* GetSettingPath();
    /// Assigns the temporary directory to oDirectory: ZIB_PUK_TMP, else
    /// KivTemp, else the system's, determined at the first call.
    static void GetTmpDirectory(KivUnicodeString& oDirectory);
    /// The temporary directory as text, owned by the library: valid until the
    /// next call, which rewrites it (not for concurrent callers).
    static const char* GetTmpDirectory();

    // --- Directory search --------------------------------------------------
    /// Whole paths of the regular files below iDirectory that iFilter(name,
    /// false) accepts, in subdirectories that iFilter(name, true) accepts, in
    /// the order the system lists them, a subdirectory's files where it was
    /// met. iDepth: 0 this directory only, n > 0 that many subdirectories at
    /// this level (each entered one is searched with the count left), < 0 no
    /// limit. A directory that cannot be read gives an empty list and a line
    /// on standard output. See ForEachFileInDirectory for the rules of a walk.
    static KivListValKivUnicodeString LookIntoDirectoryWithNameOrExtensions(
        const KivUnicodeString& iDirectory, const std::function<bool(KivUnicodeString, bool)>& iFilter,
        int iDepth);
    /// Regular files whose name holds iNameOrExtension, in every subdirectory
    /// within iDepth; iDesc takes no part. An unreadable directory gives an
    /// empty list silently.
    static KivListValKivUnicodeString LookIntoDirectoryWithNameOrExtensions(
        const KivUnicodeString& iDirectory, KivXalFileDesc iDesc, KivUnicodeString iNameOrExtension,
        int iDepth);

    /// What the streaming search hands each file to: the file's whole path,
    /// valid during the call. Returning false stops the search.
    using FoundFile = std::function<bool(const KivUnicodeString& iPath)>;
    /// The filter form of LookIntoDirectoryWithNameOrExtensions, handing each
    /// path to iFound as it is found instead of gathering a list: same
    /// selection, depth rule, order and messages. Returns false when iFound
    /// stopped the search, true otherwise (an unreadable directory included).
    ///
    /// The rules of every form of the search:
    /// - The given directory is normalised once (separators of the system,
    ///   doubled ones reduced; a root stays one: "/", "C:\"). Below it a path is its
    ///   directory's path, the separator and the entry's name as the system
    ///   lists it: a backslash in a name is an ordinary character.
    /// - An entry is a directory or a regular file as the system tells after
    ///   following links; anything else (dangling link, FIFO, socket, device)
    ///   is passed over without asking iFilter. "." and ".." never reach it.
    /// - A directory already open higher on the branch (same device and
    ///   inode, met again through a link or a file system mounted inside
    ///   itself) is not entered again, at any depth.
    /// - Each directory is read whole when it is entered, and its
    ///   subdirectories are opened by their own names relative to it (one
    ///   lookup each). At most 16 directories of the branch stay open; one
    ///   given up is opened again when the search comes back to it, checked
    ///   to be the directory it was, so trees of any depth are searched whole
    ///   with a bounded number of descriptors, paths longer than the system
    ///   opens at once included (such paths are handed over as they are).
    /// - Stopping ends the walk at once: nothing more is read or asked.
    /// - What iFilter or iFound throws passes through; an empty iFilter
    ///   raises std::bad_function_call when the first entry reaches it.
    ///
    ///     // Print the first ten C++ sources below src, at any depth.
    ///     int left = 10;
    ///     KivXalFile::ForEachFileInDirectory(
    ///         "src", [](KivUnicodeString iName, bool iDir) { return iDir || iName.FindPosition(".cpp", 0) >
    ///         0; }, -1, [&](const KivUnicodeString& iPath) {
    ///             std::puts(iPath.ConvertToChar());
    ///             return --left > 0;
    ///         });
    static bool ForEachFileInDirectory(const KivUnicodeString& iDirectory,
                                       const std::function<bool(KivUnicodeString, bool)>& iFilter, int iDepth,
                                       const FoundFile& iFound);
    /// The text form, streaming likewise (silent on unreadable directories).
    static bool ForEachFileInDirectory(const KivUnicodeString& iDirectory, KivXalFileDesc iDesc,
                                       KivUnicodeString iNameOrExtension, int iDepth,
                                       const FoundFile& iFound);

private:
    // The walk of one search; not part of the interface.
    class KIVXAL_HIDDEN DirectorySearch;
    // The owner of an open file, shared by the copies that hold it.
    class KIVXAL_HIDDEN OpenFile;

    bool IsOnlyDirOrFullFileWithPath(int iDesc) const;
    // The selected components joined into oPath, as Get and GetText give them.
    KIVXAL_HIDDEN void Compose(int iDesc, KivUnicodeString& oPath) const;
    // The separator Get joins with: _dirSep, else the one the directory uses.
    const KivUnicodeString& JoinSeparator() const;
    static const KivUnicodeString& UniqueOrOSSeparator(const KivUnicodeString& iPath);
    void SplitWholePath(KivUnicodeString&& iPath);
    void SplitExtension();
    // Rewrites _dir to iSeparator and reduces doubled separators.
    void NormalizeDirectory(const KivUnicodeString& iSeparator);
    // The name is followed by a dot that the empty extension does not show.
    bool HasNameDot() const { return _trailingDot && _ext.IsEmpty(); }

    static KivUnicodeString _empty;

    KivUnicodeString _dir;
    KivUnicodeString _name;
    KivUnicodeString _ext;
    KivUnicodeString _dirSep;
    mutable KivUnicodeString _getResult;
    std::uint32_t _fDesc = 0;
    // The name ended with a dot ("archive."): name and extension together
    // are written with that dot again.
    bool _trailingDot = false;
    // The owner of the open file (an OpenFile), shared by the copies of the
    // object: the last holder to let go of it closes it. _fDesc is its
    // descriptor (GetFDesc reads it).
    std::shared_ptr<const void> _file;
};

#endif
