/// @file
/// Path text without the disk: whether a path is absolute, joining a folder
/// and a relative path, and a path's lexically normal form, in the style of
/// either system whatever the system the program runs on. Nothing here asks
/// the file system: links and the working directory play no part.
///
///   KivXalPathText::IsAbsolute("C:\\x", KivXalPathText::Windows)           => true
///   KivXalPathText::Join("/data", "in/a.tif", KivXalPathText::Posix)       => "/data/in/a.tif"
///   KivXalPathText::Lexical("a//b/./../c/", KivXalPathText::Posix)         => "a/c"
///   KivXalPathText::Lexical("C:/x/../y", KivXalPathText::Windows)          => "C:\\y"
#ifndef KivXalPathText_h
#define KivXalPathText_h

#include "KivExport.h"
#include "KivUnicodeString.h"

/// Static operations on the text of paths; every result is a new string
/// owned by the caller. Any text is taken (NUL characters are characters
/// of a name); none is refused.
///
/// In Posix style "/" alone separates, and a backslash is a character of a
/// name. In Windows style both "\" and "/" separate, a path may begin with a
/// drive ("C:", an ASCII letter and a colon) or a share (two separators, a
/// server and a share name: "\\srv\share", and "\\?\UNC\srv\share" with the
/// server and share it names; "\\?\C:" and "\\.\C:" count as shares too),
/// and results are written with "\". Native is the style of the system the
/// library was built for.
class KIVXAL_EXPORT KivXalPathText {
public:
    /// How separators, drives and shares are read.
    enum Style {
        Native,  ///< Windows on Windows, Posix elsewhere
        Posix,   ///< "/" separates; "\" is a character of a name
        Windows  ///< "\" and "/" separate; drives and shares
    };

    /// The path names the same entry whatever the working directory (and,
    /// in Windows style, whatever the current drive):
    ///   Posix:   "/x" => true;  "x", "", "\x", "C:/x" => false
    ///   Windows: "C:\x", "C:/x", "\\srv\share\x", "\\srv" => true
    ///            "C:x", "\x", "/x", "x", "" => false
    static bool IsAbsolute(const KivUnicodeString& iPath, Style iStyle = Native);

    /// iRelative below iFolder, with one separator of the style between
    /// them, as std::filesystem::path's operator/ and os.path.join give it.
    /// No separator is added after a folder that ends with one, nor after a
    /// bare drive; the texts are otherwise kept as written. An empty
    /// iFolder gives iRelative; an absolute iRelative, or in Windows style one
    /// with another drive or share, replaces iFolder; in Windows style one
    /// that begins with a separator keeps only iFolder's drive or share.
    ///   Posix:   ("/data", "a.tif")   => "/data/a.tif"
    ///            ("/data/", "a.tif")  => "/data/a.tif"
    ///            ("/data", "/etc")    => "/etc"
    ///            ("", "a")            => "a"
    ///            ("a", "")            => "a/"
    ///            ("a\", "b")          => "a\/b"
    ///   Windows: ("C:\data", "a.tif") => "C:\data\a.tif"
    ///            ("C:/data/", "a")    => "C:/data/a"
    ///            ("C:", "a")          => "C:a"
    ///            ("C:\data", "D:x")   => "D:x"
    ///            ("C:\data", "c:x")   => "C:\data\x" (the same drive)
    ///            ("C:\data", "\x")    => "C:\x"
    ///            ("\\srv\share\a", "\x") => "\\srv\share\x"
    ///            ("C:\data", "\\srv\share") => "\\srv\share"
    static KivUnicodeString Join(const KivUnicodeString& iFolder, const KivUnicodeString& iRelative,
                                 Style iStyle = Native);

    /// The lexically normal form: written with the style's separator only,
    /// doubled separators and a trailing one removed, "." removed, a name
    /// followed by ".." removed with it, ".." kept at the front of a relative
    /// path and dropped at a root, the drive and the share kept; "." when
    /// nothing is left. The result is its own normal form, and absolute
    /// exactly when iPath is.
    ///   Posix:   "a//b/./c/"     => "a/b/c"
    ///            "a/b/../../.."  => ".."
    ///            "/../a"         => "/a"
    ///            "//a"           => "/a"
    ///            "./", ""        => "."
    ///            "a\..\b"        => "a\..\b" (one name)
    ///   Windows: "C:/a\\b/"      => "C:\a\b"
    ///            "C:\..\x"       => "C:\x"
    ///            "C:a\..\..\x"   => "C:..\x"
    ///            "C:a\.."        => "C:"
    ///            "\\srv\share\..\x" => "\\srv\share\x"
    ///            "//srv//share/" => "\\srv\share"
    ///            "\..\x"         => "\x"
    ///            "a\..\C:x"      => ".\C:x" (a relative path stays relative)
    static KivUnicodeString Lexical(const KivUnicodeString& iPath, Style iStyle = Native);
};

#endif
