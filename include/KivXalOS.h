/// @file
/// The table of known operating systems: a small tree of static entries, one of
/// which is the operating system the library is built for.
#ifndef KivXalOS_h
#define KivXalOS_h

#include "KivExport.h"
#include "KivUnicodeString.h"

/// Abstract entry of the table. Entries are static objects that are never
/// deleted through a KivXalOS pointer, so the destructor is protected and not
/// virtual.
class KIVXAL_EXPORT KivXalOS {
public:
    /// Constructions and assignments only set up the dynamic type; the
    /// entries a host uses are the library's static ones (GetOS).
    /// @{
    KivXalOS() = default;
    KivXalOS(const KivXalOS&) = default;
    KivXalOS(KivXalOS&&) = default;
    KivXalOS& operator=(const KivXalOS&) { return *this; }
    KivXalOS& operator=(KivXalOS&&) { return *this; }
    /// @}

    /// The entry's name, static text (valid for the life of the process).
    virtual const char* GetName() const = 0;
    /// The entry's OS directory code, static text, or nullptr when it has none.
    virtual const char* GetDir() const = 0;
    /// The parent entry, or nullptr for a root.
    virtual const KivXalOS* GetParent() const = 0;

    /// True when iName, once corrected, is this entry's name or directory code
    /// (letter case ignored).
    bool ChkNameOrDir(const KivUnicodeString& iName) const;

    /// The first of the four entries that iName designates, or nullptr. The
    /// entries are static: the pointer stays valid until unload.
    static const KivXalOS* GetOS(const KivUnicodeString& iName);
    /// Slot iIndex of the table: 0 the current entry, 1 WINDOWS, 2 UNIX,
    /// 3 LINUX, 4 ARM. Any other index gives nullptr.
    static const KivXalOS* GetOS(int iIndex);
    /// Replaces ioName by its canonical form, or empties it when it is no
    /// known OS name or directory code.
    static void CorrectOSName(KivUnicodeString& ioName);
    /// The table as lines indented by one tab per ancestor, the current entry
    /// marked; no line end after the last line.
    static KivUnicodeString Dump();
    /// The value of TolkOS_Runtime, read on the first call; nullptr when unset.
    /// The text is a copy kept by the library for the life of the process.
    static const char* GetCurrentOSDir();

protected:
    ~KivXalOS() = default;
};

/// The WINDOWS entry: no directory code, no parent; the current entry.
class KIVXAL_EXPORT KivXalOSWindows final : public KivXalOS {
public:
    /// Name, directory code and parent of this entry, as described above.
    /// @{
    const char* GetName() const override;
    const char* GetDir() const override;
    const KivXalOS* GetParent() const override;
    /// @}
};

/// The UNIX entry: no directory code, no parent; not found by name.
class KIVXAL_EXPORT KivXalOSUnix final : public KivXalOS {
public:
    /// Name, directory code and parent of this entry, as described above.
    /// @{
    const char* GetName() const override;
    const char* GetDir() const override;
    const KivXalOS* GetParent() const override;
    /// @}
};

/// The LINUX entry: no directory code, parent UNIX.
class KIVXAL_EXPORT KivXalOSLinux final : public KivXalOS {
public:
    /// Name, directory code and parent of this entry, as described above.
    /// @{
    const char* GetName() const override;
    const char* GetDir() const override;
    const KivXalOS* GetParent() const override;
    /// @}
};

/// The ARM entry: directory code "linux_m64", parent LINUX.
class KIVXAL_EXPORT KivXalOSArm final : public KivXalOS {
public:
    /// Name, directory code and parent of this entry, as described above.
    /// @{
    const char* GetName() const override;
    const char* GetDir() const override;
    const KivXalOS* GetParent() const override;
    /// @}
};

#endif
