// The 8-bit text of a path as handed to the system.
#ifndef KivSystemPath_h
#define KivSystemPath_h

#include "KivUnicodeString.h"

// The path's 8-bit text, or nullptr when it holds a NUL character: the system
// would silently cut the path there and act on another file (errno is then
// EINVAL).
const char* KivSystemPath(const KivUnicodeString& iPath);

#endif
