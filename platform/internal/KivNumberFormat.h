// Printing one number with a caller's printf-style format, safely: the format
// is parsed and rebuilt, so no format text can reach the C library unchecked.
#ifndef KivNumberFormat_h
#define KivNumberFormat_h

#include <string>

// Writes the formatted text into oText; false when the format is refused.
bool KivFormatNumber(int iValue, const char* iFormat, std::string& oText);
bool KivFormatNumber(unsigned int iValue, const char* iFormat, std::string& oText);
bool KivFormatNumber(long iValue, const char* iFormat, std::string& oText);
bool KivFormatNumber(unsigned long iValue, const char* iFormat, std::string& oText);
bool KivFormatNumber(long long iValue, const char* iFormat, std::string& oText);
bool KivFormatNumber(unsigned long long iValue, const char* iFormat, std::string& oText);
bool KivFormatNumber(double iValue, const char* iFormat, std::string& oText);
bool KivFormatNumber(long double iValue, const char* iFormat, std::string& oText);

#endif
