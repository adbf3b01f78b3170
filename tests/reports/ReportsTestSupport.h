// Helpers of the report tests: texts written with '|' for the newline, and
// capture of failed-check reports.
#ifndef ReportsTestSupport_h
#define ReportsTestSupport_h

#include "KivCheck.h"
#include "KivTestText.h"
#include "KivUnicodeString.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace reportstest {

using kivtest::Text;

// "a|b" is the two-row text a, newline, b.
inline KivUnicodeString Rows(std::string iBars) {
    std::replace(iBars.begin(), iBars.end(), '|', '\n');
    return KivUnicodeString(iBars.c_str());
}

inline std::string Bars(const KivUnicodeString& iText) {
    std::string text = iText.ConvertToChar();
    std::replace(text.begin(), text.end(), '\n', '|');
    return text;
}

struct CheckReport {
    std::string expression;
    std::string file;
    int line = 0;
};

// The line of the source file that a report names; empty when there is none.
inline std::string SourceLine(const CheckReport& iReport) {
    std::ifstream file(iReport.file);
    std::string line;
    for (int n = 0; n < iReport.line && std::getline(file, line);) ++n;
    return file ? line : std::string();
}

// Collects the failed checks reported while it lives.
class CheckCapture {
public:
    CheckCapture() {
        Reports().clear();
        _previous = KivSetCheckHandler(&Record);
    }
    CheckCapture(const CheckCapture&) = delete;
    CheckCapture& operator=(const CheckCapture&) = delete;
    ~CheckCapture() { KivSetCheckHandler(_previous); }

    // Expressions reported so far, then forgets them.
    std::vector<std::string> Take() {
        std::vector<std::string> expressions;
        for (const CheckReport& report : Reports()) expressions.push_back(report.expression);
        Reports().clear();
        return expressions;
    }
    const std::vector<CheckReport>& All() const { return Reports(); }

private:
    static std::vector<CheckReport>& Reports() {
        static std::vector<CheckReport> reports;
        return reports;
    }
    static void Record(const char* iExpression, const char* iFile, int iLine) {
        Reports().push_back({iExpression ? iExpression : "", iFile ? iFile : "", iLine});
    }

    KivCheckHandler _previous = nullptr;
};

using Expressions = std::vector<std::string>;

}  // namespace reportstest

#endif
