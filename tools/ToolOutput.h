// Output helpers of the kivxal program: results on standard output, one-line
// messages on standard error, the usage text, and option values.
#ifndef ToolOutput_h
#define ToolOutput_h

#include "KivUnicodeString.h"
#include "KivXalMainArgs.h"

#include <string>

// Writes iText and a line end to standard output.
void PrintLine(const KivUnicodeString& iText);
// Writes "kivxal: <message>" to standard error and returns ExitUsage;
// with iWithUsage the usage text follows.
int Fail(const std::string& iMessage, bool iWithUsage = false);
// Writes the usage text to standard output.
void PrintUsage();

// The one value of option iName: false when the option is absent; when it is
// given without exactly one value, oError is set.
bool GetOptionValue(KivXalMainArgs& ioArgs, const char* iName, KivUnicodeString& oValue, bool& oError);
// Reads a whole decimal integer of at least iMinimum; false otherwise.
bool ParseInt(const KivUnicodeString& iText, long iMinimum, long& oValue);

#endif
