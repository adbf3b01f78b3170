// The name pattern of the walk: "*" matches any run of characters, "?" one
// character (a UTF-8 sequence, or one byte that begins none), every other
// byte itself, or, ignoring case, either case of an ASCII letter.
//   "*.tif",  "a.tif"          => true
//   "scan??", "scan\xC3\xA9x"  => true ("\xC3\xA9" is one character)
//   "*.tif",  "a.TIF"          => false; true ignoring case
// The time is at most the product of the two lengths, whatever the stars.
#ifndef KivXalFileWalkPattern_h
#define KivXalFileWalkPattern_h

#include <cstddef>

bool KivXalNameMatches(const char* iPattern, std::size_t iPatternLength, const char* iName,
                       std::size_t iNameLength, bool iIgnoreCase);

#endif
