// The 8-bit (UTF-8) text of a library string, for the tests' comparisons.
#ifndef KivTestText_h
#define KivTestText_h

#include "KivUnicodeString.h"

#include <string>

namespace kivtest {

inline std::string Text(const KivUnicodeString& iText) {
    return iText.ConvertToChar();
}

}  // namespace kivtest

#endif
