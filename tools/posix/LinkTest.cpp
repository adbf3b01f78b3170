#include "LinkTest.h"

#include <sys/stat.h>

bool IsLinkItself(const KivUnicodeString& iPath) {
    struct stat status {};
    return ::lstat(iPath.ConvertToChar(), &status) == 0 && S_ISLNK(status.st_mode);
}
