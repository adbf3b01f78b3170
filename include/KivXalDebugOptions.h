/// @file
/// Statistics and debug mode of the framework's components, chosen through the
/// environment variable KIV_XAL_STAT_COUNTER (read once per process).
#ifndef KivXalDebugOptions_h
#define KivXalDebugOptions_h

#include "KivExport.h"
#include "KivUnicodeString.h"

/// The statistics mode (plain values, not bits).
enum KivXalStatCounterDbg {
    DbgNo = 0,           ///< no processing at all
    DbgNoErr = 1,        ///< dump the resulting table without errors
    DbgYes = 2,          ///< standard dump with the objects' lifecycle
    DbgNoDump = 3,       ///< process, but do not dump the table
    DbgMemoryCheck = 4,  ///< memory check
    DbgFull = 5          ///< dump all construction and destruction
};

/// The mode for the class iName: DbgFull when the variable's text contains
/// iName, else the process-wide mode. An empty iName gives the process-wide
/// mode. The first call reads the variable and must not overlap another call;
/// once it has been called, a help banner is printed on standard output when
/// the library unloads (unless the mode is DbgNoDump).
KIVXAL_EXPORT KivXalStatCounterDbg GetDebugOptions(KivUnicodeString iName);

/// The variable's text as read, letter case kept; the empty text before the
/// first GetDebugOptions call. The text belongs to the library; once
/// GetDebugOptions has been called it stays valid until the library unloads.
KIVXAL_EXPORT const char* DumpDebugOptions();

#endif
