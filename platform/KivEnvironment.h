/// @file
/// Environment and temporary directory of the platform.
#ifndef KivEnvironment_h
#define KivEnvironment_h

#include "KivExport.h"
#include "KivUnicodeString.h"

/// The value of iName, or nullptr when it is unset. The text is a copy kept
/// for the life of the process, so a later change of the variable does not
/// invalidate it.
KIVXAL_EXPORT const char* KivGetEnv(const char* iName);
/// Assigns the value of iName to *oValue (empty when unset); true when set.
KIVXAL_EXPORT bool KivGetEnvU(const char* iName, KivUnicodeString* oValue);
/// Hands over a new string holding the temporary directory (TMPDIR when set
/// and not empty, else "/tmp") in *oDirectory; the caller deletes it.
/// Returns 0, or -1 with *oDirectory nullptr.
KIVXAL_EXPORT int KivGetTempDirectory(KivUnicodeString** oDirectory);

#endif
