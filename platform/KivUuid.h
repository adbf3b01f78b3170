/// @file
/// Random (version 4) UUIDs from the system's cryptographic random source.
#ifndef KivUuid_h
#define KivUuid_h

#include "KivExport.h"

/// One identifier, a value of 16 bytes.
class KIVXAL_EXPORT KivUuid {
public:
    /// A new identifier.
    KivUuid();
    /// Writes the 36-character text form, lower case, terminated, into oText
    /// (at least 39 bytes): "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", y one of 8, 9, a, b.
    /// iFormat is unused. Returns 0.
    int UUID_to_chaine(char* oText, int iFormat) const;

private:
    unsigned char _bytes[16];
};

#endif
