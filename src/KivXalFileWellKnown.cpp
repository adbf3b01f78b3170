// The well-known installation, settings and temporary directories.
#include "KivXalFile.h"

#include "KivEnvironment.h"
#include "KivFileSystem.h"
#include "KivXalFileRules.h"

using namespace KivXalFileRules;

namespace {

// The first source that is not empty wins: ZIB_PUK_TMP, then KivTemp, then the platform's
// directory; the result is empty when none gives a text.
KivUnicodeString ReadTmpDirectory() {
    KivUnicodeString directory;
    KivGetEnvU("ZIB_PUK_TMP", &directory);
    if (directory.IsEmpty()) KivGetEnvU("KivTemp", &directory);
    if (directory.IsEmpty()) {
        KivUnicodeString* platform = nullptr;
        if (KivGetTempDirectory(&platform) >= 0 && platform) directory = *platform;
        // The string is ours to delete whether or not the call succeeded; deleting a null pointer
        // does nothing.
        delete platform;
    }
    return directory;
}

// Computed at the first call and kept, so both forms of GetTmpDirectory go on giving the same
// directory when the environment changes later.
const KivUnicodeString& TmpDirectory() {
    static const CachedText directory{ReadTmpDirectory()};
    return directory.text;
}

}  // namespace

// The variable is read at the first call only.
const char* KivXalFile::GetInstallPath() {
    static const CachedText path{KivUnicodeString(KivGetEnv("KivInstallPath"))};
    return path.text.ConvertToChar();
}

const char* KivXalFile::GetSettingPath() {
    static const CachedText path{KivUnicodeString(KivGetEnv("KivUserSettingPath"))};
    return path.text.ConvertToChar();
}

void KivXalFile::GetTmpDirectory(KivUnicodeString& oDirectory) {
    oDirectory = TmpDirectory();
}

const char* KivXalFile::GetTmpDirectory() {
    return TmpDirectory().ConvertToChar();
}
