// The reason each thread's last file operation of the path object failed:
// the system's error and its text, 0 and "" after a success.
#ifndef KivXalFileFailure_h
#define KivXalFileFailure_h

#include "internal/KivSystemError.h"

namespace KivXalFileFailure {

// The operation succeeded (or had nothing to do).
void RecordSuccess();
// The operation failed with the error the last failed platform call left.
void RecordSystemError();
// The operation failed with iError.
void Record(int iError);
// The operation refused before asking the system.
void RecordRefusal(KivRefusal iRefusal);

// The calling thread's recorded error and text.
int Error();
const char* Text();

}  // namespace KivXalFileFailure

#endif
