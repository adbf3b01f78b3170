// A writable argument vector for the parser tests, with a program name in
// entry 0 and a null entry after the last one, as main receives it.
#ifndef KivXalMainArgsTestSupport_h
#define KivXalMainArgsTestSupport_h

#include "KivTestText.h"
#include "KivXalMainArgs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace kivtest {

class ArgVector {
public:
    ArgVector(std::initializer_list<std::string> iTokens) : ArgVector(std::vector<std::string>(iTokens)) {}
    explicit ArgVector(const std::vector<std::string>& iTokens) : _texts{"tool"} {
        _texts.insert(_texts.end(), iTokens.begin(), iTokens.end());
        for (std::string& text : _texts) _pointers.push_back(&text[0]);
        _pointers.push_back(nullptr);
    }
    ArgVector(const ArgVector&) = delete;
    ArgVector& operator=(const ArgVector&) = delete;

    int Argc() const { return static_cast<int>(_texts.size()); }
    char** Argv() { return _pointers.data(); }
    // Overwrites the text of entry i in place (same length or shorter).
    void Overwrite(int i, const char* iText) {
        std::snprintf(_pointers[i], _texts[i].size() + 1, "%s", iText);
    }

private:
    std::vector<std::string> _texts;
    std::vector<char*> _pointers;
};

inline std::vector<std::string> ToStrings(const KivListValKivUnicodeString& iList) {
    std::vector<std::string> out;
    for (int i = 1; i <= iList.Size(); ++i) out.push_back(iList[i].ConvertToChar());
    return out;
}

// What ValuesOf and Unclassified give when there is nothing to list.
inline const std::vector<std::string> kNotGiven = {"<not given>"};
inline const std::vector<std::string> kNoValues = {"<no values>"};
inline const std::vector<std::string> kFailed = {"<failed>"};

// The values of iName, or kNotGiven / kNoValues when it has none.
inline std::vector<std::string> ValuesOf(KivXalMainArgs& ioArgs, const char* iName) {
    int n = -5;
    if (!ioArgs.IsArgSet(iName, n)) return kNotGiven;
    KivListValKivUnicodeString values;
    if (!ioArgs.GetArgValues(iName, values)) return kNoValues;
    return ToStrings(values);
}

// The unclassified tokens, or kFailed when the parse failed.
inline std::vector<std::string> Unclassified(KivXalMainArgs& ioArgs) {
    KivListValKivUnicodeString list;
    if (!ioArgs.GetUnclassifiedArgs(list)) return kFailed;
    return ToStrings(list);
}

}  // namespace kivtest

#endif
