// Output of the kivxal program: results on standard output through one large
// buffer, diagnostics on standard error.
#ifndef ToolOutput_h
#define ToolOutput_h

#include "ControlEscape.h"
#include "KivUnicodeString.h"

#include <cstddef>
#include <string>
#include <vector>

// Standard output, written in large blocks. The first failed write is
// reported on standard error; every later write is dropped.
class ToolOutput {
public:
    ToolOutput();
    ToolOutput(const ToolOutput&) = delete;
    ToolOutput& operator=(const ToolOutput&) = delete;

    // False once a write has failed.
    bool Write(const char* iBytes, std::size_t iSize);
    bool Write(const KivUnicodeString& iText) {
        return Write(iText.ConvertToChar(), iText.GetLengthInBytes());
    }
    bool Put(char iByte) {
        if (_failed || _used == _buffer.size()) return Write(&iByte, 1);
        _buffer[_used++] = iByte;
        return true;
    }
    // iText and a line end.
    bool Line(const KivUnicodeString& iText) { return Write(iText) && Put('\n'); }
    // A name or path: on a terminal with its control characters escaped,
    // so that no name can drive the terminal; byte for byte elsewhere.
    bool WriteName(const char* iBytes, std::size_t iSize, Backslash iBackslash);
    bool WriteName(const KivUnicodeString& iText, Backslash iBackslash) {
        return WriteName(iText.ConvertToChar(), iText.GetLengthInBytes(), iBackslash);
    }
    // Writes what is buffered; false once a write has failed.
    bool Flush();
    bool Failed() const { return _failed; }

private:
    std::vector<char> _buffer;
    std::size_t _used = 0;
    bool _failed = false;
    const bool _terminal;
    std::string _escaped;
};

// Writes iText on standard error (a failure there has nowhere to be told).
void WriteStandardError(const std::string& iText);
// Writes "kivxal: <message>" on standard error.
void Diagnose(const std::string& iMessage);
// Diagnoses a usage error, points to the help and returns ExitUsage.
int UsageError(const std::string& iMessage);

#endif
