// The name pattern of the walk: "*" matches any run of characters, "?" one
// character, every other byte itself, or, ignoring case, either case of an
// ASCII letter. A character is a sequence of strict UTF-8
// (KivUtf8Rule::Strict), or one byte that begins none: an overlong form and
// an encoded surrogate are a character per byte, as find -name counts them
// in a UTF-8 locale, and so is a value above U+10FFFF, which find takes for
// one character.
//   "*.tif",  "a.tif"              => true
//   "scan??", "scan\xC3\xA9x"      => true ("\xC3\xA9" is one character)
//   "?",      "\xE0\x80\x80"        => false; "???" => true (overlong '\0')
//   "*.tif",  "a.TIF"              => false; true ignoring case
// The time is at most the product of the two lengths, whatever the stars.
#ifndef KivXalFileWalkPattern_h
#define KivXalFileWalkPattern_h

#include <cstddef>

// The bytes of the character of iName (iLength bytes) that begins at iAt
// (below iLength): "\xC3\xA9" 2; "\xFF", "\xED\xA0\x80" 1.
std::size_t KivXalNameCharacterLength(const char* iName, std::size_t iLength, std::size_t iAt);

bool KivXalNameMatches(const char* iPattern, std::size_t iPatternLength, const char* iName,
                       std::size_t iNameLength, bool iIgnoreCase);

#endif
