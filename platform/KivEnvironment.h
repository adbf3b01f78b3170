/// @file
/// Environment and temporary directory of the platform.
#ifndef KivEnvironment_h
#define KivEnvironment_h

#include "KivExport.h"
#include "KivUnicodeString.h"

/// The value of iName, or nullptr when it is unset. The text is a copy kept
/// for the life of the process, so a later change of the variable does not
/// invalidate it. On Windows the name and the value go through the wide
/// environment calls: the value comes back as UTF-8 (WTF-8 for a lone
/// surrogate), and a name that is not UTF-8 is unset.
KIVXAL_EXPORT const char* KivGetEnv(const char* iName);
/// Assigns the value of iName to *oValue (empty when unset); true when set.
KIVXAL_EXPORT bool KivGetEnvU(const char* iName, KivUnicodeString* oValue);
/// Hands over a new string holding the temporary directory in *oDirectory;
/// the caller deletes it. POSIX: TMPDIR when set and not empty, else "/tmp".
/// Windows: the folder GetTempPathW names (from TMP, TEMP or USERPROFILE,
/// else the Windows folder), with the final backslash it ends with.
/// Returns 0, or -1 with *oDirectory nullptr.
KIVXAL_EXPORT int KivGetTempDirectory(KivUnicodeString** oDirectory);

#endif
