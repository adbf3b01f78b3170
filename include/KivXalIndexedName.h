/// @file
/// Names of a numbered series: prefix, running index, suffix, the index
/// written with at least a given number of digits, zero-padded:
///   ("frame", ".png", 4): index 12  => "frame0012.png"
///                         index -5  => "frame-005.png" (the sign counts)
///   ("frame", ".png", 0): index 7   => "frame7.png"
/// Widths above KivUnicodeString::KivMaxFormatWidth (4096) count as that
/// limit: a width of 1000000 writes 4096 characters for the number.
#ifndef KivXalIndexedName_h
#define KivXalIndexedName_h

#include "KivExport.h"
#include "KivUnicodeString.h"

#include <cstdint>

/// A name generator of one series; a value owned by its caller.
class KIVXAL_EXPORT KivXalIndexedName {
public:
    /// The series iPrefix, number of at least iWidth digits, iSuffix; index 0.
    KivXalIndexedName(KivUnicodeString iPrefix, KivUnicodeString iSuffix, unsigned int iWidth);
    /// From a name whose file name ends in digits: the digits give the index
    /// and at least the width, the text before them the prefix and the text
    /// after them (an extension with its dot) the suffix.
    ///   ("D:\img\shot012", 0)  => prefix "D:\img\shot", index 12, width 3
    ///   ("frame0042.png", 2)   => prefix "frame", suffix ".png", index 42, width 4
    ///   ("D:\img\shot", 2)     => prefix "D:\img\shot", index 0, width 2
    /// Digits beyond an unsigned 32-bit value read as 4294967295.
    KivXalIndexedName(KivUnicodeString iName, unsigned int iWidth);
    /// Copies prefix, suffix, width and index; the copy advances on its own.
    KivXalIndexedName(const KivXalIndexedName& iOther);
    /// Copies prefix, suffix, width and index; returns this object.
    KivXalIndexedName& operator=(const KivXalIndexedName& iOther);
    /// Releases the members only.
    virtual ~KivXalIndexedName();

    /// The name with iIndex as its number.
    KivUnicodeString GetIndexedName(int iIndex) const;
    /// The name with the stored index (read as an int: above 2147483647 it
    /// prints as a negative number).
    KivUnicodeString GetIndexedName() const;
    /// Advances the stored index by one; 4294967295 wraps to 0.
    void Increment();

    /// Number of digits that end the file name (without extension) of iName.
    ///   "D:\img\shot012" => 3;  "frame12.png" => 2;  "D:\img2\shot" => 0;  "" => 0
    static int IsIndexed(const KivUnicodeString& iName);

private:
    std::uint32_t _index;
    KivUnicodeString _prefix;
    KivUnicodeString _suffix;
    std::uint32_t _width;
};

#endif
