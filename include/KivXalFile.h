// The path object: a path held as directory, name and extension, with the
// directory separator recorded for it, the files it names, the well-known
// directories and a recursive directory search.
#ifndef KivXalFile_h
#define KivXalFile_h

#include "KivCollections.h"
#include "KivExport.h"
#include "KivUnicodeString.h"

#include <cstdint>
#include <functional>
#include <memory>

class KIVXAL_EXPORT KivXalFile {
public:
    // Component selector (bit mask: 7 is the whole path) and kind of an
    // existing entry (Dir, File or Nothing).
    enum KivXalFileDesc { Nothing = 0, Dir = 1, File = 2, Ext = 4 };

    // Separators: "\", "/", ";" and ":".
    static KivUnicodeString _WinDirSep;
    static KivUnicodeString _UnxDirSep;
    static KivUnicodeString _WinPathsSep;
    static KivUnicodeString _UnxPathsSep;

    // --- Separator rules ---------------------------------------------------
    // The operating system's directory separator, computed once per process.
    static const char* GetOSDirectorySeparator();
    // True for "/" and "\" only.
    static bool IsDirectorySeparator(KivUnicodeString iSeparator);
    // "/" for "\", "\" for "/", empty for anything else.
    static KivUnicodeString OppositeSeparator(KivUnicodeString iSeparator);
    // True when iPath holds both "/" and "\".
    static bool HasMixedSeparators(KivUnicodeString iPath);
    // True when iPath holds the opposite of the directory separator iSeparator.
    static bool HasWrongSeparator(KivUnicodeString iPath, KivUnicodeString iSeparator);
    // Rewrites every opposite separator in ioPath to iSeparator; true when
    // there was one. False and no change when iSeparator is no directory separator.
    static bool CorrectSeparators(KivUnicodeString& ioPath, KivUnicodeString iSeparator);
    // The one kind of directory separator iPath uses, else the OS separator.
    static KivUnicodeString GetUniqueOrOSSeparator(KivUnicodeString iPath);

    // --- Path object -------------------------------------------------------
    KivXalFile();
    // A whole path, cut into directory, name and extension.
    explicit KivXalFile(KivUnicodeString iPath);
    // A directory (one trailing separator removed) and a file name; an empty
    // directory decomposes iFileName as a whole path.
    KivXalFile(KivUnicodeString iDirectory, KivUnicodeString iFileName);
    // Copies the components and the descriptor value.
    KivXalFile(const KivXalFile& iOther);
    // Closes an open file.
    virtual ~KivXalFile();
    // Copies the components; the descriptor becomes 0 (an open file of this
    // object is not closed).
    KivXalFile& operator=(const KivXalFile& iOther);

    // Closes an open file, then decomposes iPath (iDirectory empty) or takes
    // iDirectory and the file name iPath.
    void Reset(KivUnicodeString iPath, KivUnicodeString iDirectory);
    // The selected components joined into one string; the reference stays
    // valid with the object but the next call overwrites it.
    const KivUnicodeString& Get(int iDesc) const;
    // True when a selected component is not empty.
    bool Has(int iDesc) const;
    // Copies the selected components of iOther.
    KivXalFile& Set(int iDesc, const KivXalFile& iOther);
    // Replaces one component (Dir, File or Ext; any other value does nothing).
    KivXalFile& Set(KivXalFileDesc iDesc, KivUnicodeString iString);
    // Appends iDirectory below the directory, with the recorded separator between.
    KivXalFile& AddDirectoryToPath(const KivUnicodeString& iDirectory);
    // Kind of the entry the whole path names (Dir when absent and nameless).
    KivXalFileDesc Is() const;
    // Rewrites the directory to iSeparator, reduces doubled separators, and
    // moves the name into the directory when the path names a directory.
    KivXalFileDesc Normalize(KivUnicodeString iSeparator);
    KivXalFileDesc Normalize();
    std::uint32_t GetFDesc() const { return _fDesc; }
    // The separator recorded for this path ("/", "\\" or empty).
    const KivUnicodeString& GetDirSeparator() const { return _dirSep; }

    // --- Path editing ------------------------------------------------------
    // Appends iString to each selected component (bit mask), nothing else.
    KivXalFile& Append(KivXalFileDesc iDesc, KivUnicodeString iString);
    // Cuts the last directory off; true when the directory was shortened.
    bool ChangeUpDirectory(KivUnicodeString* oLastDirectory);
    // Same directory, name and extension.
    bool IsEqualTo(const KivXalFile& iOther) const;
    // A space in the selected directory or name.
    bool HasSpaces(int iDesc) const;
    // Temporary directory (Dir) and a fresh unique name (File).
    void MakeTmp(int iDesc);
    static KivUnicodeString CreateNewUUID();

    // --- File access -------------------------------------------------------
    // 1 opened, 0 not.
    int Open(const char* iMode);
    // Bytes written; 0 without an open file.
    std::uint32_t Write(const char* iBuffer, std::uint32_t iSize);
    // 1 closed, 0 nothing open, -1 failure.
    int Close();
    // File: 0 absent, else 1 | 2 readable | 4 writable | 8 executable.
    // Dir: 1 listable, -1 not. Other selections: -1.
    int Exist(int iDesc) const;
    // 1 deleted, 0 absent, -1 refused or failed.
    int Delete(int iDesc);
    // 1 done, 0 source absent or same path, -1 failure.
    int CopyTo(KivXalFile& ioTarget, bool iOverwrite);
    int MoveTo(KivXalFile& ioTarget, bool iOverwrite);
    // Dir, File or Nothing for iPath as written.
    static KivXalFileDesc IsExisting(KivUnicodeString iPath);

    // --- Well-known directories (read once per process) ------------------
    static const char* GetInstallPath();
    static const char* GetSettingPath();
    static void GetTmpDirectory(KivUnicodeString& oDirectory);
    // Valid until the next call.
    static const char* GetTmpDirectory();

    // --- Directory search --------------------------------------------------
    // Regular files below iDirectory that iFilter(name, false) accepts, in
    // subdirectories that iFilter(name, true) accepts. iDepth: 0 this
    // directory only, n > 0 that many subdirectories at this level, < 0 no limit.
    static KivListValKivUnicodeString LookIntoDirectoryWithNameOrExtensions(
        const KivUnicodeString& iDirectory, const std::function<bool(KivUnicodeString, bool)>& iFilter, int iDepth);
    // Regular files whose name holds iNameOrExtension, in every subdirectory.
    static KivListValKivUnicodeString LookIntoDirectoryWithNameOrExtensions(const KivUnicodeString& iDirectory,
                                                                            KivXalFileDesc iDesc,
                                                                            KivUnicodeString iNameOrExtension,
                                                                            int iDepth);

private:
    class DirectorySearch;

    bool IsOnlyDirOrFullFileWithPath(int iDesc) const;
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
    // Shared by the copies of an object with an open file: the last holder
    // to close it closes the descriptor.
    std::shared_ptr<const void> _fileHolders;
};

#endif
