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

// The statement of the source file that a report names, from the line where
// it begins to the line reported: a check written over several lines is
// reported at its first line by GCC and at a later one by clang. Empty when
// the file has no such line.
// A file name made relative by -ffile-prefix-map (Debian's build flags map the
// checkout to ".") is taken from the checkout.
inline std::string SourcePath(const std::string& iFile) {
    const bool absolute =
        !iFile.empty() && (iFile[0] == '/' || iFile[0] == '\\' || (iFile.size() > 1 && iFile[1] == ':'));
    return absolute ? iFile : std::string(KIVXAL_SOURCE_DIR) + "/" + iFile;
}

inline std::string SourceStatement(const CheckReport& iReport) {
    std::ifstream file(SourcePath(iReport.file));
    std::vector<std::string> lines;
    for (std::string line; static_cast<int>(lines.size()) < iReport.line && std::getline(file, line);)
        lines.push_back(line);
    if (lines.empty() || static_cast<int>(lines.size()) < iReport.line) return std::string();
    std::size_t first = lines.size() - 1;
    const auto ends = [](const std::string& iLine) {
        return !iLine.empty() && (iLine.back() == ';' || iLine.back() == '{' || iLine.back() == '}');
    };
    while (first > 0 && !ends(lines[first - 1])) --first;
    std::string statement;
    for (std::size_t i = first; i < lines.size(); ++i) statement += lines[i] + "\n";
    return statement;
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
