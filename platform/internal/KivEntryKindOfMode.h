// The kind of entry a status mode word tells.
#ifndef KivEntryKindOfMode_h
#define KivEntryKindOfMode_h

#include "KivDirectory.h"
#include "KivExport.h"

#include <sys/types.h>

// Directory, Regular or Other (never Unknown).
KIVXAL_EXPORT KivEntryKind KivEntryKindOfMode(mode_t iMode);

#endif
