// Whether a path as written names a symbolic link itself.
#ifndef LinkTest_h
#define LinkTest_h

#include "KivUnicodeString.h"

// iPath itself is a symbolic link (on Windows a name-surrogate reparse
// point: a symbolic link or a junction), whatever it leads to, or none:
//   "ln" (a link to a folder) => true, "ln/" => false (the slash follows it)
bool IsLinkItself(const KivUnicodeString& iPath);

#endif
