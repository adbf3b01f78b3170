// Whether a path names a symbolic link itself, for the file operations that
// act on a link rather than on what it leads to.
#ifndef KivLinkItself_h
#define KivLinkItself_h

#include "KivUnicodeString.h"

// What iPath names itself, its last link not followed:
//   a symbolic link, dangling or a loop too => 1
//   anything else                           => 0
//   nothing that can be examined            => -1, the system's error telling why
// On Windows a link is a symbolic link or a junction.
int KivIsSymbolicLink(const KivUnicodeString& iPath);

#endif
