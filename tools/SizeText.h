// A byte count in the library's units, in plain digits however large.
#ifndef SizeText_h
#define SizeText_h

#include "KivUnicodeString.h"

// iBytes in its largest fitting unit, as KivXalTraces::GetSizeWithUnit
// gives it, whole numbers only:
//   10239 => "10239  o", 10240 => "10 Ko", 2^64 - 1 => "17179869183 Go"
KivUnicodeString SizeText(unsigned long long iBytes);

#endif
