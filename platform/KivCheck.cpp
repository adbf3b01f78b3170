#include "KivCheck.h"

#include "internal/KivWriteAll.h"

#include <atomic>
#include <string>

namespace {

std::atomic<KivCheckHandler> gHandler{nullptr};

// One line on standard error, written with one call so that reports of
// several threads do not interleave.
void ReportOnStandardError(const char* iExpression, const char* iFile, int iLine) {
    std::string line = "Check failed: ";
    line += iExpression;
    line += " (";
    line += iFile;
    line += ':';
    line += std::to_string(iLine);
    line += ")\n";
    KivWriteStandardError(line.data(), line.size());
}

}  // namespace

void Check_TRUE_Failed__(const char* iExpression, const char* iFile, int iLine, void*) {
    const char* expression = iExpression ? iExpression : "";
    const char* file = iFile ? iFile : "";
    KivCheckHandler handler = gHandler.load();
    if (handler != nullptr)
        handler(expression, file, iLine);
    else
        ReportOnStandardError(expression, file, iLine);
}

KivCheckHandler KivSetCheckHandler(KivCheckHandler iHandler) {
    return gHandler.exchange(iHandler);
}
