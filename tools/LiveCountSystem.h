// What the live count asks of the system: where standard output goes, and
// a last word on standard error when a signal ends the program.
#ifndef LiveCountSystem_h
#define LiveCountSystem_h

#include <csignal>
#include <cstddef>

// Standard output goes to a regular file (not a terminal, pipe or device).
bool StandardOutputIsFile();

// From now on, SIGINT and SIGTERM write the iSize bytes of iText on
// standard error while *iShown is not 0, then end the program as the signal
// would have. iText and iShown must live until the program ends.
void WriteOnEndingSignals(const char* iText, std::size_t iSize, const volatile std::sig_atomic_t* iShown);

#endif
