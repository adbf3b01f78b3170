/// @file
/// Cutting a Unicode string at a separator character, and looking for a text
/// in a string or among its pieces.
///
/// The pieces of a string cut at a character c are its maximal non-empty runs
/// of characters other than c, in order: runs of c, a leading c and a trailing
/// c make no empty piece, and a piece never holds c.
///   "a,b,,c" at ','  => "a", "b", "c"
///   ",a,"    at ','  => "a"
///   "abc"    at ','  => "abc"
///   "" or ",,," at ',' => no piece
#ifndef KivXalStringSplitter_h
#define KivXalStringSplitter_h

#include "KivCollections.h"
#include "KivExport.h"
#include "KivUnicodeString.h"

/// The directory around which SplitDevPath cuts a path: the nearest directory
/// whose name ends in ".tst" (any letter case), or the directory holding it.
enum KivXalDevPathElement : int { dpTstParent = 0, dpTstDir = 1 };

/// Parts of the path that SplitDevPath returns (bits of its mask, in this
/// order): the directories above the element, its name, the ones below it.
enum KivXalDevPathPart : int { dpAbove = 2, dpElement = 4, dpBelow = 8 };

/// Static cutting and searching operations, and an object holding the pieces
/// of one borrowed string.
class KIVXAL_EXPORT KivXalStringSplitter {
public:
    /// Cuts iString at iSeparator into _pieces. iString is not copied: it must
    /// outlive the object, and later changes to it are not reflected.
    KivXalStringSplitter(const KivUnicodeString& iString, KivUnicodeChar iSeparator);
    /// Same string, copies of the separator and of the pieces.
    KivXalStringSplitter(const KivXalStringSplitter& iOther);
    /// Copies like the copy constructor: iOther keeps its pieces.
    KivXalStringSplitter(KivXalStringSplitter&& iOther);
    /// _text is a reference, so the object cannot be reassigned.
    /// @{
    KivXalStringSplitter& operator=(const KivXalStringSplitter&) = delete;
    KivXalStringSplitter& operator=(KivXalStringSplitter&&) = delete;
    /// @}
    /// Releases the pieces; the borrowed string is left alone.
    ~KivXalStringSplitter();

    /// Appends the pieces of iString at iSeparator to *oPieces (when given),
    /// after what it already holds; returns the number of pieces.
    ///   ("a,b,,c", ',') => 3, appends "a", "b", "c"
    ///   ("a,b,",   ',') => 2, appends "a", "b"
    ///   ("abc",    ',') => 1, appends "abc"
    ///   ("",       ',') => 0, appends nothing
    static int SeperateStrings(const KivUnicodeString& iString, KivUnicodeChar iSeparator,
                               KivListValKivUnicodeString* oPieces);

    /// Splits iString at the last occurrence of iSeparator, which must be one
    /// character long. The outputs given receive the text before and after it
    /// (replacing their content); on false they are left untouched.
    ///   ("D:\dir\file.txt", "\") => true, "D:\dir", "file.txt"
    ///   ("a/b/", "/")            => true, "a/b", ""
    ///   ("/usr", "/")            => true, "", "usr"
    ///   ("abc", "/")             => false
    ///   ("a//b", "//") or ("a/b", "") => false (separator not one character)
    ///   ("", "/")                => false
    static bool SplitAfterLast(KivUnicodeString iString, KivUnicodeString iSeparator,
                               KivUnicodeString* oBefore, KivUnicodeString* oAfter);

    /// True when iSubString occurs in iString.
    ///   ("D:/a\b", "/") => true
    ///   ("abc", "d")    => false
    ///   ("abc", "")     => true (an empty text is found at the start)
    static bool Contains(KivUnicodeString iString, KivUnicodeString iSubString);

    /// Number of pieces of iString at iSeparator that contain iSubString.
    ///   ("x.a;y.b;z", ';', ".") => 2
    ///   ("x.a;y.b;z", ';', "q") => 0
    ///   ("", ';', ".")          => 0
    static int CountPositions(const KivUnicodeString& iString, KivUnicodeChar iSeparator,
                              KivUnicodeString iSubString);

    /// 1-based index of the first piece of iString at iSeparator that contains
    /// iSubString; 0 when none does.
    ///   ("x;y.b;z.c", ';', ".") => 2
    ///   ("x.a;y", ';', ".")     => 1
    ///   ("x;y", ';', ".")       => 0
    static int FindPosition(const KivUnicodeString& iString, KivUnicodeChar iSeparator,
                            KivUnicodeString iSubString);

    /// The parts of iPath selected by iParts around the nearest ".tst"
    /// directory (dpTstDir) or the directory holding it (dpTstParent), joined
    /// with the path's own separator. The whole path is taken as directories;
    /// its first component is never examined. Empty when no element is found,
    /// for another iElement, or when iParts selects none of the three parts.
    /// For "D:\ws\app.tst\src\main.cpp":
    ///   dpTstDir,    dpAbove                    => "D:\ws"
    ///   dpTstDir,    dpElement | dpBelow        => "app.tst\src\main.cpp"
    ///   dpTstParent, dpElement                  => "ws"
    ///   dpTstParent, dpAbove | dpBelow          => "D:\app.tst\src\main.cpp"
    ///   dpTstDir,    dpAbove | dpElement | dpBelow => the whole path
    static KivUnicodeString SplitDevPath(const KivUnicodeString& iPath, KivXalDevPathElement iElement,
                                         int iParts);

    /// The string given to the constructor (not owned).
    const KivUnicodeString& _text;
    /// The separator given to the constructor.
    KivUnicodeChar _sepChar;
    /// The pieces of _text at _sepChar, 1-based, filled once by the constructor.
    KivListValKivUnicodeString _pieces;
};

#endif
