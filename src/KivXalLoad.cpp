// What the library constructs at load, in order; destroyed in reverse.
//
// C++ orders static objects only within one file, so every static object of
// the library whose order matters is defined here, in its step, and nowhere
// else. Later steps go below the earlier ones.
#include "KivXalLoad.h"
#include "KivXalFile.h"
#include "KivXalSeparators.h"

#include "KivEnvironment.h"

namespace {

// Fills the 8-bit view at once, so that threads reading the string later write nothing.
KivUnicodeString WithView(KivUnicodeString iText) {
    iText.ConvertToChar();
    return iText;
}

}  // namespace

// Step 1: the separator strings of the path object.
KivUnicodeString KivXalFile::_WinDirSep =
    WithView(KivUnicodeString(KivUnicodeChar(KivXalSeparators::kWinDir), 1));
KivUnicodeString KivXalFile::_UnxDirSep =
    WithView(KivUnicodeString(KivUnicodeChar(KivXalSeparators::kUnxDir), 1));
KivUnicodeString KivXalFile::_WinPathsSep =
    WithView(KivUnicodeString(KivUnicodeChar(KivXalSeparators::kWinPaths), 1));
KivUnicodeString KivXalFile::_UnxPathsSep =
    WithView(KivUnicodeString(KivUnicodeChar(KivXalSeparators::kUnxPaths), 1));
KivUnicodeString KivXalFile::_empty("");

// Step 2: the debug option text, then the banner, which runs before the text goes.
KivUnicodeString KivXalLoad::DebugOptionText;
KivXalLoad::DebugBanner KivXalLoad::DebugBannerAtUnload;

// Step 3: the thread services.
KivMutex KivXalLoad::MainThreadMutex(0, 1, 0);
KivMutex KivXalLoad::ConcurrentUseMutex(0, 1, 0);
const char* const KivXalLoad::MultithreadingSetting = KivGetEnv("KIV_XAL_MULTITHREADING");
const KivUnicodeString KivXalLoad::MultithreadingPrefix("#### XAL_MULTITHREADING : ");
const bool KivXalLoad::OutOfMainAllowed = AnnounceOutOfMain(MultithreadingSetting, MultithreadingPrefix);
