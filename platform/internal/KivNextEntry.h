// The step of an open directory listing that each system reads its own way.
#ifndef KivNextEntry_h
#define KivNextEntry_h

#include "KivDirectory.h"

enum class KivNextEntry { Name, End, Failed };

// Reads the next entry of the listing iHandle of a _KivDirectory: its name,
// terminated, into oEntry (KivMaxEntryName bytes) and, when oKind is given,
// its kind as far as the listing tells it. End after the last entry, Failed
// on a read error; the caller then releases the listing.
KivNextEntry KivReadNextEntry(void* iHandle, char* oEntry, KivEntryKind* oKind);

#endif
