/// @file
/// Failed-precondition reports. The library reports a failed check with the
/// expression as text, its source file and line, then returns its failure value.
#ifndef KivCheck_h
#define KivCheck_h

#include "KivExport.h"

/// Reports a failed check and returns. iReserved is unused (pass nullptr).
/// Default report: one line on standard error,
///   "Check failed: <expression> (<file>:<line>)".
KIVXAL_EXPORT void Check_TRUE_Failed__(const char* iExpression, const char* iFile, int iLine,
                                       void* iReserved);

/// Receives every failed check instead of the default report.
using KivCheckHandler = void (*)(const char* iExpression, const char* iFile, int iLine);

/// Installs a process-wide handler and returns the previous one (nullptr for
/// the default report). nullptr restores the default report.
KIVXAL_EXPORT KivCheckHandler KivSetCheckHandler(KivCheckHandler iHandler);

/// Reports iExpression as failed when iCondition is false; evaluates to iCondition.
#define KIV_CHECK(iCondition, iExpressionText) \
    ((iCondition) ? true : (Check_TRUE_Failed__((iExpressionText), __FILE__, __LINE__, nullptr), false))

#endif
